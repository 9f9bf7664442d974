// The voice the character speaks with and whether it listens: the voices of the speech engine,
// their details, and the recognition mode.
#include "app/mainwindow.h"

#include "app/author.h"

#include "platform/agent/agent.h"
#include "platform/agent/character.h"
#include "platform/agent/voices.h"
#include "platform/errors.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {
const QString kModoReconocimiento = QStringLiteral("{D8905400-B5C8-11d0-B968-0020AFDB1B9C}");
constexpr int kIdiomaIngles = 1033;
constexpr int kIdiomaEspanol = 3082;
const QString kSeleccioneVoz = QStringLiteral("Seleccione VOZ");

// What the list offers before the engine is asked: names only, no mode record behind them.
const char *const kVocesIniciales[] = {
    "*Julio           (ESPAÑOL) TTS3000",       "*Carmen      (ESPAÑOL) TTS3000 ",
    "*Mujer   #1,  (US English) L&H TruVoice",  "*Mujer    #2, (US English), L&H TruVoice",
    "*Hombre #1, (US English), L&H TruVoice",   "*Hombre #2, (US English), L&H TruVoice",
    "*Hombre #3, (US English), L&H TruVoice",   "*Hombre #4, (US English), L&H TruVoice",
    "*Hombre #5, (US English), L&H TruVoice",   "*Hombre #6, (US English), L&H TruVoice",
    "*Hombre #7, (US English), L&H TruVoice",   "*Hombre #8, (US English), L&H TruVoice",
};

// The order matters: nombreGenero uses the gender code as the index.
const char *const kGeneros[] = {"Neutro", "Femenina", "Masculina"};

// Only the six listed ages have a name. Another value gives an empty string, and cambiovoz then
// leaves the line out: 14 gives Adolescente, 15 gives no line.
QString lineaEdad(int edad)
{
    switch (edad) {
    case 1: return QStringLiteral("Edad        : Bebe");
    case 3: return QString::fromUtf8("Edad        : Niño");
    case 6: return QStringLiteral("Edad        : mozalbete");
    case 14: return QStringLiteral("Edad        : Adolescente");
    case 30: return QStringLiteral("Edad        : Adulto");
    case 70: return QStringLiteral("Edad        : Anciano");
    default: return {};
    }
}

// A code from 0 to 2 picks the name, so 1 gives Femenina. A code outside that range comes back as
// its number, so 5 is shown as "5".
QString nombreGenero(int genero)
{
    if (genero >= 0 && genero < int(std::size(kGeneros)))
        return QString::fromLatin1(kGeneros[genero]);
    return QString::number(genero);
}
} // namespace

