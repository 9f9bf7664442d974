// Mail check speed: the assistant's check of an account with 1,000 messages against Python's
// poplib doing STAT and TOP n 0 for each message, on the same private dovecot, with the mail
// page hidden and shown; also the longest time the window went without handling its events
// during the check. Run by hand (see README.md).

#include "app/mainwindow.h"
#include "app/runtime.h"
#include "platform/agent/agent.h"
#include "platform/folders.h"
#include "platform/grid.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <chrono>
#include <cstdio>

using SteadyClock = std::chrono::steady_clock;

namespace {
// Also the count that the Python scripts and the assistant's list must arrive at; any other count
// ends the run.
constexpr int kMessages = 1000;
// Used by the Python scripts as well as by checkMs, so both sides are the best of equally many
// tries.
constexpr int kRounds = 5;
// How many times faster than poplib the check has to be, for the whole session and again per
// message.
constexpr double kGoalRatio = 5.0;
constexpr double kGoalStallMs = 50.0;

double msSince(SteadyClock::time_point from)
{
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - from).count();
}

// A thousand messages of the kind a mailbox holds: encoded subjects, named senders, a date.
void writeMailbox(const QString &folder)
{
    QDir().mkpath(folder);
    for (int k = 1; k <= kMessages; ++k) {
        // Four digits with leading zeros, 0001.eml to 1000.eml, so that sorting by name is sorting
        // by number.
        QFile f(QStringLiteral("%1/%2.eml").arg(folder).arg(k, 4, 10, QLatin1Char('0')));
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write the mailbox");
        // The first arg() fills every %1 with the message number, the second fills %2 with a
        // minute kept within 00 to 59: message 125 is dated 08:05. The text is written as UTF-8
        // because the headers declare that charset with 8-bit transfer.
        f.write(QStringLiteral("Return-Path: <remite%1@example.org>\n"
                               "Received: from mail.example.org by pop.example.org; Fri, 08 Mar 2024 08:00:00 +0000\n"
                               "From: =?UTF-8?Q?Mar=C3=ADa_N=C3=BA=C3=B1ez?= <remite%1@example.org>\n"
                               "To: mil@example.org\n"
                               "Subject: =?UTF-8?Q?Reuni=C3=B3n_n=C3=BAmero_%1?=\n"
                               "Date: Fri, 08 Mar 2024 08:%2:00 +0000\n"
                               "Message-ID: <%1.velastrin@example.org>\n"
                               "MIME-Version: 1.0\n"
                               "Content-Type: text/plain; charset=UTF-8\n"
                               "Content-Transfer-Encoding: 8bit\n"
                               "\n"
                               "Hola, este es el mensaje %1.\n"
                               "Nos vemos mañana a las diez.\n"
                               "Un saludo.\n")
                    .arg(k)
                    .arg(k % 60, 2, 10, QLatin1Char('0'))
                    .toUtf8());
    }
}

// An unreadable file gives an empty string, which main takes to mean that no server came up.
// Trimming removes the line end the file may carry.
QString readState(const QString &state, const char *name)
{
    QFile f(state + QLatin1Char('/') + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed() : QString();
}

// Runs a Python script that prints the number of messages it saw and its best time in ms.
double pythonMs(const QString &script, int messages)
{
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script});
    // The five minutes cover all the rounds of a script. A failure ends the whole run, since
    // without this figure there is nothing to compare with.
    if (!python.waitForFinished(300000) || python.exitCode() != 0)
        qFatal("python3 failed: %s", python.readAllStandardError().constData());
    const QStringList out = QString::fromLatin1(python.readAllStandardOutput()).split(QLatin1Char(' '));
    // Output such as "1000 8123.4" is split into count and time. The count is checked because a
    // session that saw fewer messages would give too good a time.
    if (out.value(0).toInt() != messages)
        qFatal("python3 saw %s messages", qPrintable(out.value(0)));
    return out.value(1).toDouble();
}

