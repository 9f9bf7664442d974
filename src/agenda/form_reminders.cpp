// The reminders of the tasks due in the current minute, each with its alarm dialog.
#include "app/mainwindow.h"

#include "agenda/alarmdialog.h"
#include "agenda/reminders.h"
#include "platform/clock.h"
#include "platform/errors.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
constexpr int kTopes[2] = {400, 600}; // top, then left

QString clave(const agenda::Taviso &t)
{
    return t.Tarea + QChar(1) + t.Fecha + QChar(1) + t.Hora;
}
} // namespace

void TForm1::revisaavisos(int hora, int minuto)
{
    const QDate hoy = platform::Clock::today();
    const int n = numtareas;
    for (int i = 1; i <= n; ++i) {
        agenda::Taviso &t = tabla.tareas[i];
        bool toca = false;
        try {
            toca = agenda::tocaAviso(t, hoy, hora, minuto);
        } catch (const platform::Error &e) {
            // One unreadable date must not hold back the other reminders, nor repeat its
            // message every minute; the tick shows the message once it is over.
            if (!m_avisosIlegibles.contains(clave(t))) {
                m_avisosIlegibles.insert(clave(t));
                m_mensajesTick << e.message();
            }
            continue;
        }
        if (!toca)
            continue;
        t.Avisar = QStringLiteral(" ");
        if (personajecargado) {
            personajeStopAll();
            Hablar(QStringLiteral("Aviso,") + t.Tarea, QString());
        }
        postit(t.Tarea, t.Fecha, t.Hora);
    }
}

void TForm1::postit(const QString &tarea, const QString &fecha, const QString &hora)
{
    auto *aviso = new TForm2(tabla, this);
    const int top = m_azar.siguiente(kTopes[0]);
    const int left = m_azar.siguiente(kTopes[1]);
    aviso->Set_DATOS(tarea, fecha, hora);
    aviso->move(left, top);
    aviso->show();
    // The random place may run off the screen's edge: the whole dialog stays reachable.
    if (QScreen *screen = aviso->screen() ? aviso->screen() : QGuiApplication::primaryScreen()) {
        const QSize frame = aviso->frameGeometry().size().expandedTo(aviso->size());
        aviso->move(agenda::dentroDePantalla(QPoint(left, top), frame, screen->availableGeometry()));
    }
}
