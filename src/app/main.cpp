// The program run: the application, the main window, the report window and the message loop.
#include "app/mainwindow.h"
#include "app/runtime.h"
#include "platform/folders.h"
#include "platform/widgetui.h"
#include "report/reportwindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    prepareRuntime();
    QApplication app(argc, argv);
    platform::setProgramFolder(QCoreApplication::applicationDirPath());
    platform::WidgetUi boxes;
    platform::Ui::install(&boxes);
    return arranque(app);
}
