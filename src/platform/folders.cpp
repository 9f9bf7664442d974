/*
 * Holds two folder strings for the life of the process and derives the program's file and data
 * paths from them. Both start empty: programFile then gives "/name", so setProgramFolder has to
 * run first. chooseProgramFolder only returns its choice, which takes effect once it is passed to
 * setProgramFolder.
 */
#include "platform/folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {
namespace {
QString &folder()
{
    static QString f;
    return f;
}

QString &ownFolder()
{
    static QString f;
    return f;
}
} // namespace

QString folderOfProgram(const QString &programPath)
{
    const int cut = programPath.lastIndexOf(QLatin1Char('/'));
    if (cut < 0)
        return QDir::currentPath();
    // For "/app" the cut is 0, and left(0) would give an empty text instead of the root.
    if (cut == 0)
        return QStringLiteral("/");
    return programPath.left(cut);
}

QString programFolder()
{
    return folder();
}

void setProgramFolder(const QString &f)
{
    folder() = f;
}

QString programFile(const QString &name)
{
    const QString f = programFolder();
    return f.endsWith(QLatin1Char('/')) ? f + name : f + QLatin1Char('/') + name;
}

QString chooseProgramFolder(const QString &own)
{
    if (QFileInfo(own).isWritable())
        return own;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return own;
    const QString mine = data + QStringLiteral("/velastrin");
    // Failing that, the own folder: every save then says why it cannot write.
    return QDir().mkpath(mine) ? mine : own;
}

QString installFolder()
{
    return ownFolder().isEmpty() ? programFolder() : ownFolder();
}

void setInstallFolder(const QString &f)
{
    ownFolder() = f;
}

QString GetWinDirectory()
{
    // cleanPath resolves the ".." in the text alone: "/usr/bin" gives "/usr/share/velastrin".
    const QString installed = QDir::cleanPath(installFolder() + QStringLiteral("/../share/velastrin"));
    if (QFileInfo(installed + QStringLiteral("/MSAgent")).isDir())
        return installed;
    return QStringLiteral(VELASTRIN_BUILD_WINDIR);
}

} // namespace platform
