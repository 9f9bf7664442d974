// bench_agenda [ROUNDS]: how long each handler of the agenda keeps the window thread busy with 300
// tasks, the clock running, the main window shown on the page the handler belongs to. Each figure
// is the handler and the painting it leaves behind, the worst of the rounds. See bench/README.md.
#include "taskfixture.h"

#include "app/mainwindow.h"
#include "platform/calendar/yearplanner.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/ui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Each handler's slowest round is held against this, so a single slow round misses the goal;
// exactly 50 ms still passes. The start-up figure is printed without being judged.
constexpr double kGoalMs = 50;

// Message boxes would wait for a user: they are counted and closed at once.
class SilentUi : public platform::Ui
{
public:
    // Stderr keeps these lines out of the table on stdout.
    void showMessage(const QString &text) override { std::fprintf(stderr, "message: %s\n", qPrintable(text)); }
    // False with the text left as it was: the caller goes on as if the user had cancelled.
    bool inputQuery(const QString &, const QString &, QString &, int) override { return false; }
    QString openFile(const QString &) override { return {}; }
};

// Runs inside the timed span so that the painting is counted, and before it so that earlier work
// is not. Handling one event can post another, such as a layout that then asks for a paint, hence
// more than one pass.
void settle()
{
    for (int k = 0; k < 3; ++k) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Looks the widget up by object name and type at any depth. A missing one ends the program, so
// callers use the result unchecked.
template<typename T>
T *child(QWidget *form, const char *name)
{
    T *w = form->findChild<T *>(QLatin1String(name));
    if (!w) {
        std::fprintf(stderr, "bench_agenda: no %s\n", name);
        std::exit(1);
    }
    return w;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    QTemporaryDir dir;
    platform::setProgramFolder(dir.path());
    SilentUi ui;
    // ui is declared before the form and therefore outlives it.
    platform::Ui::install(&ui);
    const QString datos = dir.filePath(QStringLiteral("velastrin.dat"));
    const QByteArray fixture = QByteArray::fromStdString(bench::taskFile(300));
    auto writeFixture = [&] {
        QFile f(datos);
        // Truncating matters: a handler may have saved a longer file, whose end would otherwise
        // remain.
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(fixture);
    };
    writeFixture();

    TForm1 form;
    QElapsedTimer startTimer;
    startTimer.start();
    // Only this call is timed; the constructor, the first showing and its painting stay out of the
    // figure.
    form.FormCreate();
    const double createMs = startTimer.nsecsElapsed() / 1e6;
    form.muestra();
    settle();
    auto *pages = child<QTabWidget>(&form, "PageControl1");
    auto *planner = child<platform::calendar::YearPlanner>(&form, "YearPlanner1");

    // One table row: before prepares untimed, run is timed, and ms gains one figure per round. An
    // empty before is skipped.
    struct Handler
    {
        const char *name;
        int page;
        std::function<void()> run;
        std::function<void()> before = {};
        std::vector<double> ms = {};
    };
    // The handlers share one form and run in this order, so each finds what the previous ones
    // left. Those that need a given state set it up in before: the purges write and load the full
    // 300 tasks again.
    std::vector<Handler> handlers = {
        {"load (cargardatos)", 0, [&] { form.cargardatos(); }},
        {"list: all", 0, [&] { form.Button16Click(); }},
        {"list: this week", 0, [&] { form.Button48Click(); }},
        {"list: past", 0, [&] { form.Button42Click(); }},
        {"list: finished", 0, [&] { form.Button46Click(); }},
        {"list: pending (spoken)", 0, [&] { form.Button18Click(); }},
        {"list: today (spoken)", 0, [&] { form.Button28Click(); }},
        {"marks (marcacalendarios)", 1, [&] { form.marcacalendarios(); }},
        {"planner arrow: next year", 1, [&] { planner->nextYearButton()->click(); }},
        {"planner arrow: previous year", 1, [&] { planner->previousYearButton()->click(); }},
        {"filter box: Semanales", 2, [&] { child<QAbstractButton>(&form, "CheckBox18")->click(); }},
        {"editor: &OK on a task", 0,
         [&] { form.Button13Click(); },
         [&] {
             // The list has to be filled before a cell of it can be picked.
             form.Button16Click();
             form.Stringgrid2SelectCell(1, 150);
             form.Button12Click();
         }},
        {"purge: finished", 0, [&] { form.Button19Click(); }, [&] {
             writeFixture();
             form.cargardatos();
         }},
        {"purge: past", 0, [&] { form.Button20Click(); }, [&] {
             writeFixture();
             form.cargardatos();
         }},
        {"Guarda Config.", 6, [&] { form.Button44Click(); }},
    };

    for (int round = 0; round < rounds; ++round) {
        for (Handler &h : handlers) {
            if (h.before)
                h.before();
            // Changing the page costs painting of its own, so it is settled before the clock
            // starts.
            pages->setCurrentIndex(h.page);
            settle();
            QElapsedTimer t;
            t.start();
            h.run();
            settle();
            h.ms.push_back(t.nsecsElapsed() / 1e6);
        }
        // Undoes the purges and edits, so every round begins with the same tasks.
        writeFixture();
        form.cargardatos();
        settle();
    }

    std::printf("Window thread busy per handler, 300 tasks, real clock, worst of %d rounds (goal <= %.0f ms):\n",
                rounds, kGoalMs);
    std::printf("  %-30s %8.1f ms\n", "start-up sequence (FormCreate)", createMs);
    bool all = true;
    for (const Handler &h : handlers) {
        // Rounds of 12, 14 and 61 ms give 61, which is MISSED.
        const double worst = *std::max_element(h.ms.begin(), h.ms.end());
        all = all && worst <= kGoalMs;
        std::printf("  %-30s %8.1f ms %s\n", h.name, worst, worst <= kGoalMs ? "ok" : "MISSED");
    }
    std::printf("  every handler within the goal: %s\n", all ? "ok" : "MISSED");
    return 0;
}
