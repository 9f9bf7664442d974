// The task table of the main window: loading, saving, sorting and the two purges.
#include "app/mainwindow.h"

#include "platform/clock.h"
#include "platform/datetime.h"
#include "platform/errors.h"
#include "platform/textfile.h"
#include "platform/ui.h"

using agenda::Taviso;

void TForm1::cargardatos()
{
    // Until the file is read and sorted whole, the table must never be written over it.
    m_cargaEntera = false;
    try {
        if (platform::fileExists(fichdatos)) {
            const QByteArray bytes = platform::readWholeFile(fichdatos);
            const agenda::LoadOutcome outcome = agenda::readTasks(bytes, tabla);
            if (outcome.overflowed && !m_avisadoSobrantes) {
                m_avisadoSobrantes = true;
                platform::Ui::current().showMessage(
                    QString::fromUtf8("El fichero de tareas tiene más de %1 tareas: solo se muestran las %1 primeras. "
                                      "Las demás se conservan sin cambios al final del fichero.")
                        .arg(agenda::kMaxTareas));
            }
        }
        const agenda::TaskTable enOrdenDelFichero = tabla;
        try {
            ordenar();
        } catch (const platform::ConvertError &e) {
            if (m_cargaEntera)
                throw; // sorted whole: the list after it failed
            // Read whole, only not sortable: nothing is lost by keeping the file's order and
            // saving as usual, and the user can mend the task in the editor.
            tabla = enOrdenDelFichero;
            m_cargaEntera = true;
            platform::ErrorReport::show(tareaSinOrden(e));
        }
    } catch (const platform::Error &) {
        if (!m_cargaEntera)
            agendaSoloLectura();
        throw;
    }
    lista(platform::Clock::today());
    marcacalendarios();
}

QString TForm1::tareaSinOrden(const platform::ConvertError &e) const
{
    auto mensaje = [](int i, const QString &tarea, const QString &campo, const QString &texto) {
        return QString::fromUtf8("La tarea %1 (\"%2\") tiene %3 \"%4\", que no es válida: las tareas quedan en el orden "
                                 "del fichero hasta que la corrijas.")
            .arg(i)
            .arg(tarea, campo, texto);
    };
    // The sort converts every date, and a time where two dates are alike: the first of those
    // in file order is the one it stopped on.
    QDate fecha;
    for (int i = 1; i <= numtareas; ++i) {
        if (!platform::tryStrToDate(tabla.tareas[i].Fecha, fecha))
            return mensaje(i, tabla.tareas[i].Tarea, QStringLiteral("la fecha"), tabla.tareas[i].Fecha);
    }
    QTime hora;
    for (int i = 1; i <= numtareas; ++i) {
        const QString &h = tabla.tareas[i].Hora;
        if (h != agenda::kSinHora && !h.isEmpty() && !platform::tryStrToTime(h, hora))
            return mensaje(i, tabla.tareas[i].Tarea, QStringLiteral("la hora"), h);
    }
    return e.message();
}

void TForm1::GuardarDatos(const QString &path)
{
    if (m_soloLectura)
        return;
    platform::replaceFile(path, agenda::writeTasks(tabla));
}

void TForm1::ordenar()
{
    agenda::sortTasks(tabla);
    m_cargaEntera = true;
    lista(platform::Clock::today());
}

void TForm1::cambiatareas(int i, int j)
{
    agenda::cambiatareas(tabla, i, j);
}

bool TForm1::tocaenfecha(int i, const QDate &x)
{
    return agenda::tocaenfecha(tabla.tareas[i], x);
}

void TForm1::Button19Click()
{
    // The new file is built whole in memory and only then replaces the old one.
    const QByteArray bytes = agenda::writeTasks(tabla, [](const Taviso &t) { return t.Terminada != agenda::kMarca; });
    if (!m_soloLectura)
        platform::replaceFile(fichdatos, bytes);
    cargardatos();
}

void TForm1::Button20Click()
{
    const QDate hoy = platform::Clock::today();
    const QByteArray bytes =
        agenda::writeTasks(tabla, [&](const Taviso &t) { return platform::strToDate(t.Fecha) >= hoy; });
    if (!m_soloLectura)
        platform::replaceFile(fichdatos, bytes);
    cargardatos();
}
