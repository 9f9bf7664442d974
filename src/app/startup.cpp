// Start-up, the two exits and the end of the desktop session.
#include "app/mainwindow.h"

#include "app/author.h"
#include "platform/calendar/plannercalendar.h"
#include "platform/calendar/plannercalendargroup.h"
#include "platform/calendar/yearplanner.h"
#include "platform/browser/embeddedwb.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/grid.h"
#include "platform/session.h"
#include "platform/textfile.h"
#include "platform/ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QSystemTrayIcon>
#include <QTabWidget>

namespace {
const QString kCaption = QStringLiteral("Velastrin Version 1.4E ");

// How long the farewell may keep the program waiting for the character to hide.
constexpr int kFarewellWaitMs = 8000;
// How long the end of the session waits for the user to dismiss "Ahora cierra".
constexpr int kAvisoCierreMs = 5000;

enum Paso { kPasoAntes, kPasoAjustes, kPasoTareas, kPasoDespues };
} // namespace

void TForm1::FormCreate()
{
    Paso paso = kPasoAntes;
    try {
        setWindowTitle(kCaption + kAutor);
        ventanaestrecha = false;
        primertick = true;
        salirpedido = false;
        unirseCadenaPortapapeles();
        personajecargado = false;
        m_session = new platform::SessionWatcher(this);
        connect(m_session, &platform::SessionWatcher::sessionEnding, this, [this](bool really) { finsesion(really); });
        connect(m_session, &platform::SessionWatcher::saveRequested, this, [this] { guardarSesion(); });
        PageControl1->setCurrentIndex(0);
        YearPlanner1->setYear(platform::Clock::today().year());

        const char *const titulos[7] = {"Nº", "Tarea", "Fecha", "Hora", "Avisar", "Terminada", "Periodicidad"};
        for (int c = 0; c < 7; ++c)
            Stringgrid2->setCell(c, 0, QString::fromUtf8(titulos[c]));
        // The drawn widths were made for a narrower face; the description gives way.
        for (int c : {0, 2, 3, 4})
            Stringgrid2->fitTitle(c);
        PageControl1Resize();
        const char *const cuentas[5] = {"Nº", "Descripcion", "Cuenta POP", "ID Usuario", "Password"};
        for (int c = 0; c < 5; ++c)
            stringgrid3->setCell(c, 0, QString::fromUtf8(cuentas[c]));
        stringgrid3->fitColumn(0, 15);
        for (int c : {4, 3, 2})
            stringgrid3->setColumnHidden(c, true);

        tareaactual = 0;
        numtareas = 0;
        // A save cut short by a kill leaves its temporary file behind; the next start clears them.
        for (const char *fichero : {"velastrin.dat", "velastrin.ini"})
            platform::removeStaleTemporaries(platform::programFile(QString::fromLatin1(fichero)));
        dirpersonajes = platform::GetWinDirectory() + QStringLiteral("/MSAgent/Chars/");
        listarPersonajes();

        paso = kPasoAjustes;
        cargaini();
        paso = kPasoTareas;
        cargardatos();
        paso = kPasoDespues;

        Button1Click();
        Pcalendar1->setDate(platform::Clock::today());
        Pcalendarg1->setStartMonth(1);
        if (!Edit9->text().isEmpty())
            Hablar(Edit9->text(), QString());
        if (!Edit10->text().isEmpty())
            cantar(Edit10->text());
        if (CheckBox10->isChecked())
            saludohora();
        Button3Click();
        Pcalendar1DaySelect(platform::Clock::today());
        if (CheckBox12->isChecked() && personajecargado)
            ocultarPersonaje();
        cargaidiomas();
        IDIOMAChange();
    } catch (const std::exception &e) {
        const auto *error = dynamic_cast<const platform::Error *>(&e);
        platform::ErrorReport::show(error ? error->message() : QString::fromLocal8Bit(e.what()));
        if (paso == kPasoAjustes)
            agendaSoloLectura();
    }
    Timer1->setEnabled(true);
}

