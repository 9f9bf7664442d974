// The program run: the application, the main window, the report window and the message loop.
#include "app/instance.h"
#include "app/mainwindow.h"
#include "app/runtime.h"
#include "platform/folders.h"
#include "platform/widgetui.h"
#include "report/reportwindow.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    prepareRuntime();
    QApplication app(argc, argv);
    // applicationDirPath needs the application object to exist.
    const QString own = QCoreApplication::applicationDirPath();
    platform::setInstallFolder(own);
    platform::setProgramFolder(platform::chooseProgramFolder(own));
    // The lock and socket names are made from the program folder, so it has to be settled first.
    AssistantInstance instance(platform::programFolder());
    if (!instance.first()) {
        // Success when the running assistant took the request; otherwise the message below and
        // exit code 1.
        if (instance.askToShow())
            return 0;
        std::fprintf(stderr, "velastrin: another assistant uses %s and does not answer\n",
                     qPrintable(platform::programFolder()));
        return 1;
    }
    // Lives in main, so it stays valid for the installed interface until arranque returns.
    platform::WidgetUi boxes;
    platform::Ui::install(&boxes);
    return arranque(app, &instance);
}