// poplib's best time over the rounds, in ms, for login, STAT, TOP n 0 of each message, QUIT.
double poplibMs(const QString &server, const QString &user, int messages)
{
    // The server comes as host:port. The first arg() puts the rounds into %1, then the call with
    // three arguments fills %2 to %4 in one go; the password is always secreto- followed by the
    // user.
    const QString host = server.section(QLatin1Char(':'), 0, 0), port = server.section(QLatin1Char(':'), 1, 1);
    return pythonMs(QStringLiteral("import poplib, time\n"
                                   "best = 1e9\n"
                                   "for _ in range(%1):\n"
                                   "    t = time.perf_counter()\n"
                                   "    p = poplib.POP3('%2', %3)\n"
                                   "    p.user('%4'); p.pass_('secreto-%4')\n"
                                   "    n = p.stat()[0]\n"
                                   "    for k in range(1, n + 1):\n"
                                   "        p.top(k, 0)\n"
                                   "    p.quit()\n"
                                   "    best = min(best, time.perf_counter() - t)\n"
                                   "print(n, best * 1000)\n")
                        .arg(kRounds)
                        .arg(host, port, user),
                    messages);
}

// What the server alone costs for the check's commands: a bare socket that logs in as poplib
// does, sends every TOP k 0 and LIST k at once and reads the replies up to their ends without
// looking at them. No client of this server can be faster; it tells the server's share.
double serverMs(const QString &server, const QString &user, int messages)
{
    // Sending everything at once saves waiting for a reply after each command. For every message
    // the script then reads the status line of TOP, the lines up to the single dot, and the one
    // line that LIST answers. The %d in it belong to Python: arg() replaces only a percent sign
    // followed by a digit.
    const QString host = server.section(QLatin1Char(':'), 0, 0), port = server.section(QLatin1Char(':'), 1, 1);
    return pythonMs(QStringLiteral("import socket, time\n"
                                   "best = 1e9\n"
                                   "for _ in range(%1):\n"
                                   "    t = time.perf_counter()\n"
                                   "    s = socket.create_connection(('%2', %3))\n"
                                   "    s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)\n"
                                   "    f = s.makefile('rb')\n"
                                   "    def command(c):\n"
                                   "        s.sendall(c + b'\\r\\n'); return f.readline()\n"
                                   "    f.readline()\n"
                                   "    command(b'USER %4'); command(b'PASS secreto-%4')\n"
                                   "    n = int(command(b'STAT').split()[1])\n"
                                   "    ks = range(1, n + 1)\n"
                                   "    s.sendall(b''.join(b'TOP %d 0\\r\\nLIST %d\\r\\n' % (k, k) for k in ks))\n"
                                   "    for k in range(n):\n"
                                   "        f.readline()\n"
                                   "        while f.readline() != b'.\\r\\n': pass\n"
                                   "        f.readline()\n"
                                   "    command(b'QUIT'); s.close()\n"
                                   "    best = min(best, time.perf_counter() - t)\n"
                                   "print(n, best * 1000)\n")
                        .arg(kRounds)
                        .arg(host, port, user),
                    messages);
}

// The starting values give way to the first real measurement: any time is below 1e9 and any gap is
// above 0.
struct Check
{
    double bestMs = 1e9;
    double worstStallMs = 0;
};

