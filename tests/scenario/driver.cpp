// velastrin-scenario FOLDER SCRIPT: runs the real main window offscreen, with FOLDER as its
// program folder and a stopped clock, through the steps of SCRIPT, and prints what the user
// would see and hear. The step language is described in tests/scenario/README.md.
#include "fitcheck.h"

#include "agenda/alarmdialog.h"
#include "app/mainwindow.h"
#include "app/runtime.h"
#include "platform/agent/agent.h"
#include "platform/agent/character.h"
#include "platform/calendar/plannercalendar.h"
#include "platform/calendar/plannercalendargroup.h"
#include "platform/calendar/yearplanner.h"
#include "platform/calendar/datemarks.h"
#include "platform/agent/characterwindow.h"
#include "platform/browser/embeddedwb.h"
#include "platform/browser/ieaddress.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/grid.h"
#include "platform/ui.h"
#include "platform/widgetui.h"
#include "report/reportwindow.h"
#include "support/httpserver.h"
#include "web/addresses.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QScrollBar>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTableWidget>
#include <QThreadPool>
#include <QTimer>
#include <QtEndian>

#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace {

// Every failure of a script is thrown as this one type. main catches it around each step, prints
// the message with the script's line number and ends the run, so no step after a failed one is
// carried out.
struct ScriptError
{
    QString message;
};

// Does not return, and is marked so: functions with a result, such as find and findQualified, can
// end in it without a return, and code after a failed check can use the pointer it checked.
[[noreturn]] void fail(const QString &message)
{
    throw ScriptError{message};
}

// The address of the scenario's web server, which prints as SERVER.
QString g_servidor;

// The steps print through here, so the address of the server, whose port can differ from run to
// run, is replaced in one place. The test for an empty address is needed because QString::replace
// with an empty search text would put SERVER between all the characters.
void out(const QString &line)
{
    std::fputs((g_servidor.isEmpty() ? line : QString(line).replace(g_servidor, QStringLiteral("SERVER"))).toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
}

// \r \n \t \\ \xNN in script texts.
QByteArray unescapeBytes(const QString &text)
{
    // The work is done on UTF-8 bytes, so \xNN can also make bytes that are not valid text. A
    // backslash byte does not occur inside a longer UTF-8 sequence, so accented letters pass
    // through whole.
    const QByteArray in = text.toUtf8();
    QByteArray outBytes;
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in.at(i);
        // A backslash that is the last character has nothing to escape and is kept as it is.
        if (c != '\\' || i + 1 >= in.size()) {
            outBytes.append(c);
            continue;
        }
        const char e = in.at(++i);
        switch (e) {
        case 'r': outBytes.append('\r'); break;
        case 'n': outBytes.append('\n'); break;
        case 't': outBytes.append('\t'); break;
        case '\\': outBytes.append('\\'); break;
        case 'x': {
            bool ok = false;
            // For \x41, i stands on the x, so the two digits read are 41, which gives 65, the
            // letter A. The size test refuses a text that ends after one digit, which would
            // otherwise still be read as a number.
            const int v = in.mid(i + 1, 2).toInt(&ok, 16);
            if (!ok || i + 2 >= in.size())
                fail(QStringLiteral("bad \\x escape in: %1").arg(text));
            outBytes.append(char(v));
            // Leaves i on the second digit; the loop's own ++i then moves to the next character.
            i += 2;
            break;
        }
        default:
            // An escape that is not known keeps its backslash, so \d stays \d. A backslash before
            // r, n, t or x has to be doubled in the script to be kept.
            outBytes.append('\\');
            outBytes.append(e);
        }
    }
    return outBytes;
}

QString unescape(const QString &text)
{
    // The bytes are decoded only after all the escapes are done, so \xC3\xA9 becomes the one
    // letter é. Files take unescapeBytes directly and so keep bytes that are not valid UTF-8.
    return QString::fromUtf8(unescapeBytes(text));
}

// Control characters shown as escapes, so every printed item stays on one line.
QString shown(const QString &text)
{
    QString s;
    // Letters outside ASCII are left readable here, unlike in shownBytes. A control character gets
    // two hex digits: the character 7 prints as \x07.
    for (QChar c : text) {
        if (c == QLatin1Char('\r')) s += QStringLiteral("\\r");
        else if (c == QLatin1Char('\n')) s += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t')) s += QStringLiteral("\\t");
        else if (c.unicode() < 0x20) s += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else s += c;
    }
    return s;
}

// For file contents: anything outside printable ASCII is shown byte by byte, so the output tells
// exactly what is in the file whatever its encoding. A tab prints as \x09 here, and é in UTF-8 as
// \xc3\xa9.
QString shownBytes(const QByteArray &bytes)
{
    QString s;
    for (char ch : bytes) {
        // Plain char may be signed; without the cast the byte 0xE9 would be a negative number and
        // would not print as \xe9.
        const auto b = static_cast<unsigned char>(ch);
        if (b == '\r') s += QStringLiteral("\\r");
        else if (b == '\n') s += QStringLiteral("\\n");
        else if (b < 0x20 || b > 0x7e) s += QStringLiteral("\\x%1").arg(b, 2, 16, QLatin1Char('0'));
        else s += QLatin1Char(char(b));
    }
    return s;
}

// The boxes of the run: every message is recorded and closed at once; query and open-file boxes
// take the answers the script gave.
class ScriptUi : public platform::Ui
{
public:
    void showMessage(const QString &text) override
    {
        // Recorded before the hold, so messages raised by timers during the hold come after this
        // one. holdMs is set to zero before the clock moves; otherwise a second box opened by one
        // of those timers would hold as well, and so on.
        messages.push_back(text);
        // A box held open runs the event loop as a modal box does: the timers go on firing.
        if (const qint64 ms = std::exchange(holdMs, 0))
            platform::Clock::advance(ms);
    }
    // Recorded with its time; while it is up, whatever is already pending runs, as the box's own
    // loop would run it (a further end of the session, say), and then it closes.
    void showTimedMessage(const QString &text, int ms) override
    {
        // The event loop below can bring a second call while the first box is still up. That call
        // is dropped and leaves no record.
        if (m_timedOpen)
            return;
        messages.push_back(QStringLiteral("%1 (closes by itself after %2 ms)").arg(text).arg(ms));
        // Set before the events run, because closeTimedMessage and a nested showTimedMessage go by
        // it. A close during the loop clears it, which ends the loop early.
        m_timedOpen = true;
        for (int i = 0; i < 5 && m_timedOpen; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        m_timedOpen = false;
    }
    void closeTimedMessage() override
    {
        // Only a box that is still open leaves the second record; a close with no box up prints
        // nothing.
        if (m_timedOpen)
            messages.push_back(QStringLiteral("(the box closed before its time)"));
        m_timedOpen = false;
    }
    // Query boxes and open-file boxes draw on the same queue, in the order they open, one answer
    // each. The box is recorded first, and a box the script did not foresee stops the run instead
    // of getting a made-up answer.
    bool inputQuery(const QString &caption, const QString &prompt, QString &value, int maxLength) override
    {
        messages.push_back(QStringLiteral("query \"%1\" \"%2\"").arg(caption, prompt));
        if (answers.empty())
            fail(QStringLiteral("a query box opened with no answer given"));
        const std::optional<QString> a = answers.front();
        answers.pop_front();
        // Cancel: the caller's value is left as it was.
        if (!a)
            return false;
        // Cut to the length the box would allow: with a maxLength of 5, the answer "abcdefg" comes
        // back as "abcde".
        value = a->left(maxLength);
        return true;
    }
    QString openFile(const QString &filter) override
    {
        messages.push_back(QStringLiteral("open \"%1\"").arg(filter));
        if (answers.empty())
            fail(QStringLiteral("an open-file dialog opened with no answer given"));
        const std::optional<QString> a = answers.front();
        answers.pop_front();
        if (!a)
            return {};
        // A relative answer is taken from the program folder, so scripts can name their fixtures
        // without knowing where the run's folder lies. Cancel gives an empty path.
        return QFileInfo(*a).isAbsolute() ? *a : platform::programFile(*a);
    }

    // The desktop hand-overs are recorded, never carried out.
    void showAbout(const QString &application, const QString &author) override
    {
        messages.push_back(QStringLiteral("about \"%1\" \"%2\"").arg(application, author));
        // Kept so that withAboutBox can later build the real box with the same texts. Having two
        // entries here is also the sign that the box was asked for.
        aboutTexts = {application, author};
    }
    void openAddress(const QString &address) override
    {
        messages.push_back(QStringLiteral("open address \"%1\"").arg(address));
    }
    void startProgram(const QString &program) override
    {
        messages.push_back(QStringLiteral("start program \"%1\"").arg(program));
    }

    // In the order they came, with the notes of query boxes, hand-overs and print previews among
    // them; "print messages" empties the list.
    std::vector<QString> messages;
    // An entry without a value is Cancel; an entry with an empty string is OK on an empty box. The
    // two must stay distinct.
    std::deque<std::optional<QString>> answers;
    QStringList aboutTexts; // of the last about box asked for
    qint64 holdMs = 0;      // how long the next message box stays open

private:
    bool m_timedOpen = false;
};

class Driver
{
public:
    // The folder is made absolute at once, so it does not depend on the working directory later.
    // The Ui gets a pointer to a member and the preview hook captures this, so the Driver has to
    // live as long as the program's windows are used.
    explicit Driver(const QString &folder)
    {
        platform::setProgramFolder(QDir(folder).absolutePath());
        platform::Ui::install(&m_ui);
        platform::browser::EmbeddedWB::setPreviewShower([this](platform::browser::EmbeddedWB &browser, QPrintPreviewDialog &) {
            m_ui.messages.push_back(QStringLiteral("print preview of %1").arg(browser.objectName()));
        });
    }

