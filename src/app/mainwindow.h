#pragma once

#include "agenda/tasks.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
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
} // namespace platform::agent

namespace platform::browser {
class EmbeddedWB;
class IEAddress;
} // namespace platform::browser

namespace platform {
class SessionWatcher;
class MaskEdit;
class RadioGroup;
class TrackBar;
class UpDown;
class StringGrid;
class Timer;
} // namespace platform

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
    int lineasMemo() const { return m_lineasMemo.size(); }
    void marcacalendarios();
    void Stringgrid2SelectCell(int column, int row);
    void Button11Click(); // "&Nueva Tarea"
    void Button12Click(); // "&Modificar Tarea"
    void Button13Click(); // "&OK"
    void Button25Click(); // "&Cancel"
    void Button17Click(); // "&Borrar "
    void Button16Click();
    void Button42Click();
    void Button46Click();
    void Button48Click();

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
    void oculta();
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
    agenda::Taviso *tareas() { return tabla.tareas.data(); }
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
    QWidget *Pcalendar1 = nullptr;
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
    QWidget *YearPlanner1 = nullptr;
    QWidget *Pcalendarg1 = nullptr;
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
    void bindClick(QWidget *control, std::function<void()> handler);
    void bindDblClick(QWidget *control, std::function<void()> handler);
    bool FormClose(); // true when the window may close
    void secuenciaSalida();
    void minimizar();
    void esperarOcultacion();
    void descargarPersonaje();
    void listarPersonajes();
    void agendaSoloLectura();

    QStringList m_lineasMemo;
    QHash<QString, std::function<void()>> m_clicks;
    QHash<QString, std::function<void()>> m_dblClicks;
    platform::SessionWatcher *m_session = nullptr;
    int m_trayImage = 0;
    bool m_ended = false;
    bool m_saliendo = false;     // inside the exit sequence
    bool m_soloLectura = false;  // the task file was not loaded whole: never overwrite it
    bool m_avisadoSobrantes = false;
    bool m_cargaEntera = false;
    bool m_tareaElegida = false; // tareaactual names a task the user chose (a row, or a new one)
    bool m_nuevaAbierta = false; // the fields were opened by "&Nueva Tarea"  // the last load read and sorted the whole file
};

extern TForm1 *Form1;
