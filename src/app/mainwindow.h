#pragma once

#include "agenda/reminders.h"
#include "agenda/tasks.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSystemTrayIcon;
class QTabWidget;
class QUrl;

namespace platform::agent {
class Agent;
class Character;
struct UserInput;
} // namespace platform::agent

namespace platform::browser {
class EmbeddedWB;
class IEAddress;
} // namespace platform::browser

namespace platform {
class ConvertError;
class SessionWatcher;
class MaskEdit;
class RadioGroup;
class TrackBar;
class UpDown;
class StringGrid;
class Timer;
namespace calendar {
class PlannerCalendar;
class PlannerCalendarGroup;
class YearPlanner;
struct YearEvent;
} // namespace calendar
} // namespace platform

class QTreeWidget;
namespace mail {
class Pop3Client;
} // namespace mail

// The views of the task list.
enum class modolista { todas, deldia, pendientes, terminadas, pasadas, semana };

// The assistant's main window: it owns every control, the task table and the state the
// features share. Each handler keeps the name of the control event it serves.
class TForm1 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // --- start and stop ---
    void FormCreate();
    void FormDestroy();
    void Button38Click(); // "Terminar"
    void Button15Click(); // "Salir YA!!"
    void finsesion(bool endSession);
    void guardarSesion(); // the session manager asks for the data to be saved
    bool ended() const { return m_ended; }
    void Timer1Timer();
    void Timer2Timer();

    // --- tasks ---
    void cargardatos();
    void GuardarDatos(const QString &path);
    void ordenar();
    void cambiatareas(int i, int j);
    bool tocaenfecha(int i, const QDate &x);
    void Button19Click(); // "&Eliminar las Terminadas"
    void Button20Click(); // "E&liminar tareas ya pasadas"

    // --- task views ---
    int lista(const QDate &x);
    void guardapunte(int i, int row);
    void activar(bool on);
    QString tituloLista(const QDate &x) const;
    static QDate primerDiaSemana(const QDate &today);
    // Line k (from 0) of the day memo, as the last list wrote it.
    QString lineaMemo(int k) const;
    void marcacalendarios();
    void marcadia(int i, int month, int day);
    void mostrartipos(QObject *sender);
    void YearPlanner1YearChanged();
    void YearPlanner1DblClick(const platform::calendar::YearEvent &event);
    void Stringgrid2SelectCell(int column, int row);
    void Button11Click(); // "&Nueva Tarea"
    void Button12Click(); // "&Modificar Tarea"
    void Button13Click(); // "&OK"
    void Button25Click(); // "&Cancel"
    void Button17Click(); // "&Borrar "
    void dejarNuevaTarea(); // leaves the new-task state, storing nothing
    void Button16Click();
    void Button42Click();
    void Button46Click();
    void Button48Click();

    // --- spoken summaries ---
    void dicetareas(const QDate &fecha);
    void Button28Click(); // "Hoy"
    void Button18Click(); // "Tareas Pendientes"
    void Button45Click(); // "&Busca Tarea"
    void hablarResumen(int n, const QString &texto);
    void buildSearchButton();
    QPushButton *Button45 = nullptr;

    // --- clock and reminders ---
    void Button2Click(); // "¿&Que hora es?"
    void Label1DblClick();
    QString fechaletras(const QDate &x);
    // The reminders due at this hour (0 to 23) and minute.
    void revisaavisos(int hora, int minuto);
    // Shows what the running tick had to report, once the tick is over.
    void avisaTrasTick();
    void postit(const QString &tarea, const QString &fecha, const QString &hora);

    // --- settings ---
    void cargaini();
    void guardaini();
    void Button44Click();
    void TrackBar3Change();
    void TrackBar4Change();
    void TrackBar2Change();
    void CheckBox9Click();
    bool UpDown1Changing(int newPosition);
    void CheckBox12Click();

    // --- main window and tray ---
    void alEmpezar(); // the first state of the window, once the start-up sequence has run
    void oculta();
    // Whether the desktop shows a notification area; tests replace the question.
    bool hayBandeja() const;
    void setSondaBandeja(std::function<bool()> sonda);
    void muestra();
    void antTaskbarIcon1DblClick();
    void PopupMenu1Popup();
    void Button37Click();
    void Button39Click();
    void Button54Click();
    void PageControl1Resize();
    int trayImageIndex() const { return m_trayImage; }
    void setTrayImageIndex(int index);

    // --- the character and its speech ---
    void carga_Agent();
    void cargaanims();
    void cargacomandos();
    void Button1Click();  // "&Mostrar": load and show the character
    void Button24Click(); // "&Galeria"
    void Button26Click(); // "&Configurar Audio"
    void Button27Click(); // "&Test"
    void Button4Click();  // "&Cantar"
    void Button14Click(); // ".wav"
    void ListBox1Click();
    void Label17DblClick();
    void pensar(const QString &text);
    void Agent1Click(const QString &characterId, int button, int shift, int x, int y);
    void Agent1DblClick(const QString &characterId, int button, int shift, int x, int y);
    void Agent1DragComplete(const QString &characterId, int button, int shift, int x, int y);
    platform::agent::Agent *Agent1 = nullptr;
    platform::agent::Character *personaje = nullptr; // valid while personajecargado
    QPushButton *Button1 = nullptr, *Button24 = nullptr, *Button26 = nullptr, *Button27 = nullptr;
    QPushButton *Button4 = nullptr, *Button14 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QLabel *Label15 = nullptr;

    // --- mail accounts, mail check and reading a message aloud ---
    void buildMailControls();
    void StringGrid3SelectCell(int column, int row);
    void Button50Click(); // "Guarda"
    void Button51Click(); // "Añade"
    void Button52Click(); // "&Borra"
    int resumencorreo(int row, bool quiet);
    void cargacabeceras(int n, int row);
    bool miracorreo();
    bool estoyconectado();
    void Button8Click();  // "Mirar si hay correo de todas las cuentas"
    void StringGrid3DblClick();
    void Button7Click();  // "Mirar si estoy conectado a internet"
    void lvHeadersDblClick();
    void eb1DocumentComplete();
    int cuentaactual = 0;
    QLineEdit *Edit2 = nullptr, *Edit15 = nullptr, *Edit3 = nullptr, *Edit13 = nullptr, *Edit14 = nullptr;
    QPushButton *Button50 = nullptr, *Button51 = nullptr, *Button52 = nullptr, *Button8 = nullptr, *Button7 = nullptr;
    QLabel *Label3 = nullptr, *Label4 = nullptr;
    QTreeWidget *lvHeaders = nullptr;
    mail::Pop3Client *POP = nullptr;
    bool m_correoOcupado = false;     // a check or a read holds the mail connection
    // --- voice commands, voices and recognition mode, about box and utility buttons ---
    void buildVoiceCommandControls();
    void fitPages();
    void fitReminderPage();
    void Agent1Command(const platform::agent::UserInput &input);
    void Button49Click(); // "Busca voces"
    void ComboBox2Change();
    void cambiovoz();
    void ComboBox3Change();
    void Button21Click(); // "Acerca de"
    void Button6Click();  // "Pagina WEB"
    void Label14Click();  // the author's e-mail address
    void Button53Click(); // "&Donaciones"
    void Button32Click(); // "&Calculadora"
    void Button33Click(); // "&Agenda de Contactos improvisada"
    void Button22Click(); // "Tu IP"
    void Label2Click();
    QComboBox *ComboBox2 = nullptr; // the voices
    QPushButton *Button49 = nullptr;
    QPlainTextEdit *Memo4 = nullptr; // the chosen voice's details
    QComboBox *ComboBox3 = nullptr;  // the recognition mode
    QLabel *Label14 = nullptr, *Label2 = nullptr;
    QPushButton *Button32 = nullptr, *Button33 = nullptr, *Button22 = nullptr;
    // --- reading aloud, the clipboard watcher, the translator, the web page and the report ---
    void buildWebControls();
    void buildReadingControls();
    void buildTranslatorControls();
    void buildWebPageControls();
    void Button5Click();  // "&Leer Texto"
    void Button23Click(); // "Leer &Fichero"
    void Button9Click();  // "Leer &Portapapeles"
    void cambioportapapeles();
    void unirseCadenaPortapapeles();
    void dejarCadenaPortapapeles();
    void RadioGroup5Click();
    void BotontradClick(); // "&Traducir"
    void pidetraduccion();
    void navegatraductor(const QUrl &address, const QString &inicio, const QString &fin);
    void WB1DocumentComplete();
    QString extraetraduccion(const QString &pagina);
    void WB1NewWindow2(bool &cancel);
    void navega(const QString &address);
    void navega(const QUrl &address);
    void Button29Click(); // "Noticias Velastrin"
    void PageControl1Change();
    void Button41Click(); // "Navegar"
    void IEAddress1UrlSelected(const QString &url);
    void Button40Click(); // "Traducir" the page
    void Button31Click(); // "<<"
    void Button34Click(); // ">>"
    void Button35Click(); // "Refres"
    void Button36Click(); // "Stop"
    void Button10Click(); // "Lee Todo"
    void Button30Click(); // "Lee Marcado"
    void WebBrowser1DownloadBegin();
    void WebBrowser1ProgressChange(int progress, int progressMax);
    void WebBrowser1DownloadComplete();
    void webbrowser1DocumentComplete();
    void Button43Click(); // "&Imprimir" the task list
    QPlainTextEdit *Memo1 = nullptr; // the text "&Leer Texto" reads; the mail reader fills it too
    QPushButton *Button5 = nullptr, *Button23 = nullptr, *Button9 = nullptr;
    platform::RadioGroup *RadioGroup5 = nullptr; // translation method
    QComboBox *IDIOMA = nullptr;                 // language pair names
    QComboBox *CODID = nullptr;                  // their codes, hidden
    QPlainTextEdit *MemoOri = nullptr, *MemoTrad = nullptr;
    QLabel *Label7 = nullptr, *Label8 = nullptr, *Label10 = nullptr, *Labnumconv = nullptr;
    QPushButton *Botontrad = nullptr;
    platform::browser::EmbeddedWB *WB1 = nullptr; // the translation service's answer, out of sight
    QString marcaInicio, marcaFin;                // the markers of the last request
    bool cargandoIdiomas = false;                 // the lists are being filled, not chosen
    QMetaObject::Connection cadenaPortapapeles;   // the clipboard watch while the window takes part
    QPointer<QObject> lecturaFichero;             // the file being read aloud, line by line
    QWidget *StatusBar1 = nullptr;
    QPushButton *Button29 = nullptr, *Button31 = nullptr, *Button34 = nullptr, *Button35 = nullptr;
    QPushButton *Button36 = nullptr, *Button10 = nullptr, *Button30 = nullptr, *Button41 = nullptr;
    QPushButton *Button40 = nullptr;
    platform::browser::IEAddress *IEAddress1 = nullptr;
    QRadioButton *RadioButton1 = nullptr; // status light of the page's download
    platform::browser::EmbeddedWB *webbrowser1 = nullptr;
    platform::browser::EmbeddedWB *eb1 = nullptr; // the "Report" page: a mail message being read
    QPushButton *Button43 = nullptr;

    // --- what later features hang on the start-up and the exits ---
    void Button3Click();  // "¿Que día es?"
    void saludohora();
    void Pcalendar1DaySelect(const QDate &date);
    void cargaidiomas();
    void IDIOMAChange();
    void Hablar(const QString &text, const QString &flag);
    // A text from outside the assistant (a file, the clipboard, a page, a mail, a translation),
    // said as it stands.
    void HablarTexto(const QString &text);
    void decir(const QString &text, bool plain);
    void cantar(const QString &file);
    void anima(const QString &animation);
    bool personajeVisible();
    void personajeStopAll();
    void ocultarPersonaje();
    int personajeTop();
    int personajeLeft();
    // --- mail accounts ---
    void cargacuentas();
    void salvacuentas();

    // Runs the handler the user reaches by clicking (or double-clicking) the control with this
    // object name; false when no control of that name has one.
    bool clickControl(const QString &name);
    bool dblClickControl(const QString &name);

    // The task table and its counters.
    agenda::TaskTable tabla;
    int &numtareas = tabla.numtareas;
    int &tareaactual = tabla.tareaactual;
    QString fichdatos; // the task file's path, set by the settings load

    // Shared state.
    bool salirpedido = false;
    bool ventanaestrecha = false;
    bool primertick = true;
    bool personajecargado = false;
    QString nombrepersonaje;
    QString dirpersonajes;
    modolista modo = modolista::todas;

    // Controls.
    QLineEdit *Edit9 = nullptr;   // greeting at start
    QLineEdit *Edit10 = nullptr;  // sound at start
    QLineEdit *Edit12 = nullptr;  // farewell
    QCheckBox *CheckBox10 = nullptr; // greet by the time of day
    QCheckBox *CheckBox12 = nullptr; // hide the character by itself
    QLineEdit *Edit11 = nullptr;     // the user's name
    QCheckBox *CheckBox8 = nullptr;  // tray-icon box, stored only
    platform::RadioGroup *RadioGroup2 = nullptr; // date format
    platform::RadioGroup *RadioGroup3 = nullptr; // chimes
    platform::RadioGroup *RadioGroup4 = nullptr; // clipboard mode
    platform::TrackBar *TrackBar2 = nullptr;     // character size
    QLabel *Label17 = nullptr;
    QCheckBox *CheckBox3 = nullptr;  // speed tag on
    QLineEdit *Edit5 = nullptr;      // speed
    platform::TrackBar *TrackBar3 = nullptr;
    QCheckBox *CheckBox4 = nullptr;  // pitch tag on
    QLineEdit *Edit8 = nullptr;      // pitch
    platform::TrackBar *TrackBar4 = nullptr;
    platform::RadioGroup *RadioGroup1 = nullptr; // voice style
    QPlainTextEdit *Memo3 = nullptr; // sample text
    QLineEdit *Edit6 = nullptr;      // speech mode id
    QLineEdit *Edit7 = nullptr;      // recognition mode id
    QCheckBox *CheckBox5 = nullptr;  // read web pages by themselves
    QCheckBox *CheckBox9 = nullptr;  // check mail every ... minutes
    QLineEdit *Edit1 = nullptr;      // those minutes
    platform::UpDown *UpDown1 = nullptr;
    // Held outside controls: read once from the settings file.
    int tamanoGuardado = 100;
    int topGuardado = 100;
    int leftGuardado = 100;
    QLabel *Label1 = nullptr;   // the clock
    QLabel *Label11 = nullptr;  // list title on the page
    QLabel *Label12 = nullptr;  // list title in the left column
    platform::calendar::PlannerCalendar *Pcalendar1 = nullptr;
    QPlainTextEdit *Memo2 = nullptr;
    QPushButton *Button16 = nullptr, *Button18 = nullptr, *Button42 = nullptr, *Button46 = nullptr;
    QPushButton *Button28 = nullptr, *Button48 = nullptr;
    QPushButton *Button37 = nullptr, *Button54 = nullptr, *Button39 = nullptr;
    QPushButton *Button15 = nullptr, *Button38 = nullptr, *Button6 = nullptr, *Button21 = nullptr;
    QPushButton *Button44 = nullptr, *Button53 = nullptr;
    QPushButton *Button19 = nullptr, *Button20 = nullptr;
    QLineEdit *Edit4 = nullptr;              // the task's description
    QDateEdit *DateTimePicker1 = nullptr;    // its date
    platform::MaskEdit *MaskEdit1 = nullptr; // its time
    QComboBox *ComboBox4 = nullptr;          // its periodicity
    QCheckBox *CheckBox1 = nullptr;          // "Avisar"
    QCheckBox *CheckBox2 = nullptr;          // "Terminada"
    QPushButton *Button11 = nullptr, *Button12 = nullptr, *Button13 = nullptr, *Button25 = nullptr;
    QPushButton *Button17 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *pages[10] = {};
    platform::StringGrid *Stringgrid2 = nullptr;
    platform::StringGrid *stringgrid3 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    platform::calendar::YearPlanner *YearPlanner1 = nullptr;
    platform::calendar::PlannerCalendarGroup *Pcalendarg1 = nullptr;
    // "Mostrar" on "Anuario" and its twin on "Calendario".
    QGroupBox *GroupBox2 = nullptr;
    QCheckBox *CheckBox11 = nullptr, *CheckBox13 = nullptr, *CheckBox14 = nullptr, *CheckBox15 = nullptr;
    QGroupBox *GroupBox3 = nullptr;
    QCheckBox *CheckBox6 = nullptr, *CheckBox16 = nullptr, *CheckBox17 = nullptr, *CheckBox18 = nullptr;
    QPushButton *Button2 = nullptr, *Button3 = nullptr; // the time and the date, on "Utilidades"
    platform::Timer *Timer1 = nullptr;
    platform::Timer *Timer2 = nullptr;
    QSystemTrayIcon *antTaskbarIcon1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *menuItems[8] = {};

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void buildTray();
    void buildEditor(QWidget *page);
    void buildSettingsControls();
    void buildCharacterControls();
    void buildCalendars();
    void buildClockButtons();
    void bindClick(QWidget *control, std::function<void()> handler);
    void bindDblClick(QWidget *control, std::function<void()> handler);
    bool FormClose(); // true when the window may close
    void secuenciaSalida();
    void minimizar();
    void esperarOcultacion();
    void salirYa(bool guardar);
    void guardarParaSalir();
    void descargarPersonaje();
    void listarPersonajes();
    void agendaSoloLectura();
    QString tareaSinOrden(const platform::ConvertError &e) const;

    QStringList m_lineasMemo;
    bool m_memoEnLote = false; // a list is writing the memo: its lines go in at the end, together
    QDateTime m_ultimoMinuto;          // the last minute the tick saw, whole; none at start
    agenda::Azar m_azar;               // places of the alarm dialogs
    QSet<QString> m_avisosIlegibles;   // tasks whose unreadable date the reminders already reported
    QStringList m_mensajesTick;        // what the running tick has to report, shown after it
    QHash<QString, std::function<void()>> m_clicks;
    QHash<QString, std::function<void()>> m_dblClicks;
    platform::SessionWatcher *m_session = nullptr;
    int m_trayImage = 0;
    std::function<bool()> m_sondaBandeja;
    bool m_ended = false;
    bool m_saliendo = false;     // inside the exit sequence
    bool m_finSesion = false;    // the end of the session is under way
    bool m_soloLectura = false;  // the task file was not loaded whole: never overwrite it
    bool m_cuentasSinLeer = false; // the accounts file could not be read: never overwrite it
    bool m_avisadoSobrantes = false;
    bool m_cargaEntera = false;
    bool m_tareaElegida = false; // tareaactual names a task the user chose (a row, or a new one)
    bool m_nuevaAbierta = false; // the fields were opened by "&Nueva Tarea"  // the last load read and sorted the whole file
};

extern TForm1 *Form1;