    // Carries out one line of the script. The verbs are tried in turn and each returns when done;
    // a verb that needs the running program stands below the test for m_form. A step that acts on
    // the program ends with settle, so the next line sees its full effect.
    void run(const QString &rawStep)
    {
        // Both counts are taken before anything runs; settleBrowsers compares them with the
        // present ones to tell what this very step caused.
        m_heldAtStep = m_held;
        m_askedAtStep = platform::browser::EmbeddedWB::loadsAsked();
        const QString step = withPop3Server(rawStep);
        const QString line = step.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            return;
        const QString verb = line.section(QLatin1Char(' '), 0, 0);
        // For "text Edit1 hello world" the verb is text, rest is "Edit1 hello world", name is
        // Edit1 and arg is "hello world". A second blank before the text belongs to arg. Blanks at
        // the end of the line are trimmed away, so a text that must end in one writes it as \x20.
        const QString rest = line.section(QLatin1Char(' '), 1);
        const QString name = rest.section(QLatin1Char(' '), 0, 0);
        const QString arg = step.trimmed().section(QLatin1Char(' '), 2); // keeps inner blanks

        if (verb == QLatin1String("clock")) return setClock(rest);
        if (verb == QLatin1String("file")) return writeFile(name, arg, false);
        if (verb == QLatin1String("append")) {
            // "append log.txt 3 ab\n" adds the text three times, which makes long files out of a
            // short line.
            const int times = number(arg.section(QLatin1Char(' '), 0, 0));
            for (int i = 0; i < times; ++i)
                writeFile(name, arg.section(QLatin1Char(' '), 1), true);
            return;
        }
        if (verb == QLatin1String("mkdir")) return void(QDir(platform::programFolder()).mkpath(name));
        if (verb == QLatin1String("executable")) return makeExecutable(name);
        // Replaces the whole search path with one folder below the program folder, so a search by
        // PATH finds only what the script has put there.
        if (verb == QLatin1String("path")) return void(qputenv("PATH", QFile::encodeName(platform::programFile(name))));
        if (verb == QLatin1String("fifo")) {
            // Fails if the name already exists. Only the owner may read and write the pipe.
            if (mkfifo(QFile::encodeName(platform::programFile(name)).constData(), 0600) != 0)
                fail(QStringLiteral("cannot make the named pipe %1").arg(name));
            return;
        }
        if (verb == QLatin1String("readonly")) return makeReadOnly(name);
        if (verb == QLatin1String("unreadable") || verb == QLatin1String("readable"))
            return setReadable(name, verb == QLatin1String("readable"));
        if (verb == QLatin1String("start")) return start();
        if (verb == QLatin1String("answer")) {
            // The comparison is made before the escapes are undone, so \x63ancel types the word
            // "cancel" into a box, while the plain word cancels it.
            if (rest == QLatin1String("cancel")) m_ui.answers.push_back(std::nullopt);
            else m_ui.answers.push_back(unescape(rest));
            return;
        }
        // The script gives seconds: "hold 3" keeps the next message box open for 3000 ms of the
        // stopped clock.
        if (verb == QLatin1String("hold")) return void(m_ui.holdMs = qint64(number(rest)) * 1000);
        if (verb == QLatin1String("serve")) return serve();
        // The text is looked for anywhere in the address asked for. The server reads the list at
        // each request, so the step works before and after "serve".
        if (verb == QLatin1String("unanswered")) return void(m_hold << unescape(rest).toUtf8());
        if (verb == QLatin1String("folder")) return useFolder(unescape(rest));
        if (verb == QLatin1String("clipboard")) return copyToClipboard(unescape(rest));
        if (verb == QLatin1String("copyfiles")) return copyFiles(rest);
        if (verb == QLatin1String("print")) return print(rest);
        if (verb == QLatin1String("tray")) {
            if (rest != QLatin1String("none") && rest != QLatin1String("present"))
                fail(QStringLiteral("tray takes none or present"));
            // The window asks through the probe set in start, which reads this value each time, so
            // the step also has an effect while the program runs.
            m_bandeja = rest == QLatin1String("present");
            return;
        }
        if (verb == QLatin1String("minimize") || verb == QLatin1String("restore")) {
            // What the window manager does: only the window's state changes.
            if (!m_form || m_form->ended() || m_form->isHidden())
                fail(QStringLiteral("no window on the taskbar to %1").arg(verb));
            const Qt::WindowStates state = m_form->windowState();
            // Only the minimized flag is added or taken out; a window that was maximized keeps
            // that flag and comes back so.
            m_form->setWindowState(verb == QLatin1String("minimize") ? state | Qt::WindowMinimized
                                                                     : state & ~Qt::WindowMinimized);
            return settle();
        }
        // The steps above work without a running program, and some of them, such as "start" and
        // "print", also after it has ended. Those below act on the main window and are refused in
        // both cases.
        if (!m_form)
            fail(QStringLiteral("'%1' needs the program started first").arg(verb));
        if (m_form->ended())
            fail(QStringLiteral("'%1' after the program ended").arg(verb));
        if (verb == QLatin1String("tick")) return tick(number(rest));
        if (verb == QLatin1String("advance")) {
            // Moves the clock by the whole span in one call, whereas "tick" goes second by second
            // and calls the window's timer handler itself.
            platform::Clock::advance(qint64(number(rest)) * 1000);
            return settle();
        }
        if (verb == QLatin1String("click")) return click(name, false);
        // With a date after the name, the double click goes to that day of a year planner; this
        // test must come before the plain double click, which would ignore the date.
        if (verb == QLatin1String("dblclick") && !arg.isEmpty()) return dblClickDay(name, arg);
        if (verb == QLatin1String("dblclick")) return click(name, true);
        if (verb == QLatin1String("rightclick")) return rightClick(name);
        if (verb == QLatin1String("year")) return moveYear(name, number(arg));
        if (verb == QLatin1String("close")) {
            m_form->close();
            return settle();
        }
        if (verb == QLatin1String("endsession")) {
            // The end of the session can come in three ways: "save" only asks the window to save,
            // "quit" sends the application a quit event, and a number goes to finsesion as true or
            // false.
            if (rest == QLatin1String("save")) {
                m_form->guardarSesion();
            } else if (rest == QLatin1String("quit")) {
                QEvent quit(QEvent::Quit);
                QCoreApplication::sendEvent(qApp, &quit);
            } else {
                m_form->finsesion(number(rest) != 0);
            }
            return settle();
        }
        if (verb == QLatin1String("signal")) {
            if (name != QLatin1String("TERM"))
                fail(QStringLiteral("only the signal TERM is sent"));
            // raise returns after the handler has run, and the event loop does not turn between
            // two signals. "signal TERM 2" therefore delivers the second before the program has
            // done the queued work of the first.
            const int times = arg.isEmpty() ? 1 : number(arg);
            for (int i = 0; i < times; ++i)
                ::raise(SIGTERM);
            return settle();
        }
        if (verb == QLatin1String("text")) return setText(name, unescape(arg));
        if (verb == QLatin1String("longtext")) {
            // "longtext Memo1 500 ab" sets a text of 1000 characters. The escapes are undone
            // before the text is repeated.
            const int times = number(arg.section(QLatin1Char(' '), 0, 0));
            return setText(name, unescape(arg.section(QLatin1Char(' '), 1)).repeated(times));
        }
        if (verb == QLatin1String("check")) return setCheck(name, arg);
        if (verb == QLatin1String("choose")) return choose(name, number(arg));
        if (verb == QLatin1String("position")) return position(name, number(arg));
        if (verb == QLatin1String("date")) return setDate(name, arg);
        if (verb == QLatin1String("row")) return chooseRow(name, number(arg));
        if (verb == QLatin1String("handle")) return clickHandle(name, number(arg));
        if (verb == QLatin1String("key")) return pressKey(name, arg.trimmed());
        if (verb == QLatin1String("paste")) return pasteInto(name, unescape(arg));
        if (verb == QLatin1String("focus")) return printFocus();
        if (verb == QLatin1String("agent")) return agentEvent(name, arg);
        // Stands before the general "grab", because the about box exists only while withAboutBox
        // runs and find would not meet it. The picture's path is used as given, not taken from the
        // program folder.
        if (verb == QLatin1String("grab") && name == QLatin1String("about")) {
            return withAboutBox([&](QWidget *box) {
                if (!box->grab().save(arg.trimmed()))
                    fail(QStringLiteral("cannot save %1").arg(arg));
            });
        }
        if (verb == QLatin1String("grab")) {
            auto *w = control<QWidget>(name, "widget");
            if (!w->grab().save(arg.trimmed()))
                fail(QStringLiteral("cannot save %1").arg(arg));
            return;
        }
        if (verb == QLatin1String("fit")) return fit(name);
        if (verb == QLatin1String("command")) return commandEvent(name, arg);
        if (verb == QLatin1String("seed")) return seedCharacter(number(rest));
        if (verb == QLatin1String("choosetext")) return chooseText(name, unescape(arg));
        if (verb == QLatin1String("enter")) return enterAddress(name, unescape(arg));
        // Without a number the frame is -1.
        if (verb == QLatin1String("select")) return selectAll(name, arg.isEmpty() ? -1 : number(arg));
        if (verb == QLatin1String("popup")) {
            // Runs what the menu does just before it opens, such as enabling its items, without
            // putting it on the screen.
            Q_EMIT control<QMenu>(name, "menu")->aboutToShow();
            return settle();
        }
        fail(QStringLiteral("unknown step '%1'").arg(verb));
    }

private:
    // ${POP3} in a step stands for the private test POP3 server, "127.0.0.1:port".
    static QString withPop3Server(const QString &step)
    {
        // Replaced in the raw line, before it is split into words, so the mark may stand anywhere
        // in a step, also inside a longer text.
        static const QString kMark = QStringLiteral("${POP3}");
        if (!step.contains(kMark))
            return step;
        // The variable holds the path of a file in which the server's address is written. If it is
        // not set the name is empty, the open fails and the script stops here. The address is
        // trimmed, since a line end in the file would break the step.
        QFile f(QString::fromLocal8Bit(qgetenv("VELASTRIN_TEST_POP3")));
        if (!f.open(QIODevice::ReadOnly))
            fail(QStringLiteral("${POP3} used, but no test POP3 server runs"));
        QString copy = step;
        return copy.replace(kMark, QString::fromLatin1(f.readAll()).trimmed());
    }