void TForm1::agendaSoloLectura()
{
    if (m_soloLectura)
        return;
    m_soloLectura = true;
    platform::Ui::current().showMessage(
        QString::fromUtf8("Las tareas no se han podido cargar enteras: para no perder ninguna, la agenda no "
                          "guardará cambios en el fichero de tareas hasta el próximo arranque."));
}

void TForm1::listarPersonajes()
{
    // By name, as the desktop lists a folder: Linux file systems give no meaningful order.
    const QDir dir(dirpersonajes);
    const QStringList files = dir.entryList({QStringLiteral("*.acs")}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &file : files)
        ComboBox1->addItem(file.section(QLatin1Char('.'), 0, 0));
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
}

void TForm1::minimizar()
{
    if (!isHidden())
        oculta();
    else
        antTaskbarIcon1->setVisible(true);
}

void TForm1::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        oculta();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    bool cerrar = false;
    platform::ErrorReport::guard([&] { cerrar = FormClose(); });
    if (!cerrar) {
        event->ignore();
        return;
    }
    event->accept();
    m_ended = true;
    // Not quit(): the session watcher takes a quit request for the session manager's.
    QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

bool TForm1::FormClose()
{
    if (!salirpedido) {
        minimizar();
        return false;
    }
    if (m_saliendo) // a second exit while the farewell runs: the first one finishes the job
        return false;
    m_saliendo = true;
    try {
        secuenciaSalida();
    } catch (...) {
        m_saliendo = false;
        throw;
    }
    m_saliendo = false;
    return true;
}

void TForm1::secuenciaSalida()
{
    dejarCadenaPortapapeles();
    webbrowser1->Stop();
    Timer1->setEnabled(false);
    Timer2->setEnabled(false);
    minimizar();
    if (personajecargado) {
        guardarParaSalir();
        personajeStopAll();
        Hablar(QStringLiteral("Encantado de servirle"), QString());
        anima(QStringLiteral("Greet"));
        Hablar(Edit12->text(), QString());
        ocultarPersonaje();
        esperarOcultacion();
        try {
            descargarPersonaje();
        } catch (const std::exception &) {
            // an unload that fails at the very end changes nothing for the user
        }
    }
    minimizar();
}

void TForm1::esperarOcultacion()
{
    // A click on the character during the farewell drops the queued hide, so the wait is bounded.
    const QDeadlineTimer deadline(kFarewellWaitMs);
    while (personajeVisible() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

void TForm1::Button38Click()
{
    salirpedido = true;
    close();
}

void TForm1::Button15Click()
{
    salirYa(true);
}

void TForm1::salirYa(bool guardar)
{
    if (m_saliendo) // the farewell already running ends the program
        return;
    if (guardar)
        guardarParaSalir();
    minimizar();
    if (personajecargado) {
        descargarPersonaje();
        personajecargado = false;
    }
    salirpedido = true;
    close();
}

// Nothing must be lost to a logout that takes the display away while the box is up: the
// settings and accounts are written before it shows. The box does not hold the end forever, and
// a further end request while it is up ends at once.
void TForm1::finsesion(bool endSession)
{
    if (!endSession || m_ended)
        return;
    if (m_finSesion) {
        platform::Ui::current().closeTimedMessage();
        return;
    }
    m_finSesion = true;
    guardarParaSalir();
    platform::Ui::current().showTimedMessage(QStringLiteral("Ahora cierra"), kAvisoCierreMs);
    platform::ErrorReport::guard([this] { salirYa(false); });
}

void TForm1::guardarSesion()
{
    platform::ErrorReport::guard([this] { guardaini(); });
}

// An exit that cannot save still ends: the user learns why the files were not written.
void TForm1::guardarParaSalir()
{
    platform::ErrorReport::guard([this] { guardaini(); });
}

void TForm1::FormDestroy()
{
    dejarCadenaPortapapeles();
}
