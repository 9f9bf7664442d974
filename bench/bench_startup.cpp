// bench_startup [ROUNDS] [REST_SECONDS]: the assistant's start-up to the tray, its resting memory and
// its idle CPU, on a private X server with a tray host, beside a bare Qt tray program started the
// same way in the same run. See bench/README.md.
#include "taskfixture.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The goals only pick the word "ok" or "MISSED" in the report; a missed goal does not change the
// exit status.
constexpr double kGoalStartMs = 150;
constexpr double kGoalRatio = 4;
constexpr double kGoalRssMb = 60;
constexpr int kDockTimeoutMs = 20000;

[[noreturn]] void die(const std::string &what)
{
    std::fprintf(stderr, "bench_startup: %s\n", what.c_str());
    std::exit(1);
}

// Starts argv[0], looked up in PATH, with env added to the inherited environment, and returns at
// once. A program that cannot be executed exits with 127 in the child, so the caller notices it
// only by what then fails to happen, such as an icon that never docks.
pid_t spawn(const std::vector<std::string> &argv, const std::vector<std::string> &env, int keepFd = -1)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        die("fork failed");
    if (pid == 0) {
        // putenv keeps the pointer instead of copying the text; the strings stay alive in the
        // child's memory until exec replaces it.
        for (const std::string &e : env)
            ::putenv(const_cast<char *>(e.c_str()));
        const int devnull = ::open("/dev/null", O_RDWR);
        ::dup2(devnull, 0);
        ::dup2(devnull, 1);
        ::dup2(devnull, 2);
        // The child must not inherit the bench's X connection or spare pipe ends. keepFd is the
        // one exception, used for the pipe Xvfb writes its display number to.
        for (int fd = 3; fd < 256; ++fd) {
            if (fd != keepFd)
                ::close(fd);
        }
        // execvp takes an array of pointers ended by a null one; these point into argv's own
        // strings.
        std::vector<char *> args;
        for (const std::string &a : argv)
            args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    return pid;
}

// SIGKILL cannot be caught, and waitpid then reaps the process, so it is gone before the next
// measurement begins.
void stop(pid_t pid)
{
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// A private X server: the display number comes back through a pipe once it accepts clients.
struct XServer
{
    // Stays -1 until start() has run. The destructor tests it because kill with pid -1 would
    // signal every process the user may signal.
    pid_t pid = -1;
    std::string display;

    void start()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            die("pipe failed");
        // With -displayfd the server chooses a free display itself and writes its number, followed
        // by a newline, to that descriptor.
        pid = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                    {}, fds[1]);
        ::close(fds[1]);
        // The parent has closed its own write end, so if Xvfb exits early the read ends instead of
        // blocking. Reading "99" and a newline gives the display ":99".
        std::string number;
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (number.empty())
            die("Xvfb did not start (is the package xvfb installed?)");
        display = ":" + number;
    }
    ~XServer()
    {
        if (pid > 0)
            stop(pid);
    }
};

class Display
{
public:
    explicit Display(const std::string &name)
    {
        m_conn = xcb_connect(name.c_str(), nullptr);
        if (xcb_connection_has_error(m_conn))
            die("cannot open the display " + name);
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        // SubstructureNotify on the root is what delivers the reparent events of its children;
        // waitForDock depends on it. The flush sends the request now, as xcb otherwise keeps it in
        // its buffer.
        xcb_change_window_attributes(m_conn, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_conn);
    }
    ~Display() { xcb_disconnect(m_conn); }

    // A tray host announces itself by owning this selection for screen 0, so an owner means that
    // icons can dock.
    bool trayOwned()
    {
        const char name[] = "_NET_SYSTEM_TRAY_S0";
        // The 0 asks the server to create the atom if it does not exist yet, so the question also
        // works before the host is up. The length leaves out the terminating zero.
        xcb_intern_atom_reply_t *atom =
            xcb_intern_atom_reply(m_conn, xcb_intern_atom(m_conn, 0, sizeof name - 1, name), nullptr);
        if (!atom)
            return false;
        xcb_get_selection_owner_reply_t *owner =
            xcb_get_selection_owner_reply(m_conn, xcb_get_selection_owner(m_conn, atom->atom), nullptr);
        const bool owned = owner && owner->owner != XCB_NONE;
        std::free(owner);
        std::free(atom);
        return owned;
    }

