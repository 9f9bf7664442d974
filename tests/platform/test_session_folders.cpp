#include "platform/folders.h"
#include "platform/session.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTimer>

#include <csignal>

#include <gtest/gtest.h>

TEST(Folders, ProgramFolderIsThePathWithoutItsLastElement)
{
    EXPECT_EQ(platform::folderOfProgram("/opt/velastrin/bin/velastrin"), "/opt/velastrin/bin");
    EXPECT_EQ(platform::folderOfProgram("/velastrin"), "/"); // the root keeps its separator
    platform::setProgramFolder("/");
    EXPECT_EQ(platform::programFile("velastrin.dat"), "/velastrin.dat");
    platform::setProgramFolder("/opt/v");
    EXPECT_EQ(platform::programFile("velastrin.dat"), "/opt/v/velastrin.dat");
    EXPECT_TRUE(platform::GetWinDirectory().endsWith("windows")) << "the build tree's data folder";
}

// Each SIGTERM and the session manager's quit are ends of the session; the quit itself is held
// back, so only the program decides when it leaves.
TEST(Session, TermSignalsAndTheQuitRequestEndTheSession)
{
    int argc = 1;
    char name[] = "test";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    platform::SessionWatcher watcher;
    QSignalSpy spy(&watcher, &platform::SessionWatcher::sessionEnding);
    ::raise(SIGTERM);
    ::raise(SIGTERM);
    while (spy.size() < 2)
        ASSERT_TRUE(spy.wait(5000));
    EXPECT_EQ(spy.at(0).at(0).toBool(), true);
    EXPECT_EQ(spy.at(1).at(0).toBool(), true);

    spy.clear();
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    QTimer::singleShot(0, [] { QCoreApplication::exit(3); }); // the program's own way out
    EXPECT_EQ(app.exec(), 3);
    EXPECT_EQ(spy.size(), 1);
}
