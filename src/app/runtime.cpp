#include "app/runtime.h"

#include "app/instance.h"
#include "app/mainwindow.h"
#include "app/trayimages.h"
#include "platform/browser/engine.h"
#include "report/reportwindow.h"

#include <QApplication>

#include <unistd.h>

void prepareRuntime()
{
    // The web engine refuses to start as root unless its sandbox is off; users are not root.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The web engine shares its drawing contexts with the widgets; the shared one is made when
    // the first page is needed.
    platform::browser::prepareEngine();
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        qputenv("QT_LOGGING_RULES", "qt.webenginecontext.info=false;qt.webenginecontext.debug=false");
}

int arranque(QApplication &app, AssistantInstance *instance)
{
    app.setApplicationName(QStringLiteral("velastrin"));
    // No display name: the desktop would append it to every window's caption. The application's
    // title captions the message boxes, which name it themselves.
    app.setQuitOnLastWindowClosed(false);
    app.setWindowIcon(assistantIcon()); // every window and box of the assistant shows its figure
    TForm1 form;
    form.FormCreate();
    TReport report;
    form.alEmpezar();
    if (instance)
        instance->answer([&form] { form.muestra(); });
    const int rc = app.exec();
    form.FormDestroy();
    return rc;
}