    // Throws away queued events, so that a reparent left from an earlier program is not taken for
    // the next one's docking.
    void drain()
    {
        while (xcb_generic_event_t *e = xcb_poll_for_event(m_conn))
            std::free(e);
    }

    // Waits for a window to leave the root for another parent: with no window manager on the
    // private server, only the tray host reparents, and it does so when an icon docks.
    std::optional<Clock::time_point> waitForDock(int timeoutMs)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            while (xcb_generic_event_t *e = xcb_poll_for_event(m_conn)) {
                // The top bit of the type marks events sent by another client, so it is masked off
                // before comparing. A window handed back to the root is no docking, hence the test
                // of the parent.
                const bool docked = (e->response_type & 0x7f) == XCB_REPARENT_NOTIFY
                                    && reinterpret_cast<xcb_reparent_notify_event_t *>(e)->parent != m_root;
                std::free(e);
                if (docked)
                    return Clock::now();
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return std::nullopt;
            // Poll sees only the socket, not events xcb has already queued, which is why the queue
            // is emptied first. Each wait is cut to 100 ms, after which the queue and the deadline
            // are checked again.
            pollfd p{xcb_get_file_descriptor(m_conn), POLLIN, 0};
            ::poll(&p, 1, int(std::min<long long>(left, 100)));
        }
    }

private:
    xcb_connection_t *m_conn;
    xcb_window_t m_root;
};

// Sorts its own copy, so the caller's samples keep their order. The list must not be empty. For 3,
// 1, 10, 2 the middle pair is 2 and 3, giving 2.5.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Resident memory in kB as the kernel reports it, or -1 when the process has no such line to read.
long rssKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    }
    return -1;
}

// User and system time of the process, in clock ticks.
long long cpuTicks(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The program name stands in parentheses and may itself hold spaces or parentheses, so the
    // fields are counted from the last one.
    const size_t close = all.rfind(')');
    if (close == std::string::npos)
        return -1;
    // Skipping the parenthesis and the space makes the first word read field 3, so k below matches
    // the kernel's own numbering: 14 is user time, 15 system time.
    std::istringstream rest(all.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int k = 3; k <= 15 && rest >> field; ++k) {
        if (k == 14)
            utime = std::atoll(field.c_str());
        if (k == 15)
            stime = std::atoll(field.c_str());
    }
    return utime + stime;
}

struct Program
{
    std::string label;
    std::vector<std::string> argv;
    std::vector<double> ms;
};

} // namespace

