#include "platform/folders.h"
#include "platform/session.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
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
// A program folder the user may write is kept; an installed one (bin/ not the user's) gives way
// to the user's data folder, made at the first start.
TEST(Folders, ProgramFolderOfAnInstalledProgramIsTheUsersDataFolder)
{
    QTemporaryDir dir;
    const QString writable = dir.filePath(QStringLiteral("own"));
    ASSERT_TRUE(QDir().mkpath(writable));
    EXPECT_EQ(platform::chooseProgramFolder(writable), writable);

    const QString bin = dir.filePath(QStringLiteral("prefix/bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(QFile::setPermissions(bin, QFile::ReadOwner | QFile::ExeOwner));
    if (QFileInfo(bin).isWritable())
        GTEST_SKIP() << "this user can write into read-only folders";
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toLocal8Bit());
    const QString chosen = platform::chooseProgramFolder(bin);
    EXPECT_EQ(chosen, dir.filePath(QStringLiteral("data/velastrin")));
    EXPECT_TRUE(QFileInfo(chosen).isDir());
    qunsetenv("XDG_DATA_HOME");
}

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
