/*
 * Shared support for the character control's tests: a readable printer for failed QString
 * comparisons, one QApplication created on first use, and the path of a character file from its
 * bare name.
 */
#pragma once

#include <QApplication>
#include <QDir>
#include <QString>
#include <QStringList>

#include <ostream>

// GoogleTest finds this by argument lookup, so it has to be in the global namespace, where QString
// is.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// One application object for every test of the character control.
inline QApplication &testApp()
{
    // QApplication keeps references to argc and argv, so both must live as long as it does.
    static int argc = 1;
    static char name[] = "test_platform_agent";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        // An existing directory setting is kept. Otherwise the variable must be set before the
        // application is constructed, and Qt expects the directory to be open to its owner only.
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            const QString dir = QDir::tempPath() + QStringLiteral("/velastrin-test-runtime");
            QDir().mkpath(dir);
            QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            qputenv("XDG_RUNTIME_DIR", dir.toLocal8Bit());
        }
        return new QApplication(argc, argv);
    }();
    return *app;
}

inline QString charFile(const QString &name)
{
    return QStringLiteral(VELASTRIN_CHARS_DIR "/") + name + QStringLiteral(".acs");
}