    // A line of the header list, as the choose step picks it.
    static bool chooseTreeLine(QObject *o, int index)
    {
        // False means only "not a tree", so that choose goes on to its other kinds of control.
        auto *t = qobject_cast<QTreeWidget *>(o);
        if (!t)
            return false;
        // The old selection goes first. An index with no line therefore leaves nothing selected,
        // and this still counts as handled.
        t->clearSelection();
        if (QTreeWidgetItem *it = t->topLevelItem(index)) {
            t->setCurrentItem(it);
            it->setSelected(true);
        }
        return true;
    }

    // The header list: one line per item, its columns separated by "|".
    static bool printTree(const QString &what, QObject *o)
    {
        auto *t = qobject_cast<QTreeWidget *>(o);
        if (!t)
            return false;
        for (int i = 0; i < t->topLevelItemCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < t->columnCount(); ++c)
                cells << shown(t->topLevelItem(i)->text(c));
            // A line reads like "List[0]: a|b [selected]". The cells and the mark go in by one arg
            // call, so a %4 inside a cell's text is not taken for a place to fill.
            out(QStringLiteral("%1[%2]: %3%4").arg(what).arg(i).arg(cells.join(QLatin1Char('|')),
                                                                  t->topLevelItem(i)->isSelected() ? QStringLiteral(" [selected]") : QString()));
        }
        return true;
    }

    // The whole text must be a number apart from blanks around it: "12x" and an empty text stop
    // the script, while "-1" is accepted. Each caller checks its own range.
    static int number(const QString &text)
    {
        bool ok = false;
        const int n = text.trimmed().toInt(&ok);
        if (!ok)
            fail(QStringLiteral("'%1' is not a number").arg(text));
        return n;
    }

