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
        ordenar();
    } catch (const platform::Error &) {
        if (!m_cargaEntera)
            agendaSoloLectura();
        throw;
    }
    lista(platform::Clock::today());
    marcacalendarios();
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
