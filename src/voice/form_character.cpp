// The character of the main window: loading, showing, speaking and its events.
#include "app/mainwindow.h"

#include "app/formwidgets.h"
#include "platform/agent/speechscript.h"
#include "platform/agent/agent.h"
#include "platform/agent/character.h"
#include "platform/ansi.h"
#include "platform/controls.h"
#include "platform/errors.h"
#include "platform/ui.h"
#include "voice/speechtext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// The same id stands in form_voices.cpp as kModoReconocimiento. The two must stay equal, since
// both are written to Edit7 and set as the recognition mode.
const QString kReconocimiento = QStringLiteral("{D8905400-B5C8-11d0-B968-0020AFDB1B9C}");
constexpr int kIdiomaIngles = 1033;
constexpr int kIdiomaEspanol = 3082;
const QString kComentariosArrastre = QString::fromUtf8(
    "Si aquí, mucho mejor!|aqui mejor |si te molesto lo dices |si quieres puedes ocultarme|si me mueves con botón "
    "derecho, no diré nada");
constexpr int kBotonIzquierdo = 1;
} // namespace

// Needs the pages and Label17 to exist already, and must run before buildVoiceCommandControls,
// which connects to the Agent1 created here.
void TForm1::buildCharacterControls()
{
    QWidget *page = pages[5];
    using formwidgets::button;
    auto *etiqueta = new QLabel(QStringLiteral("Personaje"), page);
    etiqueta->setGeometry(8, 8, 100, 16);
    Button1 = button(page, "Button1", QStringLiteral("&Mostrar"), 160, 22, 75);
    Button1->setToolTip(QStringLiteral("Muestra el personaje seleccionado."));
    Button24 = button(page, "Button24", QStringLiteral("&Galeria"), 240, 22, 75);
    Button24->setToolTip(QStringLiteral("Muestra una presentacion de todos los personajes que tienes."));
    Button26 = button(page, "Button26", QStringLiteral("&Configurar Audio"), 320, 22, 120);
    Button26->setToolTip(QStringLiteral("Configura Audio, salida, velocidad del habla, etc..."));
    Button27 = button(page, "Button27", QStringLiteral("&Test"), 300, 148, 75);
    ListBox1 = new QListWidget(page);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(300, 180, 270, 180);
    Label15 = new QLabel(
        QStringLiteral("Despues de modificar los datos de audio Pulsa otra vez Mostrar para aplicarlos al personaje."),
        page);
    Label15->setObjectName(QStringLiteral("Label15"));
    Label15->setWordWrap(true);
    Label15->setGeometry(8, 360, 560, 32);

    Button14 = button(pages[6], "Button14", QStringLiteral(".wav"), 244, 66, 28);
    Button4 = button(pages[4], "Button4", QStringLiteral("&Cantar"), 8, 200, 100);

    Agent1 = new platform::agent::Agent(this);
    // The handlers run inside guard so that an exception does not travel through Qt's signal
    // delivery, which does not support it.
    connect(Agent1, &platform::agent::Agent::Click, this, [this](const QString &id, int b, int s, int x, int y) {
        platform::ErrorReport::guard([&] { Agent1Click(id, b, s, x, y); });
    });
    connect(Agent1, &platform::agent::Agent::DblClick, this, [this](const QString &id, int b, int s, int x, int y) {
        platform::ErrorReport::guard([&] { Agent1DblClick(id, b, s, x, y); });
    });
    connect(Agent1, &platform::agent::Agent::DragComplete, this, [this](const QString &id, int b, int s, int x, int y) {
        platform::ErrorReport::guard([&] { Agent1DragComplete(id, b, s, x, y); });
    });
    // itemClicked also fires for the item already selected, so a second click plays the same
    // animation again.
    connect(ListBox1, &QListWidget::itemClicked, this, [this] { platform::ErrorReport::guard([this] { ListBox1Click(); }); });

    bindClick(Button1, [this] { Button1Click(); });
    bindClick(Button24, [this] { Button24Click(); });
    bindClick(Button26, [this] { Button26Click(); });
    bindClick(Button27, [this] { Button27Click(); });
    bindClick(Button4, [this] { Button4Click(); });
    bindClick(Button14, [this] { Button14Click(); });
    bindDblClick(Label17, [this] { Label17DblClick(); });
}