    void setClock(const QString &text)
    {
        const QDateTime t = QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!t.isValid())
            fail(QStringLiteral("bad clock '%1' (YYYY-MM-DD HH:MM:SS)").arg(text));
        // The first "clock" step stops the clock and later ones only move it. A date that does not
        // exist, such as 2024-02-30, has been refused before this.
        if (platform::Clock::isStopped())
            platform::Clock::set(t);
        else
            platform::Clock::stopAt(t);
    }

    void writeFile(const QString &name, const QString &text, bool append)
    {
        QFile f(platform::programFile(name));
        // A plain write empties an existing file first, an append keeps it. No line end is added,
        // so the script writes \r\n itself where the file needs it.
        if (!f.open(append ? QIODevice::Append : QIODevice::WriteOnly) || f.write(unescapeBytes(text)) < 0)
            fail(QStringLiteral("cannot write fixture %1").arg(name));
    }

    void setReadable(const QString &name, bool readable)
    {
        const QString path = platform::programFile(name);
        QFile::Permissions p = QFile::permissions(path);
        const QFile::Permissions read = QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther;
        // Taking the right away clears it for owner, group and others; giving it back does so for
        // the owner only. The other permission bits stay as they were.
        p = readable ? p | QFile::ReadOwner | QFile::ReadUser : p & ~read;
        if (!QFile::setPermissions(path, p))
            fail(QStringLiteral("cannot change the permissions of %1").arg(name));
    }

    // "." is the program folder itself.
    void makeReadOnly(const QString &name)
    {
        const QString path = name == QLatin1String(".") ? platform::programFolder() : platform::programFile(name);
        QFile::Permissions p = QFile::permissions(path);
        // The write bits go for everyone. On the folder itself this stops files from being
        // created, renamed or deleted in it; files already there can still be written unless they
        // are made read-only too.
        p &= ~(QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther);
        if (!QFile::setPermissions(path, p))
            fail(QStringLiteral("cannot make %1 read-only").arg(name));
    }

    void start()
    {
        // The program must not see the real time, or its output would differ from run to run.
        if (!platform::Clock::isStopped())
            fail(QStringLiteral("set the clock before start"));
        if (m_form && !m_form->ended())
            fail(QStringLiteral("the program is already started"));
        // After the program ended, "start" is the next start of the program on the same folder.
        m_report.reset();
        // The old window is destroyed before the new one is built. The assignment below alone
        // would build the new one first, and for a while two main windows would exist.
        m_form.reset();
        m_form = std::make_unique<TForm1>();
        // Nothing is heard and every character request ends at once; what was asked is kept.
        m_form->Agent1->setInstant(true);
        // Called for each request sent to the character. Set before FormCreate, as setInstant is,
        // so what the program asks while it starts is recorded too. The log can run with no
        // character loaded, hence the tests before the queue is read.
        m_form->Agent1->setRequestLog([this](const QString &line) {
            m_said.push_back(line);
            if (m_form && m_form->personajecargado && m_form->personaje)
                m_mostQueued = std::max(m_mostQueued, m_form->personaje->queued());
            // Counts down the requests of "agent clickafter N": with 3, the third request logged
            // from then on brings it to 0 and sets off the click. At 0 it is idle, so the click
            // comes once.
            if (m_clickAfter > 0 && --m_clickAfter == 0) {
                // The click comes from the event loop, after the code that sent the request has
                // returned, as a user's click would. With the window as context, the timer is
                // dropped if the window is destroyed first.
                QTimer::singleShot(0, m_form.get(), [this] {
                    Q_EMIT m_form->Agent1->Click(m_form->nombrepersonaje, 1, 0, 0, 0);
                });
            }
        });
        m_form->setSondaBandeja([this] { return m_bandeja; });
        // FormCreate runs before the report window exists and alEmpezar after it. The final settle
        // lets all that the start has queued finish within the "start" step.
        m_form->FormCreate();
        m_report = std::make_unique<TReport>();
        m_form->alEmpezar();
        settle();
    }

    void makeExecutable(const QString &name)
    {
        const QString path = platform::programFile(name);
        // Adds the right to those the file has already. The file has to exist, so "file" comes
        // before "executable".
        if (!QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser))
            fail(QStringLiteral("cannot make %1 executable").arg(name));
    }

    // The real about box with the texts the last "Acerca de" asked for, shown while `use` runs.
    void withAboutBox(const std::function<void(QWidget *)> &use)
    {
        if (m_ui.aboutTexts.size() != 2)
            fail(QStringLiteral("no about box was asked for"));
        // The box lives on the stack and so is gone when this returns, also when `use` fails the
        // script. It leaves its parent's list of children then, so the main window does not delete
        // it a second time.
        platform::AboutBox box(m_ui.aboutTexts.at(0), m_ui.aboutTexts.at(1), m_form->windowIcon(), m_form.get());
        box.show();
        // Events run before `use`, so the box is laid out and painted by the time it is measured
        // or grabbed.
        settle();
        use(&box);
        box.close();
        settle();
    }

    // The shown window at its present size: whole captions, or one line per control that is not.
    void fit(const QString &name)
    {
        if (name == QLatin1String("about"))
            return withAboutBox([this](QWidget *box) { report(QStringLiteral("about"), misfits(box)); });
        auto *w = control<QWidget>(name, "widget");
        // A window that is not on the screen may not have its final layout, so measuring it would
        // tell nothing.
        if (!w->isVisible())
            fail(QStringLiteral("'%1' is not shown").arg(name));
        QString where = name;
        // Only the page in front is measured, so its title is part of the output. findChild also
        // goes into windows owned by w; the window() test keeps the tab control of another window
        // from being named.
        if (auto *tabs = w->findChild<QTabWidget *>(); tabs && tabs->window() == w)
            where += QStringLiteral(" page \"%1\"").arg(tabs->tabText(tabs->currentIndex()));
        report(where, misfits(w));
    }

    static void report(const QString &where, const QStringList &faults)
    {
        // A good result prints a line as well, so the expected output shows that the check was
        // made.
        if (faults.isEmpty())
            return out(QStringLiteral("fit %1: whole").arg(where));
        for (const QString &f : faults)
            out(QStringLiteral("misfit %1: %2").arg(where, f));
    }

    void tick(int n)
    {
        // "tick 3" from 10:00:00 runs the handler at 10:00:01, 10:00:02 and 10:00:03. The work of
        // each second is settled before the next one, so alarms and speech come out in their true
        // order.
        for (int i = 0; i < n; ++i) {
            platform::Clock::set(platform::Clock::now().addSecs(1));
            platform::ErrorReport::guard([this] { m_form->Timer1Timer(); });
            settle();
        }
    }

    // Lets queued work run (posted events, the character's requests).
    void settle()
    {
        // Work done away from the window (a file read aloud) hands its result back as an event.
        QThreadPool::globalInstance()->waitForDone();
        // Handling one event can post another, so the queue is gone through several times.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        // Browsers may work without a main window, so they are waited for before the test for
        // m_form, which lets the steps before "start" use settle too.
        settleBrowsers();
        if (!m_form)
            return;
        // The count is a limit: a character whose requests keep bringing new ones ends the script
        // with a message instead of hanging the run.
        for (int i = 0; i < 100000 && m_form->Agent1->busy(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (m_form->Agent1->busy())
            fail(QStringLiteral("the character never ran out of requests"));
    }

    // The open windows of one kind that the main window owns, in the order they opened.
    QList<QWidget *> openWindows(const QString &kind) const
    {
        QList<QWidget *> open;
        for (QWidget *w : m_form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // Hidden windows are left out, so the numbers follow what the user sees: when Form2#1
            // is closed, the former Form2#2 becomes Form2#1. isWindow leaves out the ordinary
            // controls, which are children as well.
            if (w->isWindow() && w->objectName() == kind && !w->isHidden())
                open << w;
        }
        return open;
    }

    // "Form2#2" is the second open window named Form2; "Form2#2.Button1" a control in it.
    QObject *findQualified(const QString &name) const
    {
        const QString window = name.section(QLatin1Char('.'), 0, 0);
        const QString child = name.section(QLatin1Char('.'), 1);
        bool ok = false;
        // For "Form2#2.Button1" the window part is "Form2#2", the child "Button1" and n is 2, the
        // entry at index 1. A missing or wrong number gives ok false or an n outside the range and
        // stops the script.
        const int n = window.section(QLatin1Char('#'), 1).toInt(&ok);
        const QList<QWidget *> open = openWindows(window.section(QLatin1Char('#'), 0, 0));
        if (!ok || n < 1 || n > open.size())
            fail(QStringLiteral("no open window '%1' (%2 open)").arg(window).arg(open.size()));
        QWidget *w = open.at(n - 1);
        if (child.isEmpty())
            return w;
        if (QObject *o = w->findChild<QObject *>(child))
            return o;
        fail(QStringLiteral("no control named '%1' in %2").arg(child, window));
    }

    // Looks a name up from the most exact form to the loosest: WINDOW#N, WINDOW.NAME, the main
    // window itself, its descendants, then the other top-level windows. If several objects share a
    // name the first one met is taken, so a doubtful name should be given with its window.
    QObject *find(const QString &name) const
    {
        // Must be tested before the dot, since "Form2#2.Button1" holds both signs.
        if (name.contains(QLatin1Char('#')))
            return findQualified(name);
        if (name.contains(QLatin1Char('.')))
            return findInWindow(name);
        if (name == m_form->objectName())
            return m_form.get();
        if (QObject *o = m_form->findChild<QObject *>(name))
            return o;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == name)
                return w;
            if (QObject *o = w->findChild<QObject *>(name))
                return o;
        }
        fail(QStringLiteral("no control named '%1'").arg(name));
    }

    // Finds the object and checks its type in one go; the result is not null. `kind` is used only
    // in the message.
    template<typename T>
    T *control(const QString &name, const char *kind) const
    {
        auto *t = qobject_cast<T *>(find(name));
        if (!t)
            fail(QStringLiteral("'%1' is not a %2").arg(name, QLatin1String(kind)));
        return t;
    }

    void requireUsable(QObject *o, const QString &name) const
    {
        if (auto *w = qobject_cast<QWidget *>(o)) {
            // isHidden is true only for a control hidden itself, so one on a tab page that is not
            // in front, or in a window kept in the tray, can still be used. isEnabled, in
            // contrast, also counts a disabled parent.
            if (w->isHidden())
                fail(QStringLiteral("'%1' is hidden").arg(name));
            if (!w->isEnabled())
                fail(QStringLiteral("'%1' is disabled").arg(name));
        } else if (auto *a = qobject_cast<QAction *>(o)) {
            if (!a->isEnabled())
                fail(QStringLiteral("'%1' is disabled").arg(name));
        }
    }

    void click(const QString &name, bool twice)
    {
        QObject *o = find(name);
        requireUsable(o, name);
        // A mouse press moves the keyboard focus to a control that takes it on a click.
        if (auto *w = qobject_cast<QWidget *>(o); w && (w->focusPolicy() & Qt::ClickFocus))
            w->setFocus(Qt::MouseFocusReason);
        // The window's own handler table has the first word. Only a name it does not handle falls
        // back to the button's or action's own click, and a double click has no such fallback.
        const bool handled = twice ? m_form->dblClickControl(name) : m_form->clickControl(name);
        if (!handled) {
            if (auto *b = qobject_cast<QAbstractButton *>(o); b && !twice)
                b->click();
            else if (auto *a = qobject_cast<QAction *>(o); a && !twice)
                a->trigger();
            else
                fail(QStringLiteral("'%1' has no %2 handler").arg(name, twice ? QStringLiteral("double-click") : QStringLiteral("click")));
        }
        settle();
    }

    void setText(const QString &name, const QString &text)
    {
        QObject *o = find(name);
        requireUsable(o, name);
        if (auto *e = qobject_cast<QLineEdit *>(o)) {
            e->setText(text);
            // setText sends textChanged but not textEdited, which Qt keeps for typing by the user;
            // code that listens for typing would miss the step without this.
            Q_EMIT e->textEdited(text);
        } else if (auto *m = qobject_cast<QPlainTextEdit *>(o)) {
            m->setPlainText(text);
        } else if (auto *c = qobject_cast<QComboBox *>(o); c && c->isEditable()) {
            c->setEditText(text);
        } else {
            fail(QStringLiteral("'%1' takes no text").arg(name));
        }
        settle();
    }

    void setCheck(const QString &name, const QString &state)
    {
        auto *c = control<QAbstractButton>(name, "check box");
        requireUsable(c, name);
        if (state != QLatin1String("on") && state != QLatin1String("off"))
            fail(QStringLiteral("check takes on or off"));
        // Clicks only if the state differs, so the change comes by the same signals as a user's,
        // and a box already in the wanted state sends none.
        if (c->isChecked() != (state == QLatin1String("on")))
            c->click();
        settle();
    }

    void choose(const QString &name, int index)
    {
        // Tries the known kinds in turn. Any other object can take part by offering a
        // chooseIndex(int) that can be invoked by name.
        QObject *o = find(name);
        requireUsable(o, name);
        if (auto *c = qobject_cast<QComboBox *>(o))
            c->setCurrentIndex(index);
        else if (auto *t = qobject_cast<QTabWidget *>(o))
            t->setCurrentIndex(index);
        else if (auto *l = qobject_cast<QListWidget *>(o)) {
            // setCurrentRow does not send itemClicked, so the click is sent by hand. An index
            // outside the list has no item and sends none.
            l->setCurrentRow(index);
            if (QListWidgetItem *it = l->item(index))
                Q_EMIT l->itemClicked(it);
        } else if (chooseTreeLine(o, index)) {
        } else if (!has(o, "chooseIndex(int)") || !QMetaObject::invokeMethod(o, "chooseIndex", Q_ARG(int, index)))
            fail(QStringLiteral("'%1' has no choices").arg(name));
        settle();
    }

    void position(const QString &name, int n)
    {
        // Sliders and spin boxes bring the value into their range themselves: 500 on a slider from
        // 0 to 100 gives 100. Other objects can offer a setPosition(int).
        QObject *o = find(name);
        requireUsable(o, name);
        if (auto *s = qobject_cast<QAbstractSlider *>(o))
            s->setValue(n);
        else if (auto *sb = qobject_cast<QSpinBox *>(o))
            sb->setValue(n);
        else if (!has(o, "setPosition(int)") || !QMetaObject::invokeMethod(o, "setPosition", Q_ARG(int, n)))
            fail(QStringLiteral("'%1' has no position").arg(name));
        settle();
    }

    void setDate(const QString &name, const QString &text)
    {
        const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid())
            fail(QStringLiteral("bad date '%1' (DD/MM/YYYY)").arg(text));
        QObject *o = find(name);
        requireUsable(o, name);
        // A date field takes the date directly, the month calendar gets real mouse events, and
        // other controls are asked through userSelectDate(QDate) if they have it.
        if (auto *e = qobject_cast<QDateTimeEdit *>(o))
            e->setDate(d);
        else if (auto *c = qobject_cast<platform::calendar::PlannerCalendar *>(o))
            pickDay(c, d);
        else if (!has(o, "userSelectDate(QDate)") || !QMetaObject::invokeMethod(o, "userSelectDate", Q_ARG(QDate, d)))
            fail(QStringLiteral("'%1' takes no date").arg(name));
        settle();
    }

    static void sendMouse(QWidget *w, QEvent::Type type, const QPoint &at)
    {
        // `at` is in the widget's own coordinates; the global point is worked out from it.
        // sendEvent returns only when the event has been handled, so the event may live on the
        // stack.
        QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }

    // The user turns the month calendar to the date's month with its buttons, then clicks the day.
    void pickDay(platform::calendar::PlannerCalendar *c, const QDate &d)
    {
        c->showMonth(d.year(), d.month());
        // Asked only after the month has been turned, since the place of a day depends on the
        // month shown. A rectangle that is not valid means the day has no cell to click.
        const QRect r = c->dayRect(d);
        if (!r.isValid())
            fail(QStringLiteral("'%1' shows no %2").arg(c->objectName(), d.toString(QStringLiteral("dd/MM/yyyy"))));
        sendMouse(c, QEvent::MouseButtonPress, r.center());
        sendMouse(c, QEvent::MouseButtonRelease, r.center());
    }

    // "dblclick YearPlanner1 DD/MM/YYYY": a double click on a day of the planner's year.
    void dblClickDay(const QString &name, const QString &text)
    {
        const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
        auto *p = control<platform::calendar::YearPlanner>(name, "year planner");
        requireUsable(p, name);
        // The planner shows one year and has no cells for others, so the script turns it with
        // "year" first.
        if (!d.isValid() || d.year() != p->year())
            fail(QStringLiteral("'%1' is not a day of %2's year %3").arg(text, name).arg(p->year()));
        const QPoint at = p->cellRect(d.month(), d.day()).center();
        // Press, release, double click, release is the order in which Qt delivers a real double
        // click; a control that acts on the first single click therefore does so here too.
        sendMouse(p, QEvent::MouseButtonPress, at);
        sendMouse(p, QEvent::MouseButtonRelease, at);
        sendMouse(p, QEvent::MouseButtonDblClick, at);
        sendMouse(p, QEvent::MouseButtonRelease, at);
        settle();
    }

    // The user steps the planner to a year with its arrow buttons, one year a click.
    void moveYear(const QString &name, int year)
    {
        auto *p = control<platform::calendar::YearPlanner>(name, "year planner");
        requireUsable(p, name);
        // From 2024 to 2026 this is two clicks on the next-year button. Each one is settled, so
        // what the program does on a change of year also happens for 2025.
        while (p->year() != year) {
            QAbstractButton *b = p->year() < year ? p->nextYearButton() : p->previousYearButton();
            b->click();
            settle();
        }
    }

    // A right click in the middle of a control; a menu it opens is recorded and closed.
    void rightClick(const QString &name)
    {
        auto *w = control<QWidget>(name, "control");
        requireUsable(w, name);
        const QPoint at = w->rect().center();
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
        QCoreApplication::sendEvent(w, &e);
        settle();
        // Only menus that belong to the main window are looked for. They are hidden again, since a
        // menu left open would still count as visible at the next right click.
        for (QMenu *m : m_form->findChildren<QMenu *>()) {
            if (m->isVisible()) {
                m_menus.push_back(m->objectName());
                m->hide();
            }
        }
        settle();
    }

    void chooseRow(const QString &name, int row)
    {
        auto *g = control<platform::StringGrid>(name, "grid");
        requireUsable(g, name);
        // Row 0 is refused here, although clickHandle takes it, and the last row is rowTotal() -
        // 1.
        if (row < 1 || row >= g->rowTotal())
            fail(QStringLiteral("'%1' has no row %2").arg(name).arg(row));
        // A press on the row's first shown cell after the number, as the mouse gives it.
        g->scrollTo(g->model()->index(row, 1));
        // Worked out after scrollTo, because visualRect is relative to the part in view. The
        // events go to the viewport, where Qt's item views receive the mouse.
        const QPoint at = g->visualRect(g->model()->index(row, 1)).center();
        sendMouse(g->viewport(), QEvent::MouseButtonPress, at);
        sendMouse(g->viewport(), QEvent::MouseButtonRelease, at);
        settle();
    }

    // A click on the handle at the left of a grid row, where the user also grabs a row to drag it.
    void clickHandle(const QString &name, int row)
    {
        auto *g = control<platform::StringGrid>(name, "grid");
        requireUsable(g, name);
        QHeaderView *handles = g->verticalHeader();
        if (handles->isHidden())
            fail(QStringLiteral("'%1' shows no row handles").arg(name));
        if (row < 0 || row >= g->rowTotal())
            fail(QStringLiteral("'%1' has no row %2").arg(name).arg(row));
        g->scrollTo(g->model()->index(row, 0));
        // The middle of the handle: a row whose handle starts at 40 and is 20 high is clicked at
        // 50. Both calls take the logical row, so the point is right even when rows have been
        // moved.
        const QPoint at(handles->width() / 2, handles->sectionViewportPosition(row) + handles->sectionSize(row) / 2);
        sendMouse(handles->viewport(), QEvent::MouseButtonPress, at);
        sendMouse(handles->viewport(), QEvent::MouseButtonRelease, at);
        settle();
    }

    // One key pressed and released on a control, by Qt's key names ("Down", "Ctrl+V", "9").
    void pressKey(const QString &name, const QString &keyName)
    {
        auto *w = control<QWidget>(name, "control");
        requireUsable(w, name);
        // Qt spells the page keys PgDown and PgUp; the longer names are taken too.
        QString spelled = keyName;
        spelled.replace(QStringLiteral("PageDown"), QStringLiteral("PgDown")).replace(QStringLiteral("PageUp"), QStringLiteral("PgUp"));
        const QKeySequence seq = QKeySequence::fromString(spelled, QKeySequence::PortableText);
        // A key sequence can hold several strokes, such as "Ctrl+K, Ctrl+C"; only a single one is
        // accepted.
        if (seq.count() != 1 || seq[0].key() == Qt::Key_unknown)
            fail(QStringLiteral("'%1' is not one key").arg(keyName));
        const int key = seq[0].key();
        const Qt::KeyboardModifiers mods = seq[0].keyboardModifiers();
        // The text a keyboard gives with the key; none with Ctrl, Alt or Meta held.
        QString text;
        // Qt numbers the letter keys by their capitals, so "A" gives the text a and only "Shift+A"
        // gives A. Keys outside printable ASCII, such as Down, keep an empty text, so an editor
        // types nothing for them.
        if (!(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                text = QStringLiteral("\r");
            else if (key == Qt::Key_Tab)
                text = QStringLiteral("\t");
            else if (key >= 0x20 && key < 0x7f)
                text = (mods & Qt::ShiftModifier) ? QChar(key).toUpper() : QChar(key).toLower();
        }
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        // Sent straight to the control, whether or not it has the focus; a script that depends on
        // the focus sets it with a click.
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QCoreApplication::sendEvent(w, &release);
        settle();
    }

    // The text goes to the clipboard, then the control pastes it as its own Paste does.
    void pasteInto(const QString &name, const QString &text)
    {
        QObject *o = find(name);
        requireUsable(o, name);
        QGuiApplication::clipboard()->setText(text);
        // In an editable combo box the field inside does the pasting. One that cannot be edited
        // has no such field and falls through to the failure below.
        if (auto *c = qobject_cast<QComboBox *>(o); c && c->lineEdit())
            o = c->lineEdit();
        // paste() goes the way of a user's paste, so a length limit or a read-only field counts
        // here, which setPlainText or setText would partly pass over.
        if (auto *e = qobject_cast<QLineEdit *>(o))
            e->paste();
        else if (auto *m = qobject_cast<QPlainTextEdit *>(o))
            m->paste();
        else
            fail(QStringLiteral("'%1' takes no paste").arg(name));
        settle();
    }

    // The control that has the keyboard focus (in the main window while it is hidden).
    void printFocus()
    {
        QWidget *f = QApplication::focusWidget();
        // With no active window the application reports no focus; the main window still remembers
        // which of its controls would have it. A control without a name prints as its class.
        if (!f)
            f = m_form->focusWidget();
        out(QStringLiteral("focus: %1").arg(!f ? QStringLiteral("none")
                                            : f->objectName().isEmpty() ? QString::fromLatin1(f->metaObject()->className())
                                                                        : f->objectName()));
    }

    // What the user does to the character: click, dblclick or drag with a button (1 left, 2 right).
    void agentEvent(const QString &what, const QString &buttonText)
    {
        if (!m_form->personajecargado)
            fail(QStringLiteral("no character is loaded"));
        // These forms carry something other than a button number after the word, or use the number
        // differently, so they are dealt with before it is read as a button.
        if (what == QLatin1String("menu"))
            return chooseFromCharacterMenu(buttonText.trimmed());
        if (what == QLatin1String("hear"))
            return hearWords(buttonText.trimmed());
        if (what == QLatin1String("clickafter")) {
            m_clickAfter = number(buttonText);
            return;
        }
        const int button = number(buttonText);
        platform::agent::Agent *agent = m_form->Agent1;
        const QString id = m_form->nombrepersonaje;
        // The signal is sent as if it came from the character, so only the program's reaction is
        // run; the "menu" form sends real mouse events to the figure instead.
        if (what == QLatin1String("click"))
            Q_EMIT agent->Click(id, button, 0, 0, 0);
        else if (what == QLatin1String("dblclick"))
            Q_EMIT agent->DblClick(id, button, 0, 0, 0);
        else if (what == QLatin1String("drag"))
            Q_EMIT agent->DragComplete(id, button, 0, 0, 0);
        else
            fail(QStringLiteral("agent takes click, dblclick or drag"));
        settle();
    }

    // The user right-clicks the character and clicks the item of the command NAME in the menu it
    // opens, each by the mouse events a user's hand gives.
    void chooseFromCharacterMenu(const QString &command)
    {
        QString caption;
        // The menu is searched by caption, so the command's name is first turned into the text its
        // item should carry: the caption, or the name where the caption is empty.
        for (const auto &c : m_form->personaje->Commands().items()) {
            if (c.Name == command)
                caption = c.Caption.isEmpty() ? c.Name : c.Caption;
        }
        if (caption.isEmpty())
            fail(QStringLiteral("the character has no command %1").arg(command));
        QWidget *figure = m_form->personaje->window();
        const QPoint at = figure->rect().center();
        // The state of the buttons is the one after the event, as Qt reports it: the right button
        // is down in the press and none in the release.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, QPointF(at), QPointF(figure->mapToGlobal(at)), Qt::RightButton,
                          type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(figure, &e);
        }
        // Held by a guarded pointer, because the menu may be deleted by the very click that
        // chooses from it; the loop below tests it before each event.
        QPointer<QMenu> menu = m_form->personaje->commandMenu();
        if (!menu->isVisible())
            fail(QStringLiteral("the character's menu did not open"));
        QAction *item = nullptr;
        for (QAction *a : menu->actions()) {
            if (a->text() == caption)
                item = a;
        }
        if (!item || !item->isEnabled())
            fail(QStringLiteral("the character's menu offers no usable %1").arg(caption));
        // The place is taken once, while the menu is open, and serves for both press and release.
        const QPoint on = menu->actionGeometry(item).center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            if (!menu)
                break;
            QMouseEvent e(type, QPointF(on), QPointF(menu->mapToGlobal(on)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(menu, &e);
        }
        settle();
    }

    // The recognizer hears WORDS with CONFIDENCE: handed to the character the way its listener
    // hands them over, as a queued call that the character matches against its commands' words.
    void hearWords(const QString &rest)
    {
        // "agent hear 80 open the list" gives the confidence 80 and the words "open the list".
        const int confidence = number(rest.section(QLatin1Char(' '), 0, 0));
        const QString words = rest.section(QLatin1Char(' '), 1);
        QPointer<platform::agent::Character> character = m_form->personaje;
        // The call waits in the queue until settle runs it. By then the character may have been
        // unloaded, so the lambda holds a guarded pointer and tests it.
        QMetaObject::invokeMethod(
            character.data(),
            [character, words, confidence] {
                if (character)
                    character->heard(words, confidence);
            },
            Qt::QueuedConnection);
        settle();
    }

    // The character's command event: NAME ("-" for none) CONFIDENCE [WORDS heard].
    void commandEvent(const QString &name, const QString &rest)
    {
        if (!m_form->personajecargado)
            fail(QStringLiteral("no character is loaded"));
        platform::agent::UserInput input;
        // "-" stands for words that matched no command and gives an empty Name. The event goes
        // straight to the program, past the matching that "agent hear" goes through.
        input.Name = name == QLatin1String("-") ? QString() : name;
        input.Confidence = number(rest.section(QLatin1Char(' '), 0, 0));
        input.Voice = rest.section(QLatin1Char(' '), 1);
        Q_EMIT m_form->Agent1->Command(input);
        settle();
    }

    // The one entry of a combo box with that text; none or several stop the script.
    void chooseText(const QString &name, const QString &text)
    {
        auto *c = control<QComboBox>(name, "combo box");
        requireUsable(c, name);
        int found = -1;
        for (int i = 0; i < c->count(); ++i) {
            if (c->itemText(i) != text)
                continue;
            // Two entries with the same text would leave open which one the script means, so the
            // search goes on to the end instead of stopping at the first.
            if (found >= 0)
                fail(QStringLiteral("'%1' holds \"%2\" more than once").arg(name, text));
            found = i;
        }
        if (found < 0)
            fail(QStringLiteral("'%1' holds no \"%2\"").arg(name, text));
        c->setCurrentIndex(found);
        settle();
    }

    // Makes the character's random choices among spoken alternatives repeatable.
    void seedCharacter(int seed)
    {
        if (!m_form->personajecargado)
            fail(QStringLiteral("no character is loaded"));
        // Belongs to the character loaded at this moment, so the step comes after the character is
        // there.
        m_form->personaje->seedChoice(unsigned(seed));
    }

    void printGeometry(const QString &name)
    {
        QObject *o = find(name);
        auto *w = qobject_cast<QWidget *>(o);
        if (!w)
            fail(QStringLiteral("'%1' has no geometry").arg(name));
        // A window is measured with its frame, in screen coordinates; a control without, relative
        // to its parent.
        const QRect g = w->isWindow() ? w->frameGeometry() : w->geometry();
        QString columns;
        if (auto *t = qobject_cast<QTableWidget *>(w)) {
            QStringList widths;
            // A hidden column prints "-" in its place, so the others keep their position: "columns
            // - 80 120" is a table whose first column is hidden.
            for (int c = 0; c < t->columnCount(); ++c)
                widths << (t->isColumnHidden(c) ? QStringLiteral("-") : QString::number(t->columnWidth(c)));
            columns = QStringLiteral(", columns ") + widths.join(QLatin1Char(' '));
        }
        out(QStringLiteral("%1: x %2, y %3, width %4, height %5%6")
                .arg(name).arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()).arg(columns));
    }

    // The caption that names a control: the label whose buddy it is.
    void printLabelOf(const QString &name)
    {
        auto *w = qobject_cast<QWidget *>(find(name));
        if (!w || !w->parentWidget())
            fail(QStringLiteral("'%1' is no control").arg(name));
        // Only labels below the same parent are looked at, and the first one with this buddy
        // counts. A control without a label prints "none" and does not stop the script.
        for (const QLabel *l : w->parentWidget()->findChildren<QLabel *>())
            if (l->buddy() == w)
                return out(QStringLiteral("label %1: %2").arg(name, shown(l->text())));
        out(QStringLiteral("label %1: none").arg(name));
    }

    void printCharacter()
    {
        // Having no character is a result a scenario may want to show, so it is printed and not
        // treated as a failure, unlike in the steps that act on the character.
        if (!m_form->personajecargado)
            return out(QStringLiteral("character: none"));
        const platform::agent::Character *c = m_form->personaje;
        out(QStringLiteral("character: %1, %2, left %3, top %4, width %5, height %6, language %7, tts \"%8\", sr \"%9\"")
                .arg(m_form->nombrepersonaje, c->Visible() ? QStringLiteral("visible") : QStringLiteral("hidden"))
                .arg(c->Left())
                .arg(c->Top())
                .arg(c->Width())
                .arg(c->Height())
                .arg(c->LanguageID())
                .arg(c->TTSModeID(), c->SRModeID()));
    }

    static bool has(QObject *o, const char *signature)
    {
        // The signature must be in Qt's normal form, without blanks or parameter names:
        // "setPosition(int)". Inherited methods count. Asking first avoids the warning that
        // invokeMethod prints for a method that does not exist.
        return o->metaObject()->indexOfMethod(signature) >= 0;
    }

    static QString flags(QObject *o)
    {
        // Several marks can follow each other, each with its leading blank, so the result can be
        // added to a line as it is; a control with nothing special gives an empty text.
        QString f;
        if (auto *w = qobject_cast<QWidget *>(o)) {
            if (w->isHidden()) f += QStringLiteral(" [hidden]");
            if (!w->isEnabled()) f += QStringLiteral(" [disabled]");
            if (auto *a = qobject_cast<QAbstractScrollArea *>(w); a && a->horizontalScrollBar()->value() > 0)
                f += QStringLiteral(" [scrolled sideways]");
        } else if (auto *a = qobject_cast<QAction *>(o); a && !a->isEnabled()) {
            f += QStringLiteral(" [disabled]");
        }
        return f;
    }

    void print(const QString &what)
    {
        // Messages, menus, the queue's peak and the character's requests are emptied once printed.
        // A second "print messages" thus shows only what came since the first.
        if (what == QLatin1String("messages")) {
            for (const QString &m : m_ui.messages)
                out(QStringLiteral("message: ") + shown(m));
            m_ui.messages.clear();
            return;
        }
        if (what == QLatin1String("menus")) {
            for (const QString &m : m_menus)
                out(QStringLiteral("menu: ") + m);
            m_menus.clear();
            return;
        }
        if (what == QLatin1String("queued")) {
            out(QStringLiteral("queued: at most %1").arg(m_mostQueued));
            m_mostQueued = 0;
            return;
        }
        if (what == QLatin1String("said")) {
            for (const QString &s : m_said)
                out(shown(s));
            m_said.clear();
            return;
        }
        if (what.startsWith(QLatin1String("file "))) {
            const QString name = what.mid(5).trimmed();
            QFile f(platform::programFile(name));
            // Tested before the open: a named pipe made by "fifo" is no regular file and prints as
            // missing, while opening it to read would block until something writes to it.
            if (!QFileInfo(f.fileName()).isFile())
                return out(QStringLiteral("file %1: missing").arg(name));
            if (!f.open(QIODevice::ReadOnly))
                fail(QStringLiteral("cannot read %1").arg(name));
            return out(QStringLiteral("file %1: %2").arg(name, shownBytes(f.readAll())));
        }
        // What stands above can be printed without a running program; the rest needs its window.
        // An ended program still has its window object, so its state can be printed.
        if (!m_form)
            fail(QStringLiteral("'print %1' needs the program started first").arg(what));
        if (what == QLatin1String("character"))
            return printCharacter();
        if (what == QLatin1String("balloon")) {
            if (!m_form->personajecargado)
                return out(QStringLiteral("balloon: none"));
            return out(QStringLiteral("balloon: ") + shown(m_form->personaje->balloon()->text()));
        }
        if (what == QLatin1String("commands")) {
            if (!m_form->personajecargado)
                return out(QStringLiteral("commands: none"));
            for (const auto &c : m_form->personaje->Commands().items())
                out(QStringLiteral("command: %1|%2|%3|%4|%5")
                        .arg(c.Name, c.Caption, c.Voice, c.Enabled ? QStringLiteral("enabled") : QStringLiteral("disabled"),
                             c.Visible ? QStringLiteral("visible") : QStringLiteral("hidden")));
            return;
        }
        if (what.startsWith(QLatin1String("geometry ")))
            return printGeometry(what.mid(9).trimmed());
        if (what.startsWith(QLatin1String("label ")))
            return printLabelOf(what.mid(6).trimmed());
        if (what == QLatin1String("window")) {
            // The first case that holds is printed: a window both hidden and minimized counts as
            // "tray", since it has no taskbar entry.
            out(QStringLiteral("window: %1%2").arg(m_form->ended() ? QStringLiteral("ended")
                                                   : m_form->isHidden()    ? QStringLiteral("tray")
                                                   : m_form->isMinimized() ? QStringLiteral("minimized, taskbar entry")
                                                                           : QStringLiteral("shown"),
                                                   QStringLiteral(", caption \"%1\"").arg(m_form->windowTitle())));
            out(QStringLiteral("tray: image %1, %2, tip \"%3\"")
                    .arg(m_form->trayImageIndex())
                    .arg(m_form->antTaskbarIcon1->isVisible() ? QStringLiteral("visible") : QStringLiteral("hidden"))
                    .arg(m_form->antTaskbarIcon1->toolTip()));
            return;
        }
        if (what == QLatin1String("alarms")) {
            const QList<QWidget *> open = openWindows(QStringLiteral("Form2"));
            if (open.isEmpty())
                out(QStringLiteral("alarms: none"));
            // Counts from 1 in the order of openWindows, so the names printed are the ones
            // findQualified accepts in later steps.
            for (int k = 0; k < open.size(); ++k)
                out(QStringLiteral("Form2#%1: %2")
                        .arg(k + 1)
                        .arg(shown(qobject_cast<TForm2 *>(open.at(k))->printable())));
            return;
        }
        // Comes before find, because words such as "requests" and "clipboard" are no control names
        // and find would stop the script at them.
        if (printWeb(what))
            return;
        QObject *o = find(what);
        const QString f = flags(o);
        if (printCalendar(what, o))
            return;
        // A control that has its own printable() decides what it prints; the general kinds below
        // serve for those that do not.
        if (QString text; has(o, "printable()") && QMetaObject::invokeMethod(o, "printable", Q_RETURN_ARG(QString, text)))
            return out(QStringLiteral("%1: %2%3").arg(what, shown(text), f));
        if (auto *g = qobject_cast<platform::StringGrid *>(o)) {
            for (int r = 0; r < g->rowTotal(); ++r) {
                QStringList cells;
                for (int c = 0; c < g->columnCount(); ++c)
                    cells << shown(g->cell(c, r));
                out(QStringLiteral("%1[%2]: %3").arg(what).arg(r).arg(cells.join(QLatin1Char('|'))));
            }
            return;
        }
        if (printTree(what, o))
            return;
        // From here the order matters: a check box is also a QAbstractButton and would print its
        // caption instead of its state if the test for buttons came first.
        if (auto *c = qobject_cast<QCheckBox *>(o))
            return out(QStringLiteral("%1: %2%3").arg(what, c->isChecked() ? QStringLiteral("on") : QStringLiteral("off"), f));
        if (auto *l = qobject_cast<QListWidget *>(o)) {
            for (int i = 0; i < l->count(); ++i)
                out(QStringLiteral("%1[%2]: %3").arg(what).arg(i).arg(shown(l->item(i)->text())));
            return;
        }
        if (auto *c = qobject_cast<QComboBox *>(o)) {
            out(QStringLiteral("%1: %2 (%3)%4").arg(what, shown(c->currentText())).arg(c->currentIndex()).arg(f));
            for (int i = 0; i < c->count(); ++i)
                out(QStringLiteral("%1[%2]: %3").arg(what).arg(i).arg(shown(c->itemText(i))));
            return;
        }
        // A password prints as one star per character, so its length can be checked without the
        // text appearing in the output. It has to stand before the general line edit.
        if (auto *e = qobject_cast<QLineEdit *>(o); e && e->echoMode() == QLineEdit::Password)
            return out(QStringLiteral("%1: %2%3").arg(what, QString(e->text().size(), QLatin1Char('*')), f));
        if (auto *e = qobject_cast<QLineEdit *>(o))
            return out(QStringLiteral("%1: %2%3").arg(what, shown(e->text()), f));
        if (auto *m = qobject_cast<QPlainTextEdit *>(o))
            return out(QStringLiteral("%1: %2%3").arg(what, shown(m->toPlainText()), f));
        if (auto *l = qobject_cast<QLabel *>(o))
            return out(QStringLiteral("%1: %2%3").arg(what, shown(l->text()), f));
        if (auto *b = qobject_cast<QAbstractButton *>(o))
            return out(QStringLiteral("%1: %2%3").arg(what, shown(b->text()), f));
        if (auto *a = qobject_cast<QAction *>(o))
            return out(QStringLiteral("%1: %2%3").arg(what, shown(a->text()), f));
        if (auto *d = qobject_cast<QDateTimeEdit *>(o))
            return out(QStringLiteral("%1: %2%3").arg(what, d->date().toString(QStringLiteral("dd/MM/yyyy")), f));
        if (auto *t = qobject_cast<QTabWidget *>(o))
            return out(QStringLiteral("%1: %2 \"%3\"").arg(what).arg(t->currentIndex()).arg(t->tabText(t->currentIndex())));
        if (auto *s = qobject_cast<QAbstractSlider *>(o))
            return out(QStringLiteral("%1: %2%3").arg(what).arg(s->value()).arg(f));
        fail(QStringLiteral("'%1' cannot be printed").arg(what));
    }

    static QString day(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

    // Calendars print their selection and view, then one line per mark; the planner one line per
    // cell that has a hint or its own colour.
    bool printCalendar(const QString &what, QObject *o)
    {
        // Works on the base class shared by the month calendar and the calendar group, so both
        // print their marks in the same form.
        auto marks = [&](const platform::calendar::MarkedCalendar *c) {
            for (int k = 0; k < c->markCount(); ++k) {
                const platform::calendar::DateMark m = c->mark(k);
                out(QStringLiteral("%1 mark[%2]: %3|%4|%5")
                        .arg(what)
                        .arg(k)
                        .arg(day(m.date), shown(m.hint), m.color.name()));
            }
        };
        if (auto *c = qobject_cast<platform::calendar::PlannerCalendar *>(o)) {
            // The month is padded to two digits, so March 2024 prints as "shows 03/2024".
            out(QStringLiteral("%1: date %2, shows %3/%4, %5 marks")
                    .arg(what, day(c->date()))
                    .arg(c->shownMonth(), 2, 10, QLatin1Char('0'))
                    .arg(c->shownYear())
                    .arg(c->markCount()));
            marks(c);
            return true;
        }
        if (auto *g = qobject_cast<platform::calendar::PlannerCalendarGroup *>(o)) {
            out(QStringLiteral("%1: from %2/%3, %4 marks")
                    .arg(what)
                    .arg(g->startMonth(), 2, 10, QLatin1Char('0'))
                    .arg(g->startYear())
                    .arg(g->markCount()));
            marks(g);
            return true;
        }
        if (auto *p = qobject_cast<platform::calendar::YearPlanner *>(o)) {
            int cells = 0;
            QStringList lines;
            // Tries 31 days in every month and leaves out the cells that are not valid, such as 30
            // February. The lines are collected first because the heading tells how many there
            // are.
            for (int m = 1; m <= 12; ++m) {
                for (int d = 1; d <= 31; ++d) {
                    const platform::calendar::YearPlannerCell c = p->cell(m, d);
                    if (!c.isValid() || (c.hint().isEmpty() && !c.ownColor()))
                        continue;
                    ++cells;
                    lines << QStringLiteral("%1 %2/%3: %4|%5%6")
                                 .arg(what)
                                 .arg(d, 2, 10, QLatin1Char('0'))
                                 .arg(m, 2, 10, QLatin1Char('0'))
                                 .arg(shown(c.hint()), c.color().name(),
                                      c.ownColor() ? QString() : QStringLiteral(" [no own colour]"));
                }
            }
            out(QStringLiteral("%1: year %2, %3 cells").arg(what).arg(p->year()).arg(cells));
            for (const QString &l : lines)
                out(l);
            return true;
        }
        // Timers have no widget to show, so they get their line here: whether they run and how
        // often.
        if (auto *t = qobject_cast<platform::Timer *>(o)) {
            out(QStringLiteral("%1: %2, every %3 ms")
                    .arg(what, t->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"))
                    .arg(t->interval()));
            return true;
        }
        return false;
    }

    // --- the web pages, the clipboard and the report ---

    // A web server on the loopback address answers with the program folder's files, by the last
    // part of the path asked for; the assistant's web addresses point at it.
    void serve()
    {
        if (m_server)
            fail(QStringLiteral("already serving"));
        // The handler captures this and reads m_hold at each request, so "unanswered" steps given
        // later still count.
        m_server = std::make_unique<testsupport::HttpServer>([this](const QByteArray &target) {
            // "/a/b/page.html?x=1" becomes "page.html": the query goes first, then all up to the
            // last slash. A path ending in a slash gives an empty name, for which no file is
            // opened.
            const QString name = QString::fromUtf8(target).section(QLatin1Char('?'), 0, 0).section(QLatin1Char('/'), -1);
            testsupport::HttpServer::Answer a;
            // Looked at before any file, so a page that exists can be held as well. The count
            // tells settleBrowsers that no answer will come for this step's request.
            for (const QByteArray &h : std::as_const(m_hold)) {
                if (target.contains(h)) {
                    ++m_held;
                    a.hold = true;
                    return a;
                }
            }
            QFile f(platform::programFile(name));
            if (!name.isEmpty() && !name.startsWith(QLatin1Char('.')) && f.open(QIODevice::ReadOnly))
                a.body = f.readAll();
            return a;
        });
        if (!m_server->listening())
            fail(QStringLiteral("cannot serve on the loopback address"));
        // From here on out() prints the address as SERVER.
        g_servidor = m_server->address();
        // A reference to the addresses the program itself uses, so the change reaches it directly.
        // "serve" should come before the step that makes the program ask for a page.
        web::Direcciones &d = web::direcciones();
        d.noticias = m_server->address() + QStringLiteral("/noticias.html");
        d.traduccionPaginas = d.servicio1 = d.servicio2 = m_server->address();
    }

    // The server's address prints as SERVER, and SERVER in a step stands for it.
    QString served(QString text) const
    {
        // served and toServer are each other's opposite. Without a server both give the text back
        // unchanged.
        return m_server ? text.replace(m_server->address(), QStringLiteral("SERVER")) : text;
    }

    QString toServer(QString text) const
    {
        return m_server ? text.replace(QStringLiteral("SERVER"), m_server->address()) : text;
    }

    void copyToClipboard(const QString &text)
    {
        QGuiApplication::clipboard()->setText(text);
        settle();
    }

    // What a file manager's copy offers: the list of the files (or addresses) and no text.
    void copyFiles(const QString &names)
    {
        QList<QUrl> urls;
        // A name holding "://" is taken as an address as it stands; anything else becomes a file
        // address in the program folder. Names are split at blanks, so a file name with a blank
        // cannot be given.
        for (const QString &n : names.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            urls << (n.contains(QStringLiteral("://")) ? QUrl(n) : QUrl::fromLocalFile(platform::programFile(n)));
        auto *data = new QMimeData;
        data->setUrls(urls);
        // The clipboard takes ownership of the data object, so it is not deleted here.
        QGuiApplication::clipboard()->setMimeData(data);
        settle();
    }

    // A program folder of its own name inside the run's folder.
    void useFolder(const QString &name)
    {
        if (m_form)
            fail(QStringLiteral("the program folder is chosen before start"));
        // Taken from the present program folder, so two such steps nest: "folder a" and then
        // "folder b" leads to a/b. Fixtures written afterwards go into the new folder.
        const QString path = QDir(platform::programFolder()).filePath(name);
        if (!QDir().mkpath(path))
            fail(QStringLiteral("cannot make the folder %1").arg(name));
        platform::setProgramFolder(path);
    }

    void enterAddress(const QString &name, const QString &text)
    {
        auto *box = control<platform::browser::IEAddress>(name, "address box");
        requireUsable(box, name);
        // The script cannot know the server's port, so it writes SERVER and the real address is
        // put in here.
        box->enterAddress(toServer(text));
        settle();
    }

    void selectAll(const QString &name, int frame)
    {
        auto *wb = control<platform::browser::EmbeddedWB>(name, "browser");
        // Nothing needs to be done when the selection is ready, hence the empty callback; settle
        // does the waiting.
        wb->selectAll([] {}, frame);
        settle();
    }

    // Waits until the browsers have finished, or until the server has left a request of this
    // step unanswered: the page that waits for it stays loading, and later steps wait for the
    // browsers again only once they ask for a page.
    void settleBrowsers()
    {
        using platform::browser::EmbeddedWB;
        // If a step causes one unanswered request, m_held goes from 0 to 1 and the wait ends,
        // though work is still pending. In the next step the counts are equal again, but
        // m_waitsForHeld is set, so there is no waiting unless that step asks for a new page and
        // raises loadsAsked.
        const auto waiting = [this] {
            return EmbeddedWB::pendingWork() > 0 && m_held == m_heldAtStep
                   && !(m_waitsForHeld && EmbeddedWB::loadsAsked() == m_askedAtStep);
        };
        // Real time, not the stopped clock: a page that does not finish within a minute ends the
        // script with a message.
        const QDeadlineTimer deadline(60000);
        while (waiting()) {
            if (deadline.hasExpired())
                fail(QStringLiteral("a browser never finished its page"));
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
        }
        // Left out while a held request keeps work pending, since that work will not come to an
        // end.
        if (EmbeddedWB::pendingWork() == 0 && !EmbeddedWB::waitIdle(60000))
            fail(QStringLiteral("a browser never finished its page"));
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        // Remembered for the steps to come: a page still pending now is one that waits for an
        // unanswered request.
        m_waitsForHeld = EmbeddedWB::pendingWork() > 0;
    }

    // WINDOW.NAME: a control of another window, such as Report.Memo1.
    QObject *findInWindow(const QString &name) const
    {
        const QString window = name.section(QLatin1Char('.'), 0, 0);
        const QString child = name.section(QLatin1Char('.'), 1);
        // Windows that are hidden are searched too. If a window of that name lacks the control,
        // the search goes on to the next one with the same name.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == window)
                if (QObject *o = w->findChild<QObject *>(child))
                    return o;
        fail(QStringLiteral("no control named '%1'").arg(name));
    }

    bool printWeb(const QString &what)
    {
        // The result tells print whether the item was dealt with; false sends it on to the general
        // kinds of control.
        if (what == QLatin1String("requests")) {
            if (m_server) {
                // The engine asks for a page's icon when it sees fit: not part of what a scenario shows.
                for (const QByteArray &t : m_server->targets())
                    if (t != "/favicon.ico")
                        out(QStringLiteral("request: ") + served(QString::fromUtf8(t)));
                // Emptied after printing, so the next "print requests" shows only what was asked
                // for since.
                m_server->clearTargets();
            }
            return true;
        }
        if (what == QLatin1String("clipboard")) {
            out(QStringLiteral("clipboard: ") + shown(QGuiApplication::clipboard()->text()));
            return true;
        }
        if (what.startsWith(QLatin1String("bitmap "))) {
            const QString name = what.mid(7).trimmed();
            QFile f(platform::programFile(name));
            // Prints and returns true through the comma: a missing file is a result to show, not a
            // failed step.
            if (!f.open(QIODevice::ReadOnly))
                return out(QStringLiteral("bitmap %1: missing").arg(name)), true;
            const QByteArray b = f.readAll();
            // The two headers of a bitmap take 14 + 40 = 54 bytes and the three colour masks of 4
            // bytes each reach to 66. A shorter file could not be read at the places used below.
            if (b.size() < 66 || !b.startsWith("BM"))
                return out(QStringLiteral("bitmap %1: not a bitmap").arg(name)), true;
            // The numbers of a bitmap are stored low byte first and some lie at odd addresses for
            // their size; this way of reading copes with both on any machine.
            auto u32 = [&](int at) { return qFromLittleEndian<quint32>(b.constData() + at); };
            auto u16 = [&](int at) { return qFromLittleEndian<quint16>(b.constData() + at); };
            // Width, height, bits per pixel and compression stand at 18, 22, 28 and 30, the masks
            // from 54 on. The masks print in hex with at least four digits, so 0x1f prints as
            // 001f.
            out(QStringLiteral("bitmap %1: %2 x %3, %4 bits, compression %5, masks %6 %7 %8, %9 bytes")
                    .arg(name)
                    .arg(u32(18))
                    .arg(u32(22))
                    .arg(u16(28))
                    .arg(u32(30))
                    .arg(u32(54), 4, 16, QLatin1Char('0'))
                    .arg(u32(58), 4, 16, QLatin1Char('0'))
                    .arg(u32(62), 4, 16, QLatin1Char('0'))
                    .arg(b.size()));
            return true;
        }
        if (!m_form)
            return false;
        if (what == QLatin1String("Report") && m_report) {
            out(QStringLiteral("Report: %1, caption \"%2\"%3")
                    .arg(m_report->isHidden() ? QStringLiteral("hidden") : QStringLiteral("shown"), m_report->windowTitle(),
                         m_report->windowFlags() & Qt::WindowStaysOnTopHint ? QStringLiteral(", on top") : QString()));
            return true;
        }
        if (what.startsWith(QLatin1String("pictures ")))
            return printPictures(what.mid(9).trimmed()), true;
        // find stops the script at an unknown name, so false means that the object exists but is
        // not a browser.
        auto *wb = qobject_cast<platform::browser::EmbeddedWB *>(find(what));
        if (!wb)
            return false;
        QUrl url = wb->LocationURL();
        // A page built from lines of text has its whole content in its data address, which would
        // flood the output; a fixed phrase stands for it.
        QString where = url.scheme() == QLatin1String("data") ? QStringLiteral("(document from lines)") : served(url.toString());
        out(QStringLiteral("%1: ready %2, %3, body \"%4\"").arg(what).arg(wb->ReadyState()).arg(where, shown(wb->bodyTextWait())));
        return true;
    }

    // The pictures of a browser's page: the address each asks for and whether it shows.
    void printPictures(const QString &name)
    {
        auto *wb = control<platform::browser::EmbeddedWB>(name, "browser");
        // Gives one "address|state" text per image, with the address as written in the page. A
        // picture that failed to load also counts as complete, so its width is tested as well.
        static const QString kScript = QStringLiteral(
            "Array.from(document.images).map(function(i) { return i.getAttribute('src') + '|' +"
            " (i.complete && i.naturalWidth > 0 ? 'shown ' + i.naturalWidth + ' x ' + i.naturalHeight : 'not shown'); })");
        QEventLoop loop;
        QStringList pictures;
        bool got = false;
        // The answer can come at once or later from the event loop; `got` tells the two apart.
        wb->runScript(kScript, [&](const QVariant &v) {
            pictures = v.toStringList();
            got = true;
            loop.quit();
        });
        if (!got) {
            // The loop runs only if the answer is still due: a quit before exec has no effect, so
            // an answer that came at once would leave the loop waiting. The timer ends the wait
            // after a minute.
            QTimer::singleShot(60000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        if (!got)
            fail(QStringLiteral("'%1' never told its pictures").arg(name));
        if (pictures.isEmpty())
            out(QStringLiteral("%1 pictures: none").arg(name));
        for (const QString &p : pictures)
            out(QStringLiteral("%1 picture: %2").arg(name, served(p)));
    }

    // Members are destroyed from the last to the first, so the boxes and the server outlast the
    // windows that use them, and the report window goes before the main window, as in start.
    ScriptUi m_ui;
    QList<QByteArray> m_hold; // requests holding one of these are left unanswered
    int m_held = 0;           // requests left unanswered so far
    int m_heldAtStep = 0;     // ... when the step began
    int m_askedAtStep = 0;    // loads the browsers were asked for when the step began
    bool m_waitsForHeld = false; // a page is left waiting for an unanswered request
    bool m_bandeja = true; // whether the desktop has a notification area
    // Names of the menus that right clicks have opened since the last "print menus".
    std::vector<QString> m_menus;
    std::unique_ptr<testsupport::HttpServer> m_server;
    std::unique_ptr<TForm1> m_form;
    std::unique_ptr<TReport> m_report;
    // The requests sent to the character since the last "print said", in the order they were sent.
    std::vector<QString> m_said;
    qsizetype m_mostQueued = 0; // the most requests the character held waiting as one was sent
    int m_clickAfter = 0;       // requests still to be sent before the user clicks the character
};

} // namespace

// Ends with 0 if every step went well, 1 at the first step that fails and 2 if the arguments are
// wrong or the script cannot be read.
int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: velastrin-scenario FOLDER SCRIPT\n");
        return 2;
    }
    // Qt reads this when the QApplication is built, so it has to be set before. A value already
    // given is kept, which allows a run to be watched on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    prepareRuntime();
    QApplication app(argc, argv);
    // The window may be closed or hidden in the tray in the middle of a script; that must not end
    // the application, as a later "start" may open it again.
    app.setQuitOnLastWindowClosed(false);
    QFile script(QString::fromLocal8Bit(argv[2]));
    if (!script.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "velastrin-scenario: cannot read %s\n", argv[2]);
        return 2;
    }
    // Made after the application object and so destroyed before it: the windows the driver owns
    // must be gone while the application still exists.
    Driver driver(QString::fromLocal8Bit(argv[1]));
    int lineNo = 0;
    for (const QByteArray &raw : script.readAll().split('\n')) {
        // Counts blank lines and remarks too, so the number in an error message is the one an
        // editor shows.
        ++lineNo;
        try {
            driver.run(QString::fromUtf8(raw));
        } catch (const ScriptError &e) {
            // The output so far is written out first, so that the error comes after it when both
            // streams go to the same place.
            std::fflush(stdout);
            std::fprintf(stderr, "%s:%d: %s\n", argv[2], lineNo, e.message.toUtf8().constData());
            return 1;
        }
    }
    return 0;
}
