#pragma once

#include <QString>

namespace platform {

// The folder of the program file, without a trailing separator unless it is the root ("/").
// Every file of the assistant lives there.
QString programFolder();
void setProgramFolder(const QString &folder);
// The folder of the program file named by a program path (its last element removed).
QString folderOfProgram(const QString &programPath);
// The program folder, a separator and a file name.
QString programFile(const QString &name);

// The stand-in for the system's Windows folder: the installation's data folder, which holds
// MSAgent/Chars with the character files. Installed, it is <prefix>/share/velastrin beside the
// program's bin folder; in the build tree it is the build's copy of data/.
QString GetWinDirectory();

} // namespace platform