// --- speech --------------------------------------------------------------------------------

void TForm1::Hablar(const QString &text, const QString &flag)
{
    // A mail header line comes from outside: once decoded, it is said as it stands.
    if (flag == QLatin1String("@"))
        return decir(voice::decodeline(platform::toAnsi(text)), true);
    decir(text, false);
}

// Takes the plain route, as Hablar does for "@", but without the ANSI conversion and decodeline.
void TForm1::HablarTexto(const QString &text)
{
    decir(text, true);
}

// The common end of Hablar and HablarTexto. The voice settings are read from the form on each
// call, so a change in them takes effect with the next sentence. With no character loaded the text
// is dropped silently.
void TForm1::decir(const QString &text, bool plain)
{
    // The tags go to the character beside the text: a long text is not copied to carry them.
    const QString tags = voice::tagPrefix(CheckBox3->isChecked(), Edit5->text(), CheckBox4->isChecked(), Edit8->text(),
                                          RadioGroup1->itemIndex(), QString());
    if (!personajecargado)
        return;
    // Read before Show, because afterwards it would no longer tell whether the character was
    // hidden. A hidden one is shown for the sentence and hidden again at the end.
    const bool visible = personaje->Visible();
    if (!visible)
        personaje->Show(false);
    if (!tags.isEmpty() || !text.isEmpty()) {
        if (plain)
            personaje->speakPlain(tags, text);
        else
            personaje->speakTagged(tags, text);
    }
    if (!visible)
        personaje->Hide(false);
}

// The text argument is empty, so the character gets only the sound file. Unlike decir, this
// neither shows a hidden character nor adds tags.
void TForm1::cantar(const QString &file)
{
    if (!personajecargado)
        return;
    personaje->Speak(QString(), file);
}

void TForm1::Button27Click()
{
    Hablar(Memo3->toPlainText(), QString());
}

// The slider changes only the field; decir hands Edit5 to tagPrefix with the next sentence,
// together with the state of CheckBox3.
void TForm1::TrackBar3Change()
{
    Edit5->setText(QString::number(TrackBar3->position()));
}

void TForm1::TrackBar4Change()
{
    Edit8->setText(QString::number(TrackBar4->position()));
}

void TForm1::Button4Click()
{
    const QString file = platform::Ui::current().openFile(QStringLiteral("Ficheros de Audio (*.wav)|*.wav"));
    if (!file.isEmpty())
        cantar(file);
}

void TForm1::Button14Click()
{
    const QString file = platform::Ui::current().openFile(
        QStringLiteral("Ficheros de texto (*.wav)|*.wav|Ficheros de Sonido |*.wav"));
    if (!file.isEmpty())
        Edit10->setText(file);
}

// --- loading and showing ---------------------------------------------------------------------

void TForm1::carga_Agent()
{
    // Flag and pointer are cleared before Unload, so a failure while unloading or loading leaves
    // the form without a character instead of with a stale pointer. nombrepersonaje must still
    // hold the old name here; it is overwritten just after.
    if (personajecargado) {
        personajecargado = false;
        personaje = nullptr;
        Agent1->Characters().Unload(nombrepersonaje);
    }
    nombrepersonaje = ComboBox1->currentText();
    Agent1->Characters().Load(nombrepersonaje, dirpersonajes + nombrepersonaje + QStringLiteral(".acs"));
    personaje = Agent1->Characters().Item(nombrepersonaje);
    // Set last: if Load or Item throws, the flag stays false and the methods that test it do
    // nothing.
    personajecargado = true;
}

void TForm1::cargaanims()
{
    // Fetched before the list is cleared, so a failing query keeps the old names. A character must
    // be loaded, as personaje is not tested.
    const QStringList names = personaje->AnimationNames();
    ListBox1->clear();
    ListBox1->addItems(names);
}

