/*
 * The widget holds no web engine itself: it keeps a few settings and forwards operations to a
 * backend made on demand by a dynamically loaded module. Calls that need a page, such as
 * navigating, loading lines, running a script or printing, go through engine(), which loads the
 * module, makes the backend and hands it the stored settings. The other operations test m_engine
 * and, while it is null, answer as an empty browser would, without starting anything. The
 * backend's signals are relayed as this widget's own. The module's entry points sit in one record
 * shared by all browsers, which the static work counters also read.
 */
#include "platform/browser/embeddedwb.h"

#include "platform/browser/backend.h"
#include "platform/browser/engine.h"
#include "platform/errors.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLibrary>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace platform::browser {

namespace {

// The web engine and everything it brings (some 20 MB mapped at start, and its set-up) come in
// with the engine module, loaded by the first browser asked to show something.
struct Module
{
    VelastrinBrowserCreate create = nullptr;
    VelastrinBrowserCount pending = nullptr;
    VelastrinBrowserCount asked = nullptr;
    VelastrinBrowserPage messagePage = nullptr;
};

Module &module()
{
    static Module m;
    return m;
}

// Beside the program in the build folder; installed, in the program's library folder.
QStringList moduleCandidates()
{
    const QString dir = QCoreApplication::applicationDirPath();
    const QString name = QStringLiteral(VELASTRIN_BROWSER_MODULE);
    return {dir + QLatin1Char('/') + name,
            dir + QStringLiteral("/" VELASTRIN_BROWSER_MODULE_DIR "/") + name,
            QStringLiteral(VELASTRIN_BROWSER_MODULE_INSTALLED "/") + name};
}

const Module &loadModule()
{
    Module &m = module();
    if (m.create)
        return m;
    // Reached again on each call until one succeeds, so after a failed load this runs once more.
    startEngine();
    // Never unloaded: the engine tears itself down when the application ends.
    static QLibrary library;
    library.setLoadHints(QLibrary::PreventUnloadHint);
    QStringList errors;
    for (const QString &path : moduleCandidates()) {
        library.setFileName(path);
        if (library.load())
            break;
        // Kept for each path tried, so that the final message tells why every candidate failed.
        errors << library.errorString();
    }
    if (!library.isLoaded())
        throw platform::Error(QStringLiteral("No se puede cargar el navegador: %1").arg(errors.join(QStringLiteral("; "))));
    const auto create = reinterpret_cast<VelastrinBrowserCreate>(library.resolve(VELASTRIN_BROWSER_CREATE));
    m.pending = reinterpret_cast<VelastrinBrowserCount>(library.resolve(VELASTRIN_BROWSER_PENDING));
    m.asked = reinterpret_cast<VelastrinBrowserCount>(library.resolve(VELASTRIN_BROWSER_ASKED));
    m.messagePage = reinterpret_cast<VelastrinBrowserPage>(library.resolve(VELASTRIN_BROWSER_MESSAGE_PAGE));
    if (!create || !m.pending || !m.asked || !m.messagePage)
        throw platform::Error(QStringLiteral("No se puede cargar el navegador: %1 no es el módulo del navegador").arg(library.fileName()));
    // Set last, because a non-null create is what marks the module as loaded: after a throw above
    // it stays null and the next call tries again.
    m.create = create;
    return m;
}

EmbeddedWB::PreviewShower &previewShower()
{
    static EmbeddedWB::PreviewShower shower = [](EmbeddedWB &, QPrintPreviewDialog &dialog) { dialog.exec(); };
    return shower;
}

} // namespace

EmbeddedWB::EmbeddedWB(QWidget *parent)
    : QWidget(parent)
{
}

EmbeddedWB::~EmbeddedWB()
{
    // Gone before this object stops being a browser: nothing it says reaches a half-destroyed one.
    if (m_engine) {
        // The backend is deleted by hand here, before QWidget's destructor goes on to delete the
        // remaining children.
        m_engine->widget()->disconnect(this);
        delete m_engine;
    }
}

BrowserBackend *EmbeddedWB::engine()
{
    if (m_engine)
        return m_engine;
    // If loading throws, m_engine stays null, and the next operation that needs the engine tries
    // again.
    m_engine = loadModule().create(this);
    m_engine->setDownloadImages(m_images);
    m_engine->setRunScripts(m_scripts);
    m_engine->setContextMenuEnabled(m_contextMenu);
    // An empty function when no maker was set.
    m_engine->setPageMaker(m_pageMaker);
    QWidget *w = m_engine->widget();
    // The name is taken once: a browser named "mail" at this moment gets "mailEngine", and a later
    // rename is not followed.
    w->setObjectName(objectName() + QStringLiteral("Engine"));
    w->setGeometry(rect());
    // Looked up by name: this side knows the engine's side only through the module.
    connect(w, SIGNAL(DownloadBegin()), this, SIGNAL(DownloadBegin()));
    connect(w, SIGNAL(ProgressChange(int,int)), this, SIGNAL(ProgressChange(int,int)));
    connect(w, SIGNAL(DownloadComplete()), this, SIGNAL(DownloadComplete()));
    connect(w, SIGNAL(DocumentComplete(QUrl)), this, SIGNAL(DocumentComplete(QUrl)));
    // The reference travels through the relay, so a handler's cancel reaches the emitter; this
    // relies on the direct call that a connection within one thread makes.
    connect(w, SIGNAL(NewWindow2(bool&)), this, SIGNAL(NewWindow2(bool&)));
    // A child made after its parent is on screen stays hidden until shown; in a hidden browser it
    // appears along with the parent.
    if (isVisible())
        w->show();
    return m_engine;
}

