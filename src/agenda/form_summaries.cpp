// The spoken task summaries (the tasks of a date, the pending tasks) and the task search.
#include "app/mainwindow.h"

#include "agenda/summarytext.h"
#include "app/formwidgets.h"
#include "platform/agent/character.h"
#include "platform/grid.h"
#include "platform/ui.h"
#include "platform/calendar/plannercalendar.h"
#include "platform/clock.h"
#include "platform/datetime.h"

#include <QCursor>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

namespace {
// Lists the tasks of a day, the pending ones or those that match a search, and has the character
// speak the result. The two summaries set modo, let lista fill the grid and the memo, and build
// their text from the n lines it reports. The search fills the same views itself through
// guardapunte and leaves modo as it was.
QStringList lineas(const TForm1 &form, int n)
{
    QStringList l;
    for (int k = 0; k < n; ++k)
        l << form.lineaMemo(k);
    return l;
}
} // namespace

// A summary with tasks is announced and rounded off; one without them is declined.
void TForm1::hablarResumen(int n, const QString &texto)
{
    // Without a character only the speech is skipped; the caller has already filled the list.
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

void TForm1::dicetareas(const QDate &fecha)
{
    Pcalendar1->setDate(fecha);
    const QString palabras = fechaletras(fecha);
    const bool hoy = platform::dateToStr(fecha) == platform::dateToStr(platform::Clock::today());
    // Must be set before lista, which selects the tasks by modo; guardapunte also adds the time to
    // a line in this mode.
    modo = modolista::deldia;
    const int n = lista(fecha);
    const QString texto = agenda::resumenDia(palabras, hoy, lineas(*this, n));
    hablarResumen(n, texto);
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
    // In this mode lista takes today as the last date a pending task may have.
    modo = modolista::pendientes;
    const QDate hoy = platform::Clock::today();
    Pcalendar1->setDate(hoy);
    const int n = lista(hoy);
    const QString texto = agenda::resumenPendientes(lineas(*this, n));
    hablarResumen(n, texto);
}

void TForm1::buildSearchButton()
{
    Button45 = formwidgets::button(pages[0], "Button45", QStringLiteral("&Busca Tarea"), 472, 130, 95);
    bindClick(Button45, [this] { Button45Click(); });
}

void TForm1::Button45Click()
{
    if (personajecargado) {
        const QPoint puntero = QCursor::pos();
        personaje->MoveTo(qint16(puntero.x()), qint16(puntero.y()), 1000);
        anima(QStringLiteral("GestureRight"));
        Hablar(QString::fromUtf8("¿Que desea Buscar?"), QString());
    }
    QString texto;
    // Cancelling returns before anything is cleared, so the list on screen survives.
    if (!platform::Ui::current().inputQuery(QStringLiteral("Que Desea Buscar?"), QStringLiteral("Texto a buscar:"),
                                            texto, 255))
        return;
    // The search lists into the grid and the memo without changing the view, the current task,
    // the editor or the task file.
    Stringgrid2->forgetCurrentRow();
    // Two rows are the headings and one blank task row, which remains if nothing matches.
    Stringgrid2->setRowTotal(2);
    Stringgrid2->clearRow(1);
    Memo2->clear();
    // Cleared along with Memo2, because guardapunte appends to both.
    m_lineasMemo.clear();
    int row = 1;
    for (int i = 1; i <= numtareas; ++i) {
        if (!agenda::coincideBusqueda(tabla.tareas[i].Tarea, texto))
            continue;
        // Passes the table place i besides the row, so a found task can be picked and edited like
        // one from lista.
        guardapunte(i, row);
        ++row;
        Label12->setText(QStringLiteral("Tareas Buscadas"));
        Label11->setText(Label12->text());
    }
    Memo2->moveCursor(QTextCursor::Start);
    Memo2->horizontalScrollBar()->setValue(0);
    // row is the next free row and started at 1: after three matches it is 4, which gives 3.
    const int encontradas = row - 1;
    if (encontradas >= 1) {
        Hablar(QStringLiteral("Encontradas ") + QString::number(encontradas) + QStringLiteral(" tareas"), QString());
    } else {
        anima(QStringLiteral("Decline"));
        Hablar(QStringLiteral("No he encontrado ninguna"), QString());
    }
}
