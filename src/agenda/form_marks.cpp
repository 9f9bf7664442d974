// The task marks of the month calendar, the calendar group and the year planner.
#include "app/mainwindow.h"

#include "agenda/marks.h"
#include "platform/calendar/plannercalendar.h"
#include "platform/calendar/plannercalendargroup.h"
#include "platform/calendar/yearplanner.h"
#include "platform/clock.h"
#include "platform/errors.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

using platform::calendar::NavButton;

namespace {
// Sets up the three calendars and redraws their task marks from the table. marcacalendarios clears
// everything, asks diasDeTarea for the days of each unfinished task in the planner's year and
// hands them to marcadia, which writes one day into the planner, the month calendar and the
// calendar group. A click on a filter box or a change of year runs it again. The two mark lists
// must stay in step, because a position found in one is used in the other. Picking a day in the
// month calendar or double-clicking the planner leads to dicetareas.
const QString kFechaVacia = QStringLiteral("01/01/2000");
const QColor kColorMarca(0, 255, 0);
// Each planner line ends with LF CR, the order the hints have always been written in.
const QString kFinLinea = QStringLiteral("\n\r");

const QStringList kMeses = {QStringLiteral("ene"), QStringLiteral("feb"), QStringLiteral("mar"), QStringLiteral("abr"),
                            QStringLiteral("may"), QStringLiteral("jun"), QStringLiteral("jul"), QStringLiteral("ago"),
                            QStringLiteral("sep"), QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dic")};

void marcasComunes(platform::calendar::MarkedCalendar *c)
{
    c->setEventMarkerColor(Qt::yellow);
    c->setEventMarkerShape(platform::calendar::MarkerShape::Circle);
    c->setEventHints(true);
    c->setEventDayColor(Qt::black);
    c->setMonthNames(kMeses);
}

// Makes one filter frame and gives its four boxes back through the array, in the order of the
// captions. The callers' names, the members they fill and the Filtros in marcacalendarios rely on
// that order: place 1 is Mensuales throughout. The page must not have a layout yet, as this
// installs one.
QGroupBox *mostrar(QWidget *page, const char *name, QCheckBox *(&boxes)[4], const char *const (&names)[4])
{
    static const char *const captions[4] = {"Eventuales", "Mensuales", "Anuales", "Semanales"};
    auto *g = new QGroupBox(QStringLiteral("Mostrar"), page);
    g->setObjectName(QLatin1String(name));
    auto *row = new QHBoxLayout(g);
    row->setContentsMargins(8, 2, 8, 2);
    for (int k = 0; k < 4; ++k) {
        boxes[k] = new QCheckBox(QLatin1String(captions[k]), g);
        boxes[k]->setObjectName(QLatin1String(names[k]));
        boxes[k]->setChecked(true);
        row->addWidget(boxes[k]);
    }
    row->addStretch(1);
    // The page's own layout, with the frame on top; buildCalendars later adds the calendar below
    // it.
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(g);
    return g;
}
} // namespace

// The month calendar stands in the left column and is made with it; this sets it up and makes the
// two pages of calendars with their "Mostrar" frames.
void TForm1::buildCalendars()
{
    marcasComunes(Pcalendar1);
    Pcalendar1->setWeekdayNames({QStringLiteral("Lun"), QStringLiteral("Mar"), QString::fromUtf8("Mié"),
                                 QStringLiteral("Jue"), QStringLiteral("Vie"), QString::fromUtf8("Sáb"),
                                 QStringLiteral("Dom")});
    Pcalendar1->setTodayText(QStringLiteral("Hoy"));
    Pcalendar1->setTodayFormat(QStringLiteral("DD/mm/YYYY"));
    Pcalendar1->setNavigationHint(NavButton::PreviousYear, QString::fromUtf8("Año anterior"));
    Pcalendar1->setNavigationHint(NavButton::PreviousMonth, QStringLiteral("Mes anterior"));
    Pcalendar1->setNavigationHint(NavButton::NextMonth, QStringLiteral("Siguente Mes"));
    Pcalendar1->setNavigationHint(NavButton::NextYear, QString::fromUtf8("Siguente Año"));
    // Qt does not support exceptions that leave a slot, so the handlers here run inside
    // ErrorReport::guard. The date is captured by copy for the inner call.
    connect(Pcalendar1, &platform::calendar::MarkedCalendar::daySelected, this, [this](const QDate &d) {
        platform::ErrorReport::guard([this, d] { Pcalendar1DaySelect(d); });
    });

    QCheckBox *anuario[4];
    GroupBox2 = mostrar(pages[1], "GroupBox2", anuario, {"CheckBox11", "CheckBox13", "CheckBox14", "CheckBox15"});
    // Place by place these are Eventuales, Mensuales, Anuales and Semanales; the numbers in the
    // names skip 12.
    CheckBox11 = anuario[0], CheckBox13 = anuario[1], CheckBox14 = anuario[2], CheckBox15 = anuario[3];
    YearPlanner1 = new platform::calendar::YearPlanner(pages[1]);
    YearPlanner1->setObjectName(QStringLiteral("YearPlanner1"));
    YearPlanner1->setCellHints(true);
    YearPlanner1->setHintDelay(10000);
    YearPlanner1->setSelectionColor(Qt::magenta);
    YearPlanner1->setTodayCircleColor(Qt::red);
    YearPlanner1->setTodayTextColor(QColor(0, 0, 128));
    // The cast holds because mostrar has just given this page a QVBoxLayout, so mostrar must come
    // first. Stretch 1 hands the planner the height the frame leaves.
    static_cast<QBoxLayout *>(pages[1]->layout())->addWidget(YearPlanner1, 1);
    connect(YearPlanner1, &platform::calendar::YearPlanner::yearChanged, this,
            [this] { platform::ErrorReport::guard([this] { YearPlanner1YearChanged(); }); });
    connect(YearPlanner1, &platform::calendar::YearPlanner::dblClick, this,
            [this](const platform::calendar::YearEvent &e) {
                platform::ErrorReport::guard([this, e] { YearPlanner1DblClick(e); });
            });

    QCheckBox *calendario[4];
    GroupBox3 = mostrar(pages[2], "GroupBox3", calendario, {"CheckBox6", "CheckBox16", "CheckBox17", "CheckBox18"});
    CheckBox6 = calendario[0], CheckBox16 = calendario[1], CheckBox17 = calendario[2], CheckBox18 = calendario[3];
    Pcalendarg1 = new platform::calendar::PlannerCalendarGroup(pages[2]);
    Pcalendarg1->setObjectName(QStringLiteral("Pcalendarg1"));
    marcasComunes(Pcalendarg1);
    Pcalendarg1->setWeekdayNames({QStringLiteral("L"), QStringLiteral("M"), QStringLiteral("X"), QStringLiteral("J"),
                                  QStringLiteral("V"), QStringLiteral("S"), QStringLiteral("D")});
    Pcalendarg1->setNavigationHint(NavButton::PreviousYear, QString::fromUtf8("Año Anterior"));
    Pcalendarg1->setNavigationHint(NavButton::PreviousMonth, QStringLiteral("Mes Anterior"));
    Pcalendarg1->setNavigationHint(NavButton::NextYear, QString::fromUtf8("Proximo Año"));
    Pcalendarg1->setNavigationHint(NavButton::NextMonth, QStringLiteral("Proximo Mes"));
    static_cast<QBoxLayout *>(pages[2]->layout())->addWidget(Pcalendarg1, 1);

    // Listens to clicked, not toggled: mostrartipos sets the twin box with setChecked, which emits
    // toggled but not clicked, so one click gives one redraw and no loop.
    for (QCheckBox *box :
         {CheckBox11, CheckBox13, CheckBox14, CheckBox15, CheckBox6, CheckBox16, CheckBox17, CheckBox18}) {
        connect(box, &QCheckBox::clicked, this,
                [this, box] { platform::ErrorReport::guard([this, box] { mostrartipos(box); }); });
    }
}

void TForm1::marcacalendarios()
{
    // All three are emptied together: marcadia appends to the hints it finds, so leftovers would
    // repeat each task's text, and the two mark lists would no longer match.
    Pcalendar1->clearMarks();
    Pcalendarg1->clearMarks();
    YearPlanner1->clearCells();

    const int year = YearPlanner1->year();
    const int anioActual = platform::Clock::today().year();
    // Read from the planner's boxes alone. The group's boxes count only because mostrartipos
    // copies them over first.
    const agenda::Filtros filtros{CheckBox11->isChecked(), CheckBox13->isChecked(), CheckBox14->isChecked(),
                                  CheckBox15->isChecked()};
    for (int i = 1; i <= numtareas; ++i) {
        agenda::Taviso &t = tabla.tareas[i];
        if (t.Terminada == agenda::kMarca)
            continue;
        // t refers to the table itself, so the substitute date stays in the task and is written
        // with the next save; it is not just for drawing.
        if (t.Fecha.isEmpty())
            t.Fecha = kFechaVacia;
        for (const auto &[month, day] : agenda::diasDeTarea(t, year, filtros, anioActual))
            marcadia(i, month, day);
    }
    Pcalendar1->update();
    Pcalendarg1->update();
}

void TForm1::marcadia(int i, int month, int day)
{
    // The days were chosen for the planner's year, so the calendar marks carry that year too: in
    // another year a weekly task's days would fall on other weekdays. A day the month lacks that
    // year (the 31st of a short month, 29 February of a common year) is marked nowhere.
    const QDate fecha(YearPlanner1->year(), month, day);
    if (!fecha.isValid())
        return;
    const QString &tarea = tabla.tareas[i].Tarea;

    platform::calendar::YearPlannerCell cell = YearPlanner1->cell(month, day);
    // Adds to the hint already there, so tasks A and B on one day give A, line end, B, line end.
    // The calendar marks below put the line end only between the texts.
    cell.setHint(cell.hint() + tarea + kFinLinea);
    cell.setColor(kColorMarca);
    cell.setOwnColor(true);

    // Searched in the month calendar only, and the position serves the group as well. That works
    // because both get the same marks in the same order and are cleared together; a mark added to
    // just one of them would send later hints to the wrong day.
    const int pos = Pcalendar1->findMark(fecha);
    if (pos < 0) {
        Pcalendar1->addMark(fecha, tarea);
        Pcalendarg1->addMark(fecha, tarea);
        return;
    }
    // The day already has a mark, so the task joins its hint instead of adding a second mark for
    // the same date.
    Pcalendar1->setMarkHint(pos, Pcalendar1->markHint(pos) + kFinLinea + tarea);
    Pcalendarg1->setMarkHint(pos, Pcalendarg1->markHint(pos) + kFinLinea + tarea);
}

void TForm1::mostrartipos(QObject *sender)
{
    // Each pair holds the planner's box and the group's box for the same kind of task.
    const std::pair<QCheckBox *, QCheckBox *> gemelos[4] = {
        {CheckBox11, CheckBox6}, {CheckBox13, CheckBox16}, {CheckBox14, CheckBox17}, {CheckBox15, CheckBox18}};
    // The clicked box is the source and its twin the copy: clearing CheckBox16 clears CheckBox13.
    // This has to precede the redraw, which reads the planner's boxes.
    for (const auto &[anuario, calendario] : gemelos) {
        if (sender == anuario)
            calendario->setChecked(anuario->isChecked());
        else if (sender == calendario)
            anuario->setChecked(calendario->isChecked());
    }
    marcacalendarios();
}

void TForm1::YearPlanner1YearChanged()
{
    // The marks were worked out for the year shown before, and a weekly task falls on other dates
    // in the new one, so they are all made again.
    marcacalendarios();
}

void TForm1::YearPlanner1DblClick(const platform::calendar::YearEvent &event)
{
    // Gives the double-clicked day the same list and speech as a day picked in the month calendar.
    dicetareas(event.StartDate);
}