// Needs buildCharacterControls to have run, for Agent1, and also Edit6, Edit7 and the buttons that
// are only bound here. Both voice lists are filled before their change signals are connected, so
// building the page does not run the change handlers.
void TForm1::buildVoiceCommandControls()
{
    QWidget *page = pages[5];
    auto label = [](QWidget *parent, const QString &caption, int x, int y, int w) {
        auto *l = new QLabel(caption, parent);
        l->setGeometry(x, y, w, 16);
        return l;
    };
    // These fields hold the mode ids that Button1Click gives to the character; the user changes
    // them through the two lists, not by typing.
    Edit6->setReadOnly(true);
    Edit7->setReadOnly(true);

    label(page, QStringLiteral("Modo de Voz al Hablar"), 8, 396, 200);
    ComboBox2 = new QComboBox(page);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // Editable, so that the box can show the prompt, which is not an entry of the list.
    ComboBox2->setEditable(true);
    ComboBox2->setGeometry(8, 412, 200, 24);
    for (const char *v : kVocesIniciales)
        ComboBox2->addItem(QString::fromUtf8(v));
    // Adding to an empty combo box makes the first entry current, and -1 undoes that. The prompt
    // is written afterwards, because changing the index rewrites the text.
    ComboBox2->setCurrentIndex(-1);
    ComboBox2->setEditText(kSeleccioneVoz);
    Button49 = new QPushButton(QStringLiteral("Busca voces"), page);
    Button49->setObjectName(QStringLiteral("Button49"));
    Button49->setGeometry(212, 411, 76, 25);

    Memo4 = new QPlainTextEdit(page);
    Memo4->setObjectName(QStringLiteral("Memo4"));
    Memo4->setGeometry(152, 180, 140, 84);
    Memo4->setReadOnly(true);
    // The details are padded into columns, which need unwrapped lines and a fixed-width font.
    Memo4->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo4->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo4->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo4->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    label(page, QStringLiteral("Modo de Voz al Escuchar"), 300, 396, 270);
    ComboBox3 = new QComboBox(page);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    ComboBox3->setEditable(true);
    ComboBox3->setGeometry(300, 412, 270, 24);
    // The empty entry stands for no recognition; ComboBox3Change tests only whether the text is
    // empty.
    ComboBox3->addItem(QString());
    ComboBox3->addItem(kModoReconocimiento);
    ComboBox3->setCurrentIndex(0);

    // currentTextChanged also follows typing in the editable box, so the handler can run without a
    // new entry being chosen.
    connect(ComboBox2, &QComboBox::currentTextChanged, this,
            [this] { platform::ErrorReport::guard([this] { ComboBox2Change(); }); });
    connect(ComboBox3, &QComboBox::currentTextChanged, this,
            [this] { platform::ErrorReport::guard([this] { ComboBox3Change(); }); });
    bindClick(Button49, [this] { Button49Click(); });
    // Queued, whether chosen from the character's menu or heard by its recognizer: "ADIOS" and
    // "SALIR" unload the character, which must not happen inside the code that raised the command.
    connect(
        Agent1, &platform::agent::Agent::Command, this,
        [this](const platform::agent::UserInput &input) { platform::ErrorReport::guard([&] { Agent1Command(input); }); },
        Qt::QueuedConnection);

    // The about box and the buttons that lead out of the assistant.
    auto button = [](QWidget *parent, const char *name, const QString &caption, int x, int y, int w) {
        auto *b = new QPushButton(caption, parent);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(x, y, w, 25);
        return b;
    };
    Button21->setToolTip(QStringLiteral("Acerca del autor"));
    Button6->setToolTip(QString::fromUtf8("Va a la página web del autor,\nen esta página web puedes resolver tus dudas y "
                                          "problemas y además \nencontrar nuevas versiones del VELASTRIN"));
    // The address-book button and the author's address belong to the mail settings group.
    auto *correo = pages[3]->findChild<QGroupBox *>(QStringLiteral("GroupBox5"));
    // findChild gives null when the group does not exist yet, and this label and Button33 would
    // then have no parent, so the mail settings must be built first.
    Label14 = new QLabel(kAutorEmail, correo);
    Label14->setObjectName(QStringLiteral("Label14"));
    Label14->setGeometry(8, 148, 300, 16);
    Label14->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline"));
    Label14->setCursor(Qt::PointingHandCursor);
    Label14->setToolTip(QStringLiteral("Envia un Email a VELASTRIN (Autor)"));
    Button33 = button(correo, "Button33", QStringLiteral("&Agenda de Contactos improvisada"), 8, 118, 220);
    Button32 = button(pages[4], "Button32", QStringLiteral("&Calculadora"), 8, 400, 100);
    Button22 = button(pages[4], "Button22", QStringLiteral("Tu IP"), 116, 400, 60);
    Button22->setToolTip(QStringLiteral("Te dice tu direccion IP"));
    Label2 = new QLabel(QStringLiteral("Tu IP : 0.0.0.0"), pages[4]);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(8, 428, 200, 16);
    Label2->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    bindClick(Button21, [this] { Button21Click(); });
    bindClick(Button6, [this] { Button6Click(); });
    bindClick(Button53, [this] { Button53Click(); });
    bindClick(Button32, [this] { Button32Click(); });
    bindClick(Button33, [this] { Button33Click(); });
    bindClick(Button22, [this] { Button22Click(); });
    bindClick(Label14, [this] { Label14Click(); });
    bindClick(Label2, [this] { Label2Click(); });
}

