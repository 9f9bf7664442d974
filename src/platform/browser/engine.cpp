#include "platform/browser/engine.h"

#include <QGuiApplication>
#include <QOpenGLContext>

// Qt's own registry of the shared context (exported by Qt Gui, declared in its private headers).
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace platform::browser {

void prepareEngine()
{
    // Registered but not made: the application object then makes no shared context of its own,
    // and neither does the engine's start-up routine, which stands back when one is registered.
    static QOpenGLContext *const shared = new QOpenGLContext;
    qt_gl_set_global_share_context(shared);
}

void startEngine()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    QOpenGLContext *shared = QOpenGLContext::globalShareContext();
    if (shared && !shared->isValid()) {
        shared->setScreen(QGuiApplication::primaryScreen()); // there was none when it was registered
        shared->create();
        // Let go before the application's windowing goes, after the engine (which went first).
        qAddPostRoutine([] {
            QOpenGLContext *context = QOpenGLContext::globalShareContext();
            qt_gl_set_global_share_context(nullptr);
            delete context;
        });
    }
    // The widgets that show the engine's pages share with the context only when this is set. Qt
    // warns that it comes after the application object: it still takes effect, and nothing made
    // before it needed it, so that one warning is kept quiet.
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
        if (previous && !message.contains(QLatin1String("AA_ShareOpenGLContexts")))
            previous(type, context, message);
    });
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qInstallMessageHandler(previous);
}

} // namespace platform::browser
