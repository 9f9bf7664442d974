// The settings file of the main window: every setting lives in a control, read once at start
// and written back whole.
#include "app/mainwindow.h"

#include "app/formwidgets.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/datetime.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/ini.h"
#include "platform/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using formwidgets::check;
using formwidgets::edit;
using formwidgets::label;

namespace {
// The yes/no values as the file stores them. cargaini compares exactly, so anything but "Si", even
// "si", counts as no.
const QString kSi = QStringLiteral("Si");
const QString kNo = QStringLiteral("No");
// Used when the file has no TTS entry; it is then shown in Edit6 and saved from there like a typed
// one.
const QString kTtsPorDefecto = QStringLiteral("{2CE326E0-A935-11D1-B17B-0020AFED142E}");

QString siNo(bool on)
{
    return on ? kSi : kNo;
}

// The height follows the number of options: 24 pixels plus 19 for each, so three give 81 and four
// give 100. The groups on one page are placed by hand to fit this: RadioGroup2 starts at 64 and
// ends at 164, just above RadioGroup3 at 172, and a fifth option would make them overlap.
platform::RadioGroup *radios(QWidget *parent, const char *name, const QString &caption, const QStringList &items,
                             int index, int x, int y, int w)
{
    auto *r = new platform::RadioGroup(caption, items, parent);
    r->setObjectName(QLatin1String(name));
    r->setGeometry(x, y, w, 24 + 19 * int(items.size()));
    r->setItemIndex(index);
    return r;
}

platform::TrackBar *trackbar(QWidget *parent, const char *name, int min, int max, int tick, int pos, int x, int y)
{
    auto *t = new platform::TrackBar(min, max, tick, pos, parent);
    t->setObjectName(QLatin1String(name));
    t->setGeometry(x, y, 200, 28);
    return t;
}

// Reads a number kept as text: a text that is no whole number is reported once, and the key
// takes its default so the rest of the settings still load.
int numeroTexto(const platform::IniFile &ini, const QString &section, const QString &key, const QString &def,
                QString *text = nullptr)
{
    // `def` must itself be a whole number, as it is converted with no further fallback. "abc" with
    // the default "163" is reported and gives 163, and `text` then receives "163" too; a good
    // value reaches `text` as it was read.
    QString value = ini.readString(section, key, def);
    int n = 0;
    if (!platform::tryStrToInt(value, n)) {
        platform::ErrorReport::show(QStringLiteral("'%1' is not a valid integer value").arg(value));
        value = def;
        n = platform::strToInt(def);
    }
    if (text)
        *text = value;
    return n;
}
} // namespace

