#include "platform/folders.h"

#include <QDir>
#include <QFileInfo>

namespace platform {
namespace {
QString &folder()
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

QString GetWinDirectory()
{
    const QString installed = QDir::cleanPath(programFolder() + QStringLiteral("/../share/velastrin"));
    if (QFileInfo(installed + QStringLiteral("/MSAgent")).isDir())
        return installed;
    return QStringLiteral(VELASTRIN_BUILD_WINDIR);
}

} // namespace platform