int main(int argc, char *argv[])
{
    // With 0 rounds only the uncounted warm-up runs and no start-up table is printed; 0 rest
    // seconds skips the resting part. Text that is not a number counts as 0.
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 10;
    const int restSeconds = argc > 2 ? std::atoi(argv[2]) : 60;
    const fs::path here = fs::canonical("/proc/self/exe").parent_path();

    // Each assistant gets its own program folder: a copy of the program beside its task file.
    char tmpl[] = "/tmp/velastrin-bench-XXXXXX";
    // mkdtemp writes the final name over the X's, so tmpl has to be a writable array.
    if (!::mkdtemp(tmpl))
        die("no temporary folder");
    const fs::path work(tmpl);
    const fs::path runtime = work / "runtime";
    fs::create_directories(runtime);
    // A runtime folder has to be accessible to its owner alone, whatever the umask left.
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    auto folder = [&](const std::string &name, int tasks) {
        const fs::path dir = work / name;
        fs::create_directories(dir);
        fs::copy_file(here / "velastrin", dir / "velastrin");
        if (tasks > 0) {
            std::ofstream(dir / "velastrin.dat", std::ios::binary) << bench::taskFile(tasks);
        }
        return (dir / "velastrin").string();
    };
    // The order matters: the report below takes index 0 as the bare program, 1 as 300 tasks and 2
    // as no tasks.
    std::vector<Program> programs = {
        {"bare Qt tray program", {(here / "bench_bare_tray").string()}, {}},
        {"assistant, 300 tasks", {folder("tareas300", 300)}, {}},
        {"assistant, no tasks", {folder("sintareas", 0)}, {}},
    };

    XServer x;
    x.start();
    const std::vector<std::string> env = {"DISPLAY=" + x.display, "XDG_RUNTIME_DIR=" + runtime.string(),
                                          "QT_QPA_PLATFORM=xcb", "HOME=" + work.string()};
    // Declared after the server, so it is destroyed first and disconnects while the server is
    // still running.
    Display display(x.display);
    const pid_t tray = spawn({"trayer", "--expand", "true", "--widthtype", "request"}, env);
    // Looks every 10 ms and gives up after about five seconds.
    for (int k = 0; !display.trayOwned(); ++k) {
        if (k > 500)
            die("no tray host (is the package trayer installed?)");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    // The first round warms the caches and is not counted.
    for (int round = 0; round <= rounds; ++round) {
        // The programs take turns within a round, so a slow spell of the machine does not fall on
        // one program's samples alone.
        for (Program &p : programs) {
            display.drain();
            const auto t0 = Clock::now();
            const pid_t pid = spawn(p.argv, env);
            const auto docked = display.waitForDock(kDockTimeoutMs);
            // Killed before the result is checked, so a failed docking does not leave it running.
            stop(pid);
            if (!docked)
                die(p.label + ": no tray icon docked");
            if (round > 0)
                p.ms.push_back(std::chrono::duration<double, std::milli>(*docked - t0).count());
            // Leaves time for the dead program's window to go, so its events are there for the
            // next drain to discard.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }

    if (rounds > 0) {
        std::printf("Start-up to the tray icon, warm, median of %d runs:\n", rounds);
        for (const Program &p : programs)
            std::printf("  %-24s %7.1f ms\n", p.label.c_str(), median(p.ms));
        const double bare = median(programs[0].ms);
        const double full = median(programs[1].ms);
        std::printf("  300 tasks: %.1f ms (goal <= %.0f ms) %s\n", full, kGoalStartMs, full <= kGoalStartMs ? "ok" : "MISSED");
        // A median of 120 ms against 40 ms for the bare program prints 3.0x, within the goal of 4.
        std::printf("  300 tasks / bare: %.1fx (goal <= %.0fx) %s\n", full / bare, kGoalRatio,
                    full / bare <= kGoalRatio ? "ok" : "MISSED");
    }

    // Both assistants rest side by side. With 300 tasks the character is often still reading
    // the day's tasks aloud a minute after the start, so idle CPU is read on the one without.
    if (restSeconds > 0) {
        struct Resting
        {
            Program *program;
            pid_t pid = -1;
            long long ticks = 0;
            double cpu = 0;
            long rss = 0;
        };
        Resting resting[2] = {{&programs[1]}, {&programs[2]}};
        display.drain();
        // Both rest times count from before the first start; the second assistant starts once the
        // first has docked, so it has rested slightly less.
        const auto t0 = Clock::now();
        for (Resting &r : resting) {
            r.pid = spawn(r.program->argv, env);
            if (!display.waitForDock(kDockTimeoutMs))
                die("no tray icon docked");
        }
        // CPU is read over the second half only, which keeps start-up work out: with 60 seconds,
        // from 30 to 60.
        const int half = restSeconds / 2;
        std::this_thread::sleep_until(t0 + std::chrono::seconds(half));
        for (Resting &r : resting)
            r.ticks = cpuTicks(r.pid);
        const auto c0 = Clock::now();
        std::this_thread::sleep_until(t0 + std::chrono::seconds(restSeconds));
        const double seconds = std::chrono::duration<double>(Clock::now() - c0).count();
        for (Resting &r : resting) {
            // Ticks over ticks per second give CPU seconds; over the elapsed time, the share of
            // one core. Six ticks at 100 per second during 30 s make 0.2 %.
            r.cpu = 100.0 * double(cpuTicks(r.pid) - r.ticks) / double(::sysconf(_SC_CLK_TCK)) / seconds;
            // Must be read before stop, since the process's /proc entry goes with it.
            r.rss = rssKb(r.pid);
            stop(r.pid);
        }
        std::printf("Resting %d s after start, under X, no page opened:\n", restSeconds);
        for (const Resting &r : resting) {
            const double mb = r.rss / 1024.0;
            std::printf("  %-24s RSS %6.1f MB (goal <= %.0f MB) %s; CPU from %d s to %d s %.2f %%\n",
                        r.program->label.c_str(), mb, kGoalRssMb, mb <= kGoalRssMb ? "ok" : "MISSED", half,
                        restSeconds, r.cpu);
        }
        std::printf("  idle CPU (no tasks): %.2f %% (goal: as before, about 0.1 %%)\n", resting[1].cpu);
    }

    stop(tray);
    // Only after the programs running from this folder have been stopped.
    fs::remove_all(work);
    return 0;
}
