/*
 * Builds the audio settings window and the character gallery. Both come back hidden and without a
 * parent, so the caller shows and deletes them. The settings window copies the Agent's values into
 * its controls and writes them back only on OK. The gallery lists file names at once but reads a
 * character file only when its row becomes current.
 */
#include "platform/agent/agentdialogs.h"

#include "platform/agent/agent.h"
#include "platform/agent/audiooutput.h"
#include "platform/agent/characterfile.h"
#include "platform/errors.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace platform::agent {

QDialog *createPropertySheet(Agent &agent)
{
    auto *dialog = new QDialog;
    dialog->setObjectName(QStringLiteral("propertySheet"));
    dialog->setWindowTitle(QStringLiteral("Propiedades de audio"));
    auto *form = new QFormLayout;
    auto *device = new QComboBox;
    device->setObjectName(QStringLiteral("outputDevice"));
    auto *volume = new QSlider(Qt::Horizontal);
    volume->setObjectName(QStringLiteral("volume"));
    volume->setRange(0, 100);
    form->addRow(QStringLiteral("&Salida de audio:"), device);
    form->addRow(QStringLiteral("&Volumen:"), volume);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // Giving the dialog to the layout makes it the parent of the widgets placed in it, so they are
    // deleted along with it.
    auto *layout = new QVBoxLayout(dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // Filled afresh each time the window opens, from what the sound server reports then.
    const auto fill = [dialog, device, volume, &agent] {
        device->clear();
        device->addItem(QStringLiteral("Predeterminada"), QString());
        // The user sees the description, or the name when there is none. The item's data always
        // holds the name, which is what OK passes on.
        for (const AudioDevice &d : AudioOutput::devices())
            device->addItem(d.description.isEmpty() ? d.name : d.description, d.name);
        // findData() gives -1 when the device in use is not among those offered now. It is then
        // added at the end and selected, so that pressing OK to change the volume does not switch
        // the device too.
        const int at = device->findData(agent.outputDevice());
        if (at >= 0) {
            device->setCurrentIndex(at);
        } else {
            device->addItem(agent.outputDevice(), agent.outputDevice());
            device->setCurrentIndex(device->count() - 1);
        }
        volume->setValue(agent.volume());
        Q_UNUSED(dialog);
    };
    // Runs once per window; the list is fresh because the Agent builds a new window each time it
    // shows one.
    fill();
    // Moving the slider or choosing a device changes nothing until this runs, so Cancel has
    // nothing to undo. The lambda keeps a reference to the Agent, which must outlive the dialog.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog, device, volume, &agent] {
        agent.setOutputDevice(device->currentData().toString());
        agent.setVolume(volume->value());
        dialog->accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return dialog;
}

QDialog *createGallery(const QString &folder)
{
    auto *dialog = new QDialog;
    dialog->setObjectName(QStringLiteral("gallery"));
    dialog->setWindowTitle(QStringLiteral("Personajes"));
    auto *list = new QListWidget;
    list->setObjectName(QStringLiteral("characterList"));
    auto *preview = new QLabel;
    preview->setObjectName(QStringLiteral("preview"));
    preview->setMinimumSize(160, 160);
    preview->setAlignment(Qt::AlignCenter);
    auto *about = new QLabel;
    about->setObjectName(QStringLiteral("about"));
    about->setWordWrap(true);
    auto *close = new QPushButton(QStringLiteral("&Cerrar"));
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);

    auto *right = new QVBoxLayout;
    right->addWidget(preview);
    right->addWidget(about);
    right->addStretch();
    right->addWidget(close);
    auto *layout = new QHBoxLayout(dialog);
    layout->addWidget(list);
    layout->addLayout(right);

    const QDir dir(folder);
    // Sorted by name and chosen by suffix alone, so a damaged file is listed too and shows its
    // error when selected.
    for (const QFileInfo &file : dir.entryInfoList({QStringLiteral("*.acs")}, QDir::Files, QDir::Name)) {
        auto *item = new QListWidgetItem(file.completeBaseName(), list);
        // The visible text lacks folder and suffix, so the full path is kept for reading the file
        // later.
        item->setData(Qt::UserRole, file.absoluteFilePath());
    }
    QObject::connect(list, &QListWidget::currentItemChanged, dialog, [preview, about](QListWidgetItem *item) {
        // The signal carries null when no row is current; the last preview then stays.
        if (!item)
            return;
        try {
            // Read again at each selection, with nothing cached; a failure throws and is shown in
            // the handler below.
            const CharacterData c = readCharacterFile(item->data(Qt::UserRole).toString());
            const Animation *rest = c.animation(QLatin1String(kRestAnimation));
            preview->setPixmap(QPixmap::fromImage(c.images.at(rest->frames.first().image)));
            about->setText(QStringLiteral("%1\n%2 x %3 pixels, %4 animaciones")
                               .arg(c.name)
                               .arg(c.size.width())
                               .arg(c.size.height())
                               .arg(c.animations.size()));
        } catch (const Error &e) {
            // Removes the previous character's picture, which would otherwise stand beside this
            // file's error text.
            preview->clear();
            about->setText(e.message());
        }
    });
    // Comes after the connection above, so that selecting the first row already fills the preview.
    if (list->count() > 0)
        list->setCurrentRow(0);
    else
        about->setText(QStringLiteral("No hay personajes en %1").arg(QDir::toNativeSeparators(folder)));
    return dialog;
}

} // namespace platform::agent