// The check of all accounts as "Mirar si hay correo de todas las cuentas" runs it, best of the
// rounds; the window's longest gap between two turns of its event loop, worst of the rounds.
Check checkMs(TForm1 &form, int messages)
{
    Check c;
    for (int round = 0; round < kRounds; ++round) {
        SteadyClock::time_point last = SteadyClock::now();
        double stall = 0;
        // The timer can fire only when the event loop turns, so the time between two beats shows
        // how long the window was kept busy. Beats at 0, 1, 2 and 40 ms make a stall of 38.
        QTimer beat;
        QObject::connect(&beat, &QTimer::timeout, [&] {
            stall = std::max(stall, msSince(last));
            last = SteadyClock::now();
        });
        beat.start(1);
        // Clears what the previous round or the caller left pending, so it is not charged to this
        // check. last is then set again, to keep that work out of the first gap too.
        QCoreApplication::processEvents();
        last = SteadyClock::now();
        const auto start = SteadyClock::now();
        form.Button8Click();
        QCoreApplication::processEvents(); // the list as it is left, painted
        c.bestMs = std::min(c.bestMs, msSince(start));
        // The stretch from the last beat to the end is seen by no later beat. If the loop never
        // turned during the check, this is the whole of it.
        stall = std::max(stall, msSince(last));
        c.worstStallMs = std::max(c.worstStallMs, stall);
        // A check that failed early would look very fast, so a list of the wrong length ends the
        // run instead of becoming the best time.
        if (form.lvHeaders->topLevelItemCount() != messages)
            qFatal("the check listed %d messages", form.lvHeaders->topLevelItemCount());
    }
    return c;
}
} // namespace