// Creates the controls that hold the settings, on pages 3, 5, 6 and 7, which must exist by now. It
// has to run before cargaini and guardaini, since both use these controls without a null check.
// The values given here last only until cargaini puts in those of the file or its own defaults;
// the speed, for one, starts at 150 here but defaults to 163 there.
void TForm1::buildSettingsControls()
{
    QWidget *personaje = pages[5];
    QWidget *personalizar = pages[6];

    CheckBox3 = check(personaje, "CheckBox3", QStringLiteral("&Activar"), 8, 64, 80);
    QLabel *palabras = label(personaje, QStringLiteral("&Palabras por minuto"), 96, 64, 130);
    Edit5 = edit(personaje, "Edit5", 232, 62, 40);
    // The "&" in a label marks its shortcut key, which moves the focus only when the label has a
    // buddy.
    palabras->setBuddy(Edit5);
    Edit5->setReadOnly(true);
    Edit5->setMaxLength(3);
    Edit5->setText(QStringLiteral("150"));
    TrackBar3 = trackbar(personaje, "TrackBar3", 50, 250, 10, 150, 8, 86);
    CheckBox4 = check(personaje, "CheckBox4", QStringLiteral("Tono"), 8, 122, 80);
    Edit8 = edit(personaje, "Edit8", 232, 120, 40);
    Edit8->setText(QStringLiteral("150"));
    TrackBar4 = trackbar(personaje, "TrackBar4", 50, 250, 10, 150, 8, 144);
    RadioGroup1 = radios(personaje, "RadioGroup1", QStringLiteral("Tipo"),
                         {QStringLiteral("Normal"), QStringLiteral("Monotono"), QStringLiteral("Susurrar")}, 0, 8, 180, 140);
    Memo3 = new QPlainTextEdit(personaje);
    Memo3->setObjectName(QStringLiteral("Memo3"));
    Memo3->setGeometry(300, 64, 270, 80);
    QLabel *sintesis = label(personaje, QStringLiteral("ID MODE TEXTO->VOZ  (Utilizado) SINTESIS DE VOZ"), 8, 268, 292);
    Edit6 = edit(personaje, "Edit6", 8, 284, 280);
    sintesis->setBuddy(Edit6);
    QLabel *reconoce = label(personaje, QStringLiteral("ID MODE VOZ-> TEXTO   (Utilizado) RECONOCE VOZ"), 8, 310, 292);
    Edit7 = edit(personaje, "Edit7", 8, 326, 280);
    reconoce->setBuddy(Edit7);

    label(personalizar, QStringLiteral("Saludo Inicial al Empezar:"), 8, 8, 200);
    Edit9 = edit(personalizar, "Edit9", 8, 24, 260);
    QLabel *fichero = label(personalizar, QStringLiteral("&Fichero .wav Inicial :"), 8, 52, 200);
    Edit10 = edit(personalizar, "Edit10", 8, 68, 232);
    fichero->setBuddy(Edit10);
    label(personalizar, QStringLiteral("Despedida Final :"), 8, 140, 200);
    Edit12 = edit(personalizar, "Edit12", 8, 156, 260);
    CheckBox10 = check(personalizar, "CheckBox10", QStringLiteral("Saludar con los buenos Dias,Tardes,Noches"), 8, 188, 280);
    CheckBox12 = check(personalizar, "CheckBox12", QString::fromUtf8("&Ocultar Personaje Automáticamente"), 8, 210, 280);
    label(personalizar, QStringLiteral("Tu Nombre:"), 8, 96, 200);
    Edit11 = edit(personalizar, "Edit11", 8, 112, 260);
    CheckBox8 = check(personalizar, "CheckBox8", QStringLiteral("&Ocultar icono barra de tareas. "), 8, 232, 280);
    Label17 = label(personalizar, QString::fromUtf8("T&amaño (Doble click aqui Restaura valores originales)"), 276, 8, 296);
    Label17->setObjectName(QStringLiteral("Label17"));
    TrackBar2 = trackbar(personalizar, "TrackBar2", 10, 200, 25, 100, 300, 26);
    Label17->setBuddy(TrackBar2);
    // The file keeps the index of the chosen option, counted from 0, not its text. Reordering the
    // options of this or another group changes what existing settings files mean; new ones belong
    // at the end.
    RadioGroup2 = radios(personalizar, "RadioGroup2", QStringLiteral("Formato de Fecha"),
                         {QStringLiteral("viernes 12, de enero del 2001"), QStringLiteral("12 de enero, del 2001"),
                          QStringLiteral("viernes 12 de enero"), QStringLiteral("viernes 12")},
                         0, 300, 64, 270);
    RadioGroup3 = radios(personalizar, "RadioGroup3", QString::fromUtf8("&Señales Horarias"),
                         {QStringLiteral("Nunca"), QStringLiteral("Cada 60 Minutos"), QStringLiteral("Cada 30 Minutos"),
                          QStringLiteral("Cada 15 Minutos")},
                         3, 300, 172, 270);
    RadioGroup4 = radios(personalizar, "RadioGroup4", QString::fromUtf8("Portapapeles ¿que hacer?"),
                         {QStringLiteral("Nada"), QString::fromUtf8("Leer automáticamente"),
                          QString::fromUtf8("Traducir automáticamente")},
                         0, 300, 280, 270);

    CheckBox5 = check(pages[7], "CheckBox5", QString::fromUtf8("Lectura Automática"), 8, 8, 160);

    QWidget *correo = pages[3];
    CheckBox9 = check(correo, "CheckBox9", QStringLiteral("Comprobar correo cada"), 220, 8, 160);
    Edit1 = edit(correo, "Edit1", 384, 6, 44);
    Edit1->setReadOnly(true);
    UpDown1 = new platform::UpDown(1, 1000, 10, false, Edit1, correo);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setGeometry(428, 6, 16, 21);
    label(correo, QStringLiteral("Minutos"), 450, 8, 60);

    // Connected last, so the starting values set above do not run the handlers. When cargaini
    // changes a check box later, its handler does run.
    connect(TrackBar3, &platform::TrackBar::changed, this, [this] { platform::ErrorReport::guard([this] { TrackBar3Change(); }); });
    connect(TrackBar4, &platform::TrackBar::changed, this, [this] { platform::ErrorReport::guard([this] { TrackBar4Change(); }); });
    connect(TrackBar2, &platform::TrackBar::changed, this, [this] { platform::ErrorReport::guard([this] { TrackBar2Change(); }); });
    connect(CheckBox9, &QCheckBox::toggled, this, [this] { platform::ErrorReport::guard([this] { CheckBox9Click(); }); });
    connect(CheckBox12, &QCheckBox::toggled, this, [this] { platform::ErrorReport::guard([this] { CheckBox12Click(); }); });
    UpDown1->changing = [this](int next) { return UpDown1Changing(next); };
}