void EmbeddedWB::setDownloadImages(bool on)
{
    // Remembered for engine() to apply if there is no backend yet, and passed on at once if there
    // is; the setters below work the same way.
    m_images = on;
    if (m_engine)
        m_engine->setDownloadImages(on);
}

void EmbeddedWB::setRunScripts(bool on)
{
    m_scripts = on;
    if (m_engine)
        m_engine->setRunScripts(on);
}

void EmbeddedWB::setContextMenuEnabled(bool on)
{
    m_contextMenu = on;
    if (m_engine)
        m_engine->setContextMenuEnabled(on);
}

void EmbeddedWB::setPageMaker(PageMaker make)
{
    m_pageMaker = std::move(make);
    if (m_engine)
        m_engine->setPageMaker(m_pageMaker);
}

EmbeddedWB::PageMaker EmbeddedWB::messagePage()
{
    // The module is loaded when the maker is called, not when it is obtained, so a load error
    // surfaces there.
    return [](QObject *parent) { return loadModule().messagePage(parent); };
}

QWidget *EmbeddedWB::view()
{
    return engine()->engineView();
}

void EmbeddedWB::runScript(const QString &script, std::function<void(const QVariant &)> done)
{
    engine()->runScript(script, std::move(done));
}

void EmbeddedWB::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Sizes set before the backend exists need no record: engine() takes the current rect.
    if (m_engine)
        m_engine->widget()->setGeometry(rect());
}

void EmbeddedWB::Navigate(const QString &address)
{
    const QString a = address.trimmed();
    // Returns before engine() is reached, so a blank address does not load the module.
    if (a.isEmpty())
        return;
    Navigate(QUrl::fromUserInput(a));
}

void EmbeddedWB::Navigate(const QUrl &url)
{
    engine()->Navigate(url);
}

void EmbeddedWB::Stop()
{
    if (m_engine)
        m_engine->Stop();
}

void EmbeddedWB::GoBack()
{
    // Without a backend there is no history, so the error is raised without starting the engine.
    if (!m_engine)
        throw platform::Error(QStringLiteral("Error no especificado"));
    m_engine->GoBack();
}

void EmbeddedWB::GoForward()
{
    if (!m_engine)
        throw platform::Error(QStringLiteral("Error no especificado"));
    m_engine->GoForward();
}

void EmbeddedWB::Refresh()
{
    if (m_engine)
        m_engine->Refresh();
}

int EmbeddedWB::ReadyState() const
{
    return m_engine ? m_engine->ReadyState() : READYSTATE_UNINITIALIZED;
}

bool EmbeddedWB::hasDocument() const
{
    // Already true while the first page is loading, not only once it is complete.
    return ReadyState() != READYSTATE_UNINITIALIZED;
}

QUrl EmbeddedWB::LocationURL() const
{
    return m_engine ? m_engine->LocationURL() : QUrl();
}

void EmbeddedWB::bodyText(std::function<void(const QString &)> done)
{
    if (!m_engine) {
        // Runs before bodyText returns, and unchecked, so the function must not be empty.
        done(QString());
        return;
    }
    m_engine->bodyText(std::move(done));
}

QString EmbeddedWB::bodyTextWait()
{
    return m_engine ? m_engine->bodyTextWait() : QString();
}

void EmbeddedWB::LoadFromStrings(const QStringList &lines, const QUrl &base)
{
    engine()->LoadFromStrings(lines, base);
}

void EmbeddedWB::CopySelection(std::function<void()> done)
{
    if (!m_engine) {
        if (done)
            done();
        return;
    }
    m_engine->CopySelection(std::move(done));
}

void EmbeddedWB::selectAll(std::function<void()> done, int frame)
{
    if (!m_engine) {
        // Called unchecked, unlike in CopySelection, which accepts an empty function.
        done();
        return;
    }
    m_engine->selectAll(std::move(done), frame);
}

bool EmbeddedWB::printTo(QPrinter *printer)
{
    return engine()->printTo(printer);
}

void EmbeddedWB::printPreview()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer, window());
    // The dialog asks for a repaint when its print settings change, so one preview may draw the
    // document several times.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *p) { printTo(p); });
    // Printer and dialog are locals, so a shower must be finished with them when it returns.
    previewShower()(*this, dialog);
}

void EmbeddedWB::setPreviewShower(PreviewShower shower)
{
    previewShower() = std::move(shower);
}

int EmbeddedWB::pendingWork()
{
    // The pointer is null until the module is loaded, and asking does not load it.
    return module().pending ? module().pending() : 0;
}

int EmbeddedWB::loadsAsked()
{
    return module().asked ? module().asked() : 0;
}

bool EmbeddedWB::waitIdle(int timeoutMs)
{
    // With nothing pending at the start, no messages are handled and the timeout is not looked at.
    if (pendingWork() == 0)
        return true;
    // A failed page may be followed by the engine's own error page: after the work is done a
    // few more rounds of messages let such a follow-up start before idle is declared.
    const QDeadlineTimer deadline(timeoutMs);
    int quiet = 0;
    while (quiet < 3) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
        // The quiet rounds must be consecutive: two of them and then a new load count 1, 2, 0, and
        // three more are needed.
        quiet = pendingWork() == 0 ? quiet + 1 : 0;
    }
    return true;
}

} // namespace platform::browser
