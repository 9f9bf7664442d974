#pragma once

#include <QString>

namespace platform {

inline constexpr const char *kApplicationTitle = "VELASTRIN 1.4";

// The modal boxes the assistant opens: message box, one-line query box, open-file dialog, about box;
// and the hand-overs to the desktop: addresses and other programs.
// The program uses the widget boxes; the scenario driver and tests install one that records
// every box and answers from a script.
class Ui
{
public:
    virtual ~Ui() = default;

    // A plain message box with one OK button, captioned with the application title.
    virtual void showMessage(const QString &text) = 0;
    // The same box, which closes by itself after `ms` milliseconds if nobody dismisses it first;
    // closeTimedMessage() closes it at once. Boxes of this kind do not stack: one is open at most.
    virtual void showTimedMessage(const QString &text, int ms);
    virtual void closeTimedMessage();
    // The one-line query box: false when cancelled; value holds the entry on OK.
    virtual bool inputQuery(const QString &caption, const QString &prompt, QString &value, int maxLength) = 0;
    // The open-file dialog with a filter of the form "Name (*.ext)|*.ext|..."; empty when cancelled.
    virtual QString openFile(const QString &filter) = 0;

    // The system's about box: the application's text, a line naming the author, the program's icon.
    virtual void showAbout(const QString &application, const QString &author);
    // Hands an address (a web page, "mailto:...") to the desktop; a failure is not reported.
    virtual void openAddress(const QString &address);
    // Starts a program, found by the usual search when it is no path; a failure is not reported.
    virtual void startProgram(const QString &program);

    // The boxes in use; until one is installed, messages go to standard error and every
    // query is cancelled.
    static Ui &current();
    static void install(Ui *ui);
};

} // namespace platform