// Moves the file into the controls and a few fields, with a default for each missing key. Section
// and key names must match those in guardaini letter for letter, or a saved setting comes back as
// its default.
void TForm1::cargaini()
{
    const platform::IniFile ini(platform::programFile(QStringLiteral("velastrin.ini")));
    const QString general = QStringLiteral("General"), voz = QStringLiteral("Voz"), aspecto = QStringLiteral("Aspecto"),
                  personal = QStringLiteral("Personal"), correo = QStringLiteral("Correo");

    ComboBox1->setEditText(ini.readString(general, QStringLiteral("Personaje"), QStringLiteral("Merlin")));
    // Kept apart from the control: guardaini saves nombrepersonaje, not what the combo box shows.
    nombrepersonaje = ComboBox1->currentText();

    // The stored speed counts only if the file has the option switched on. Otherwise Velocidad is
    // not read, 163 is shown, and the next guardaini writes the number shown then.
    if (ini.readString(voz, QStringLiteral("Activavelocidad"), kNo) == kSi) {
        CheckBox3->setChecked(true);
        QString texto;
        const int n = numeroTexto(ini, voz, QStringLiteral("Velocidad"), QStringLiteral("163"), &texto);
        Edit5->setText(texto);
        TrackBar3->setPosition(n);
    } else {
        CheckBox3->setChecked(false);
        Edit5->setText(QStringLiteral("163"));
        TrackBar3->setPosition(163);
    }
    // Same rule as for the speed, with 150 as the fixed value.
    if (ini.readString(voz, QStringLiteral("ActivaTono"), kNo) == kSi) {
        CheckBox4->setChecked(true);
        QString texto;
        const int n = numeroTexto(ini, voz, QStringLiteral("Tono"), QStringLiteral("150"), &texto);
        Edit8->setText(texto);
        TrackBar4->setPosition(n);
    } else {
        CheckBox4->setChecked(false);
        Edit8->setText(QStringLiteral("150"));
        TrackBar4->setPosition(150);
    }
    // The data file always lies in the program folder; the FichDatos entry that guardaini writes
    // does not move it.
    fichdatos = platform::programFile(QStringLiteral("velastrin.dat"));
    Edit6->setText(ini.readString(voz, QStringLiteral("TTS"), kTtsPorDefecto));
    Edit7->setText(ini.readString(voz, QStringLiteral("STT"), QString()));
    RadioGroup1->setItemIndex(numeroTexto(ini, voz, QStringLiteral("Modo"), QStringLiteral("0")));
    // Goes to a field, not to TrackBar2, while guardaini saves the position of TrackBar2. The size
    // must therefore reach that control before a save, or the stored one is overwritten.
    tamanoGuardado = numeroTexto(ini, aspecto, QString::fromUtf8("Tamaño"), QStringLiteral("100"));
    Edit9->setText(ini.readString(personal, QStringLiteral("Saludo"), QStringLiteral("Hola Oskel")));
    Edit10->setText(ini.readString(personal, QStringLiteral("Sonidoini"), QString()));
    Edit11->setText(ini.readString(personal, QStringLiteral("Nombre"), QString()));
    Edit12->setText(ini.readString(personal, QStringLiteral("Despedida"), QStringLiteral("Adios")));
    CheckBox5->setChecked(ini.readString(QStringLiteral("WWW"), QStringLiteral("Lecturautomatica"), kNo) == kSi);
    RadioGroup4->setItemIndex(ini.readInteger(personal, QStringLiteral("ModoPortapapeles"), 0));
    CheckBox8->setChecked(ini.readString(personal, QStringLiteral("Icontray"), kNo) == kSi);
    // The position has no control; it waits in these two fields, and guardaini takes the current
    // one from the character itself.
    topGuardado = ini.readInteger(aspecto, QStringLiteral("Top"), 100);
    leftGuardado = ini.readInteger(aspecto, QStringLiteral("Left"), 100);
    RadioGroup2->setItemIndex(ini.readInteger(personal, QStringLiteral("Formatofecha"), 0));
    // If this ticks the box, CheckBox9Click runs at once and switches Timer2 on, before the
    // interval has been read; the block after UpDown1 then sets it.
    CheckBox9->setChecked(ini.readString(correo, QStringLiteral("Automatico"), kNo) == kSi);
    CheckBox12->setChecked(ini.readString(personal, QStringLiteral("Ocultautomatico"), kNo) == kSi);
    QString cada;
    const int minutos = numeroTexto(ini, correo, QStringLiteral("Cada"), QStringLiteral("10"), &cada);
    Edit1->setText(cada);
    // The position is held within 1 to 1000, so a stored 5000 becomes 1000, and the text is then
    // rewritten from the position to agree with it.
    UpDown1->setPosition(minutos);
    Edit1->setText(QString::number(UpDown1->position())); // a value out of 1 to 1000 shows its bound
    if (CheckBox9->isChecked()) {
        // Minutes to milliseconds: 10 gives 600000, and the largest position, 1000, gives
        // 60000000, which still fits an int.
        Timer2->setInterval(UpDown1->position() * 60000);
        Timer2->setEnabled(true);
    }
    // The one check box that is on when its key is missing.
    CheckBox10->setChecked(ini.readString(personal, QStringLiteral("Buenosdias"), kSi) == kSi);
    // The default 3 is the fourth option, "Cada 15 Minutos", the same one the control starts with.
    RadioGroup3->setItemIndex(numeroTexto(ini, personal, QStringLiteral("Cuco"), QStringLiteral("3")));
    cargacuentas();
}

