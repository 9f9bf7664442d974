// Reading aloud: the text box, a text file and the clipboard, and the clipboard watcher.
#include "app/mainwindow.h"

#include "app/formwidgets.h"
#include "platform/agent/character.h"
#include "platform/agent/speechscript.h"
#include "platform/controls.h"
#include "platform/errors.h"
#include "platform/textfile.h"
#include "platform/ui.h"
#include "web/readaloud.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const QString kFiltroTexto = QStringLiteral("Ficheros de texto (*.txt)|*.txt|Todos los ficheros |*.*");

enum ModoPortapapeles { kNada = 0, kLeer = 1, kTraducir = 2 };

// The clipboard's text, or no text at all (a picture, a list of files).
bool textoPortapapeles(QString &text)
{
    return web::textoPortapapeles(QGuiApplication::clipboard()->mimeData(), text);
}

} // namespace

void TForm1::buildReadingControls()
{
    QWidget *utilidades = pages[4];
    Memo1 = new QPlainTextEdit(utilidades);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 8, 560, 150);
    auto button = [utilidades](const char *name, const QString &caption, int x, int w) {
        return formwidgets::button(utilidades, name, caption, x, 164, w);
    };
    Button5 = button("Button5", QStringLiteral("&Leer Texto"), 8, 100);
    Button5->setToolTip(QString::fromUtf8("Lee el texto que está en la Caja anterior."));
    Button23 = button("Button23", QStringLiteral("Leer &Fichero"), 116, 100);
    Button23->setToolTip(QStringLiteral("Lee un fichero de texto"));
    Button9 = button("Button9", QStringLiteral("Leer &Portapapeles"), 224, 120);
    bindClick(Button5, [this] { Button5Click(); });
    bindClick(Button23, [this] { Button23Click(); });
    bindClick(Button9, [this] { Button9Click(); });
}

void TForm1::Button5Click()
{
    const QString text = Memo1->toPlainText();
    if (!text.isEmpty())
        HablarTexto(web::textoCaja(text));
}

void TForm1::Button23Click()
{
    const QString file = platform::Ui::current().openFile(kFiltroTexto);
    if (file.isEmpty())
        return;
    web::compruebaFicheroLeido(file);
    // A new file replaces the one being read.
    delete lecturaFichero.data();
    // A long file is decoded away from the window, which goes on answering meanwhile.
    web::leeLineasFichero(this, file, [this](const QString &text, const QString &failure) {
        platform::ErrorReport::guard([&] {
            if (!failure.isEmpty())
                throw platform::IoError(failure);
            if (!personajecargado)
                return;
            delete lecturaFichero.data();
            // Enough queued to go on speaking until the next speech starts, and no more.
            constexpr qsizetype kPeticionesDelante = 8;
            QPointer<platform::agent::Character> character(personaje);
            auto *lector = new web::LectorLineas(
                text,
                [this, character](const QString &line) {
                    if (personajecargado && personaje == character)
                        HablarTexto(line);
                },
                [character] { return !character || character->queued() >= kPeticionesDelante; }, this);
            lecturaFichero = lector;
            // StopAll (a click on the character, an alarm, the exits) ends the reading, and so
            // does the character's unloading.
            const auto para = [lector] {
                lector->para();
                lector->deleteLater();
            };
            connect(personaje, &platform::agent::Character::stopped, lector, para);
            connect(personaje, &QObject::destroyed, lector, para);
            connect(personaje, &platform::agent::Character::speechStarted, lector, &web::LectorLineas::alimenta);
            connect(personaje, &platform::agent::Character::idle, lector, [lector] {
                if (lector->terminado())
                    lector->deleteLater();
                else
                    lector->alimenta();
            });
            lector->alimenta();
        });
    });
}

void TForm1::Button9Click()
{
    QString text;
    if (textoPortapapeles(text) && !web::esDireccionWeb(text))
        HablarTexto(text);
}

// Every program is told of a clipboard change by the desktop itself, so there is no chain of
// viewers to pass the change on to: taking part is watching, leaving is no longer watching.
void TForm1::unirseCadenaPortapapeles()
{
    if (cadenaPortapapeles)
        return;
    cadenaPortapapeles = connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
                                 [this] { platform::ErrorReport::guard([this] { cambioportapapeles(); }); });
}

void TForm1::dejarCadenaPortapapeles()
{
    disconnect(cadenaPortapapeles);
    cadenaPortapapeles = {};
}

void TForm1::cambioportapapeles()
{
    QString text;
    if (!personajecargado || !textoPortapapeles(text) || web::esDireccionWeb(text))
        return;
    switch (RadioGroup4->itemIndex()) {
    case kLeer:
        HablarTexto(text);
        break;
    case kTraducir:
        MemoOri->clear();
        MemoOri->setPlainText(text);
        BotontradClick();
        break;
    default:
        break;
    }
}