int main(int argc, char **argv)
{
    // Offscreen is used only when there is no display and no platform was chosen; on a desktop the
    // painting measured is the real one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Declared first, hence removed last, after the form and the application that use files in it.
    QTemporaryDir work;
    // Comes before prepareRuntime and the application object, so that settings looked up through
    // this variable are found in the temporary folder and not in the user's own.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(work.filePath(QStringLiteral("config"))));
    prepareRuntime();
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);

    // A dovecot of its own with one mailbox of 1,000 messages, in plain text as poplib speaks.
    writeMailbox(work.filePath(QStringLiteral("messages/mil")));
    QDir().mkpath(work.filePath(QStringLiteral("messages/vacio"))); // what a session costs without messages
    const QString state = work.filePath(QStringLiteral("state"));
    const QString scripts = QStringLiteral(VELASTRIN_SOURCE_DIR "/tests/mail/");
    QProcess start;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELASTRIN_POP3_TLS"), QStringLiteral("no"));
    start.setProcessEnvironment(env);
    start.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    start.start(scripts + QStringLiteral("start-pop3-server.sh"), {state, work.filePath(QStringLiteral("messages"))});
    // Success is judged by the address the script leaves in the state folder, not by its exit
    // code.
    start.waitForFinished(120000);
    const QString server = readState(state, "server");
    if (server.isEmpty()) {
        std::fprintf(stderr, "bench_mailcheck: no dovecot (is dovecot-pop3d installed?)\n");
        return 1;
    }
    // The server goes on running after the start script has ended, so leaving main would not stop
    // it; the stop script finds it through the same state folder.
    auto stop = [&] { QProcess::execute(scripts + QStringLiteral("stop-pop3-server.sh"), {state}); };

    const QString folder = work.filePath(QStringLiteral("programa"));
    QDir().mkpath(folder);
    // The folder and the accounts file have to be in place before FormCreate runs.
    platform::setProgramFolder(folder);
    QFile accounts(platform::programFile(QStringLiteral("cuentas.cfg")));
    if (!accounts.open(QIODevice::WriteOnly))
        qFatal("cannot write the accounts file");
    // One account in four lines: its name, the server, the user and the password.
    accounts.write(QStringLiteral("Mil\r\n%1\r\nmil\r\nsecreto-mil\r\n").arg(server).toLatin1());
    // Closing writes out what is still buffered, before the form comes to read the file.
    accounts.close();

    // The reference figures are taken before the form exists, so that nothing it does competes
    // with the scripts for the processor or the server.
    const double python = poplibMs(server, QStringLiteral("mil"), kMessages);
    const double pythonEmpty = poplibMs(server, QStringLiteral("vacio"), 0);
    const double alone = serverMs(server, QStringLiteral("mil"), kMessages);
    const double aloneEmpty = serverMs(server, QStringLiteral("vacio"), 0);

    TForm1 form;
    form.Agent1->setInstant(true);
    form.FormCreate();
    // Points the account in row 1 at another mailbox by changing its user and password cells. The
    // password follows the same pattern as in the scripts.
    auto account = [&](const char *user) {
        form.stringgrid3->setCell(3, 1, QLatin1String(user));
        form.stringgrid3->setCell(4, 1, QStringLiteral("secreto-") + QLatin1String(user));
    };
    form.oculta();
    QCoreApplication::processEvents();
    // The first check uses the account as the file gave it, so account() is not needed before it.
    // Afterwards the user is switched for each measurement, and checkMs would stop the run at the
    // wrong count if a switch were left out.
    const Check hidden = checkMs(form, kMessages);
    account("vacio");
    const Check hiddenEmpty = checkMs(form, 0);
    // Back to the full mailbox before the page is shown.
    account("mil");
    form.show();
    form.PageControl1->setCurrentIndex(3); // "Correo"
    QCoreApplication::processEvents();
    const Check shown = checkMs(form, kMessages);
    account("vacio");
    const Check shownEmpty = checkMs(form, 0);
    // All measuring is done by now; what follows only works with the figures.
    stop();

    std::printf("%d messages, best of %d rounds; a whole session (login to QUIT), then per message with the cost "
                "of a session without messages taken off\n",
                kMessages, kRounds);
    // The cost per message leaves out login and QUIT: 2100 ms with 1,000 messages and 100 ms with
    // none make 2 ms each.
    std::printf("poplib STAT + TOP n 0:   %7.1f ms, %.3f ms per message; without messages %.1f ms\n", python,
                (python - pythonEmpty) / kMessages, pythonEmpty);
    // poplib's time divided by the server's own is the highest ratio any client could reach here,
    // which tells whether the goal is within reach at all.
    std::printf("server alone:            %7.1f ms, %.3f ms per message; without messages %.1f ms (at best %.1fx "
                "poplib, %.1fx per message)\n",
                alone, (alone - aloneEmpty) / kMessages, aloneEmpty, python / alone,
                (python - pythonEmpty) / (alone - aloneEmpty));
    const struct
    {
        const char *what;
        Check c;
        Check empty;
    } rows[] = {{"page hidden", hidden, hiddenEmpty}, {"page shown", shown, shownEmpty}};
    bool wholeMet = true, perMessageMet = true;
    for (const auto &r : rows) {
        // Above 1 means faster than poplib: 2000 ms against 250 ms is 8x, which meets the goal of
        // 5x.
        const double ratio = python / r.c.bestMs;
        const double perMessage = (r.c.bestMs - r.empty.bestMs) / kMessages;
        // Both sides have their empty session taken off first. If poplib needs 2 ms per message
        // and the check goes from 40 ms empty to 340 ms full, that is 0.3 ms each and 6.7x.
        const double ratioPerMessage = (python - pythonEmpty) / kMessages / perMessage;
        // The longer stall of the full and the empty check counts, and it enters both goals below.
        const double stall = std::max(r.c.worstStallMs, r.empty.worstStallMs);
        std::printf("check, %-12s     %7.1f ms, %.1fx poplib; %.3f ms per message, %.1fx poplib (goal %.0fx); "
                    "without messages %.1f ms; longest stall %.1f ms (goal %.0f ms)\n",
                    r.what, r.c.bestMs, ratio, perMessage, ratioPerMessage, kGoalRatio, r.empty.bestMs, stall,
                    kGoalStallMs);
        // The page hidden and the page shown must both pass, in speed and in stall, for a goal to
        // be met.
        wholeMet = wholeMet && ratio >= kGoalRatio && stall <= kGoalStallMs;
        perMessageMet = perMessageMet && ratioPerMessage >= kGoalRatio && stall <= kGoalStallMs;
    }
    std::printf("goals: whole session %s; per message %s\n", wholeMet ? "met" : "NOT met",
                perMessageMet ? "met" : "NOT met");
    // The exit code says that the measuring was carried out, not that the goals were met; those
    // are read from the lines above.
    return 0;
}
