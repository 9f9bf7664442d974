// The spoken task summaries: the tasks of a date and the pending tasks.
#include "app/mainwindow.h"

#include "agenda/summarytext.h"
#include "platform/calendar/plannercalendar.h"
#include "platform/clock.h"
#include "platform/datetime.h"

namespace {
QStringList lineas(const TForm1 &form, int n)
{
    QStringList l;
    for (int k = 0; k < n; ++k)
        l << form.lineaMemo(k);
    return l;
}
} // namespace

void TForm1::dicetareas(const QDate &fecha)
{
    Pcalendar1->setDate(fecha);
    const QString palabras = fechaletras(fecha);
    const bool hoy = platform::dateToStr(fecha) == platform::dateToStr(platform::Clock::today());
    modo = modolista::deldia;
    const int n = lista(fecha);
    const QString texto = agenda::resumenDia(palabras, hoy, lineas(*this, n));
    if (!personajecargado)
        return;
    if (n == 0) {
        anima(QStringLiteral("Decline"));
        Hablar(texto, QString());
        return;
    }
    anima(QStringLiteral("GetAttention"));
    Hablar(texto, QString());
    anima(QStringLiteral("GetAttentionReturn"));
}

void TForm1::Pcalendar1DaySelect(const QDate &date)
{
    dicetareas(date);
}

void TForm1::Button28Click()
{
    const QDate hoy = platform::Clock::today();
    Pcalendar1->setDate(hoy);
    Pcalendar1DaySelect(hoy);
}

void TForm1::Button18Click()
{
    modo = modolista::pendientes;
    const QDate hoy = platform::Clock::today();
    Pcalendar1->setDate(hoy);
    const int n = lista(hoy);
    const QString texto = agenda::resumenPendientes(lineas(*this, n));
    if (!personajecargado)
        return;
    if (n == 0) {
        anima(QStringLiteral("Decline"));
        Hablar(texto, QString());
        return;
    }
    anima(QStringLiteral("GetAttention"));
    Hablar(texto, QString());
    anima(QStringLiteral("GetAttentionReturn"));
}