// The counterpart of cargaini: takes each value from its control or field as it stands. Calling it
// before cargaini would replace the user's settings with the starting values of
// buildSettingsControls.
void TForm1::guardaini()
{
    // Built whole in memory and replaced once: a kill during the save never mixes two saves.
    platform::IniUpdate ini(platform::programFile(QStringLiteral("velastrin.ini")));
    const QString general = QStringLiteral("General"), voz = QStringLiteral("Voz"), aspecto = QStringLiteral("Aspecto"),
                  personal = QStringLiteral("Personal"), correo = QStringLiteral("Correo");
    ini.writeString(general, QStringLiteral("Personaje"), nombrepersonaje);
    ini.writeString(general, QStringLiteral("FichDatos"), fichdatos);
    ini.writeString(correo, QStringLiteral("Automatico"), siNo(CheckBox9->isChecked()));
    ini.writeString(correo, QStringLiteral("Cada"), Edit1->text());
    ini.writeString(personal, QStringLiteral("Icontray"), siNo(CheckBox8->isChecked()));
    // Written as a constant; no control stands behind it.
    ini.writeString(QStringLiteral("Agenda"), QStringLiteral("Avisos"), kSi);
    ini.writeString(voz, QStringLiteral("Activavelocidad"), siNo(CheckBox3->isChecked()));
    ini.writeString(voz, QStringLiteral("Velocidad"), Edit5->text());
    ini.writeString(voz, QStringLiteral("ActivaTono"), siNo(CheckBox4->isChecked()));
    ini.writeString(voz, QStringLiteral("Tono"), Edit8->text());
    ini.writeString(voz, QStringLiteral("TTS"), Edit6->text());
    ini.writeString(voz, QStringLiteral("STT"), Edit7->text());
    ini.writeInteger(voz, QStringLiteral("Modo"), RadioGroup1->itemIndex());
    ini.writeInteger(aspecto, QString::fromUtf8("Tamaño"), TrackBar2->position());
    // Top and Left are asked of the character itself, so they are written only while one is
    // loaded.
    if (personajecargado) {
        ini.writeInteger(aspecto, QStringLiteral("Top"), personajeTop());
        ini.writeInteger(aspecto, QStringLiteral("Left"), personajeLeft());
    }
    ini.writeString(personal, QStringLiteral("Nombre"), Edit11->text());
    ini.writeString(personal, QStringLiteral("Saludo"), Edit9->text());
    ini.writeString(personal, QStringLiteral("Sonidoini"), Edit10->text());
    ini.writeString(personal, QStringLiteral("Despedida"), Edit12->text());
    ini.writeString(QStringLiteral("WWW"), QStringLiteral("Lecturautomatica"), siNo(CheckBox5->isChecked()));
    ini.writeInteger(personal, QStringLiteral("ModoPortapapeles"), RadioGroup4->itemIndex());
    ini.writeInteger(personal, QStringLiteral("Formatofecha"), RadioGroup2->itemIndex());
    ini.writeString(personal, QStringLiteral("Buenosdias"), siNo(CheckBox10->isChecked()));
    ini.writeInteger(personal, QStringLiteral("Cuco"), RadioGroup3->itemIndex());
    ini.writeString(personal, QStringLiteral("Ocultautomatico"), siNo(CheckBox12->isChecked()));
    // This is the step that replaces the file, so a new setting has to be written above it. The
    // accounts are saved separately afterwards.
    ini.commit();
    salvacuentas();
}

void TForm1::Button44Click()
{
    guardaini();
}

void TForm1::CheckBox9Click()
{
    // Unticking the box stops the timer. This also runs when cargaini changes the box, not only on
    // a click.
    Timer2->setEnabled(CheckBox9->isChecked());
}

// Gets the position about to be taken and works with that argument instead of asking UpDown1,
// which may still hold the old one. It returns true for every position and leaves the range to the
// control.
bool TForm1::UpDown1Changing(int newPosition)
{
    if (CheckBox9->isChecked()) {
        // A running timer takes the new interval at once: 15 minutes give 900000 milliseconds.
        // With the box unticked the timer is left alone, so changing the number does not start the
        // mail check.
        Timer2->setInterval(newPosition * 60000);
        Timer2->setEnabled(true);
    }
    return true;
}
