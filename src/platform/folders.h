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

// Where the assistant keeps its files when its program file lives in `ownFolder`: that folder
// when the user may write there (the build tree, a copy of the program in a folder of the
// user's); otherwise, as for an installed program, the user's data folder velastrin
// ($XDG_DATA_HOME/velastrin, by default ~/.local/share/velastrin), made when missing.
QString chooseProgramFolder(const QString &ownFolder);
// The folder of the program file itself, where the installation's data is looked for; the
// program folder until it is set.
QString installFolder();
void setInstallFolder(const QString &folder);

// The stand-in for the system's Windows folder: the installation's data folder, which holds
// MSAgent/Chars with the character files. Installed, it is <prefix>/share/velastrin beside the
// program's bin folder (the install folder's parent); in the build tree it is the build's copy
// of data/.
QString GetWinDirectory();

} // namespace platform