void TForm1::Button49Click()
{
    // Asked before the list is cleared, so a failure here keeps the old entries.
    const QList<platform::agent::VoiceMode> voces = platform::agent::installedVoices();
    {
        // Filling the list chooses nothing.
        const QSignalBlocker callado(ComboBox2);
        ComboBox2->clear();
        ComboBox2->setEditText(QString());
        // The whole record travels as item data, and cambiovoz reads it back. That is what tells
        // these voices from the names the list starts with.
        for (const platform::agent::VoiceMode &v : voces)
            ComboBox2->addItem(v.modeName, QVariant::fromValue(v));
        // With the signals still blocked, Memo4 and Edit6 keep the previous voice until a new one
        // is picked.
        ComboBox2->setCurrentIndex(-1);
        ComboBox2->setEditText(QString());
    }
}

void TForm1::ComboBox2Change()
{
    cambiovoz();
}

// Shows the chosen voice and applies it. Memo4 is emptied first, so an early return leaves no
// details of an earlier voice on screen, while Edit6 keeps its id.
void TForm1::cambiovoz()
{
    Memo4->clear();
    const int i = ComboBox2->currentIndex();
    // No entry is chosen, as just after Button49Click.
    if (i < 0)
        return;
    const QVariant registro = ComboBox2->itemData(i);
    // The starting names carry no record, so choosing one of them leaves the voice as it was.
    if (!registro.canConvert<platform::agent::VoiceMode>())
        return;
    const auto v = registro.value<platform::agent::VoiceMode>();
    // Kept in Edit6 even when no character is loaded, so that the next Button1Click can set it; a
    // loaded character gets it at the end of this method.
    Edit6->setText(platform::agent::modeIdText(v.modeId));
    QStringList lineas = {
        QStringLiteral("Nombre      : %1").arg(v.modeName),
        QStringLiteral("Lenguage    : %1").arg(v.dialect),
        QStringLiteral("Manufacturer: %1").arg(v.manufacturer),
        QStringLiteral("Producto    : %1").arg(v.product),
        QStringLiteral("Mode ID     : %1").arg(platform::agent::modeIdText(v.modeId)),
        QStringLiteral("Motor       : %1").arg(platform::agent::modeIdText(v.engineId)),
        QStringLiteral("Speaker     : %1").arg(v.speaker),
        QStringLiteral("Estilo      : %1").arg(v.style),
        QStringLiteral("Genero      : %1").arg(nombreGenero(v.gender)),
    };
    if (const QString edad = lineaEdad(v.age); !edad.isEmpty())
        lineas << edad;
    for (const QString &l : lineas)
        Memo4->appendPlainText(l);
    if (personajecargado)
        personaje->setTTSModeID(Edit6->text());
}

void TForm1::ComboBox3Change()
{
    // Any text counts, typed or chosen, and stands only for "on": the mode set is the constant,
    // not the text in the box.
    if (!ComboBox3->currentText().isEmpty()) {
        Edit7->setText(kModoReconocimiento);
        if (personajecargado) {
            // The language goes before the recognition mode, the same order as in Button1Click.
            personaje->setLanguageID(kIdiomaIngles);
            personaje->setSRModeID(Edit7->text());
        }
    } else {
        if (personajecargado)
            personaje->setLanguageID(kIdiomaEspanol);
        // An empty Edit7 makes the next Button1Click take the Spanish branch, if nothing fills the
        // field before.
        Edit7->setText(QString());
    }
    // Set again after either choice of language, so that the voice in Edit6 is applied last, as
    // Button1Click does too.
    if (personajecargado)
        personaje->setTTSModeID(Edit6->text());
}