// Loads the selected character and prepares it fully before it appears. carga_Agent must come
// first, since the later steps use personaje; Show comes last, so that size, place, language and
// voice are already set.
void TForm1::Button1Click()
{
    carga_Agent();
    cargaanims();
    cargacomandos();
    TrackBar2->setPosition(tamanoGuardado);
    personaje->setTop(qint16(topGuardado));
    personaje->setLeft(qint16(leftGuardado));
    // Edit7 serves as the switch: any text in it asks for recognition and is replaced by the known
    // id, while an empty field selects Spanish and sets no recognition mode.
    if (!Edit7->text().isEmpty()) {
        Edit7->setText(kReconocimiento);
        personaje->setLanguageID(kIdiomaIngles);
        personaje->setSRModeID(Edit7->text());
    } else {
        personaje->setLanguageID(kIdiomaEspanol);
    }
    personaje->setTTSModeID(Edit6->text());
    // Takes back the mode the character reports; this text decides the branch at the next press.
    Edit7->setText(personaje->SRModeID());
    personaje->Show(false);
}

void TForm1::TrackBar2Change()
{
    if (!personajecargado)
        return;
    const int p = TrackBar2->position();
    // Computed from the original size, not the current one, so repeated slider moves do not pile
    // up rounding.
    personaje->setHeight(qint16(voice::roundHalfEven(personaje->OriginalHeight(), p)));
    personaje->setWidth(qint16(voice::roundHalfEven(personaje->OriginalWidth(), p)));
}

void TForm1::Label17DblClick()
{
    // TrackBar2Change is called outright, so the size is applied even when the slider already
    // stood at 100.
    TrackBar2->setPosition(100);
    TrackBar2Change();
}

void TForm1::CheckBox12Click()
{
    if (!personajecargado)
        return;
    // Checked means hidden. Both tests look at the present visibility, so the character is not
    // asked for a state it is already in.
    if (CheckBox12->isChecked() && personaje->Visible())
        personaje->Hide(false);
    else if (!CheckBox12->isChecked() && !personaje->Visible())
        personaje->Show(false);
}

void TForm1::ListBox1Click()
{
    QListWidgetItem *item = ListBox1->currentItem();
    if (!item || !personajecargado)
        return;
    personaje->Show(true);
    // Must come before anima: stopping afterwards would cut off the chosen animation as well.
    personaje->StopAll(QString());
    anima(item->text());
}

void TForm1::Button24Click()
{
    Agent1->ShowDefaultCharacterProperties(100, 100);
}

void TForm1::Button26Click()
{
    Agent1->setPropertySheetVisible(true);
}

void TForm1::anima(const QString &animation)
{
    if (!personajecargado)
        return;
    try {
        personaje->Play(animation);
    } catch (const std::exception &) {
        // an animation the character lacks is simply not played
    }
}

void TForm1::pensar(const QString &text)
{
    if (personajecargado)
        personaje->Think(text);
}

// --- events ------------------------------------------------------------------------------------

void TForm1::Agent1Click(const QString &, int button, int, int, int)
{
    if (button == kBotonIzquierdo && personajecargado)
        personaje->StopAll(QString());
}

void TForm1::Agent1DblClick(const QString &, int, int, int, int)
{
    anima(QStringLiteral("Surprised"));
    muestra();
}

void TForm1::Agent1DragComplete(const QString &, int button, int, int, int)
{
    // A drag with another button stays silent, as the last remark in kComentariosArrastre promises
    // for the right one.
    if (button != kBotonIzquierdo)
        return;
    Hablar(kComentariosArrastre, QString());
    anima(QStringLiteral("Lookright"));
}

// --- what the start-up and the exits ask of the character ------------------------------------

bool TForm1::personajeVisible()
{
    return personajecargado && personaje->Visible();
}

void TForm1::personajeStopAll()
{
    if (personajecargado)
        personaje->StopAll(QString());
}

void TForm1::ocultarPersonaje()
{
    if (personajecargado)
        personaje->Hide(false);
}

void TForm1::descargarPersonaje()
{
    // Cleared before Unload, so nothing reached from there can use the old pointer. Unload itself
    // runs without testing the flag, with the name of the last load.
    personaje = nullptr;
    personajecargado = false;
    Agent1->Characters().Unload(nombrepersonaje);
}

int TForm1::personajeTop()
{
    // The flag is not tested: the caller must make sure a character is loaded, as personaje is
    // null after an unload. The same holds for personajeLeft.
    return personaje->Top();
}

int TForm1::personajeLeft()
{
    return personaje->Left();
}
