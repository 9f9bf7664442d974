// The task views: the task grid, the day memo and the list titles.
#include "app/mainwindow.h"

#include "platform/clock.h"
#include "platform/datetime.h"
#include "platform/grid.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <optional>

namespace {
constexpr int kAltoFila = 20;
constexpr int kAnchoFecha = 54;
constexpr int kAnchoHora = 45;
} // namespace

QString TForm1::tituloLista(const QDate &x) const
{
    switch (modo) {
    case modolista::todas:
        return QStringLiteral("Todas las Tareas");
    case modolista::deldia:
        return QStringLiteral("Tareas para el ") + platform::dateToStr(x);
    case modolista::pendientes:
        return QStringLiteral("Tareas pendientes hasta el ") + platform::dateToStr(x);
    case modolista::terminadas:
        return QStringLiteral("Tareas Termindadas");
    case modolista::pasadas:
        return QStringLiteral("Tareas Pasadas");
    case modolista::semana:
        return QStringLiteral("Esta semana");
    }
    return {};
}

int TForm1::lista(const QDate &x)
{
    using agenda::kMarca;
    Memo2->clear();
    m_lineasMemo.clear();
    Label12->setText(tituloLista(x));
    Label11->setText(Label12->text());
    // The rows are filled anew: no row stays highlighted for a task it no longer shows.
    Stringgrid2->forgetCurrentRow();
    Stringgrid2->setRowTotal(2);
    Stringgrid2->setDefaultRowHeight(kAltoFila);
    Stringgrid2->clearRow(1);

    // The memo gets its lines in one go once the list is done or stopped: line by line it lays
    // out and scrolls at every one. It ends scrolled to its last line, as line by line did.
    struct MemoEnLote
    {
        TForm1 &form;
        explicit MemoEnLote(TForm1 &f) : form(f) { form.m_memoEnLote = true; }
        ~MemoEnLote()
        {
            form.m_memoEnLote = false;
            if (form.m_lineasMemo.isEmpty())
                return;
            form.Memo2->setPlainText(form.m_lineasMemo.join(QLatin1Char('\n')));
            QScrollBar *bar = form.Memo2->verticalScrollBar();
            bar->setValue(bar->maximum());
        }
    } memo(*this);
    // Today is read once for the whole list: the two-digit years and the week hang on it.
    const QDate hoy = platform::Clock::today();
    const int anio = hoy.year();
    const QDate primero = primerDiaSemana(hoy);
    std::optional<QDate> hasta;
    auto hastaDia = [&] { // x by its date text, once a pending task needs it
        if (!hasta)
            hasta = platform::strToDate(platform::dateToStr(x), anio);
        return *hasta;
    };
    int rows = 0;
    for (int i = 1; i <= numtareas; ++i) {
        const agenda::Taviso &t = tabla.tareas[i];
        bool listed = false;
        switch (modo) {
        case modolista::todas:
            listed = true;
            break;
        case modolista::deldia:
            listed = t.Terminada != kMarca && agenda::tocaenfecha(t, x, anio);
            break;
        case modolista::pendientes:
            listed = t.Fecha.isEmpty()
                || (platform::strToDate(t.Fecha, anio) <= hastaDia() && t.Terminada != kMarca
                    && (t.Periodicidad == QLatin1String("E") || t.Periodicidad.isEmpty()));
            break;
        case modolista::terminadas:
            listed = t.Terminada == kMarca;
            break;
        case modolista::pasadas:
            listed = t.Terminada != kMarca && platform::strToDate(t.Fecha, anio) < x;
            break;
        case modolista::semana:
            if (t.Terminada != kMarca) {
                for (int d = 0; d < 7; ++d) {
                    if (agenda::tocaenfecha(t, primero.addDays(d), anio))
                        guardapunte(i, ++rows);
                }
            }
            continue;
        }
        if (listed) {
            guardapunte(i, ++rows);
            tareaactual = i;
        }
    }
    // A line wider than the memo must not leave the view scrolled to its end, cutting the others.
    Memo2->moveCursor(QTextCursor::Start);
    Memo2->horizontalScrollBar()->setValue(0);
    // The designed widths are kept as the least; a wider date or time still shows whole.
    Stringgrid2->fitColumn(2, kAnchoFecha);
    Stringgrid2->fitColumn(3, kAnchoHora);
    tareaactual = rows;
    m_tareaElegida = false;
    m_nuevaAbierta = false;
    activar(false);
    GuardarDatos(fichdatos);
    return rows;
}

QDate TForm1::primerDiaSemana(const QDate &t)
{
    const int weekday = platform::dayOfWeek(t); // 1 = Sunday
    return weekday == 1 ? t.addDays(-6) : t.addDays(-weekday + 2);
}

void TForm1::guardapunte(int i, int row)
{
    const agenda::Taviso &t = tabla.tareas[i];
    Stringgrid2->setRowTotal(row + 1);
    Stringgrid2->setCell(0, row, QString::number(i));
    const QString *cells[6] = {&t.Tarea, &t.Fecha, &t.Hora, &t.Avisar, &t.Terminada, &t.Periodicidad};
    for (int c = 0; c < 6; ++c)
        Stringgrid2->setCell(c + 1, row, *cells[c]);
    QString line = t.Tarea;
    if (modo == modolista::deldia && t.Avisar == agenda::kMarca)
        line += QStringLiteral(" a las ") + t.Hora;
    m_lineasMemo.append(line);
    if (!m_memoEnLote)
        Memo2->appendPlainText(line);
}

QString TForm1::lineaMemo(int k) const
{
    return k >= 0 && k < m_lineasMemo.size() ? m_lineasMemo.at(k) : QString();
}

void TForm1::Button16Click()
{
    modo = modolista::todas;
    lista(platform::Clock::today());
}

void TForm1::Button42Click()
{
    modo = modolista::pasadas;
    lista(platform::Clock::today());
}

void TForm1::Button46Click()
{
    modo = modolista::terminadas;
    lista(platform::Clock::today());
}

void TForm1::Button48Click()
{
    modo = modolista::semana;
    lista(platform::Clock::today());
}
