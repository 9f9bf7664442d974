#include "platform/browser/enginebrowser.h"
#include "platform/browser/messagepage.h"

#include "platform/errors.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QPrinter>
#include <QQuickWindow>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace platform::browser {

namespace {

int g_pending = 0;
int g_asked = 0;

// How long the browser itself waits for the engine (a blank page, a body text) before it goes on.
constexpr int kEngineWaitMs = 30000;

// The engine ignores an address longer than this without a word: nothing loads, no event comes.
constexpr qsizetype kMaxAddress = 2 * 1024 * 1024;

// The engine's own pages (no network, a page not found) are read aloud by a Spanish voice.
const QByteArray kEngineLanguage = "es";

const QString kScriptBody = QStringLiteral("(document.body ? document.body.innerText : '')");

// What the engine is told once, before it starts: the language of its own pages and of the
// pages it asks for, and the drawing interface of the scene its views are made of. Linked into
// a program, the engine's library chooses that interface itself before the application exists;
// loaded later, as here, it leaves the choice to us.
void setUpEngine()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const QSGRendererInterface::GraphicsApi api = QQuickWindow::graphicsApi();
    if (api != QSGRendererInterface::OpenGLRhi && api != QSGRendererInterface::Vulkan)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGLRhi);
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--lang="))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --lang=" + kEngineLanguage).trimmed());
}

} // namespace

// The engine's view. A page's request for a new window reaches the owner's event instead of
// opening a window of the engine's own.
class EngineBrowser::View : public QWebEngineView
{
public:
    using QWebEngineView::QWebEngineView;

protected:
    QWebEngineView *createWindow(QWebEnginePage::WebWindowType) override { return nullptr; }
};

EngineBrowser::EngineBrowser(QWidget *parent)
    : QWidget(parent)
{
}

EngineBrowser::~EngineBrowser()
{
    g_pending -= m_pendingScripts + (m_loading ? 1 : 0);
}

void EngineBrowser::setDownloadImages(bool on)
{
    m_images = on;
    if (m_view)
        m_view->settings()->setAttribute(QWebEngineSettings::AutoLoadImages, on);
}

void EngineBrowser::setRunScripts(bool on)
{
    m_scripts = on;
    if (m_view)
        m_view->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, on);
}

void EngineBrowser::setContextMenuEnabled(bool on)
{
    m_contextMenu = on;
    if (m_view)
        m_view->setContextMenuPolicy(on ? Qt::DefaultContextMenu : Qt::NoContextMenu);
}

QWebEngineView *EngineBrowser::view()
{
    if (m_view)
        return m_view;
    setUpEngine();
    m_view = new View(this);
    if (m_pageMaker)
        m_view->setPage(m_pageMaker(m_view));
    m_view->page()->profile()->setHttpAcceptLanguage(QString::fromLatin1(kEngineLanguage));
    connect(m_view->page(), &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest &request) {
        bool cancel = false;
        Q_EMIT NewWindow2(cancel);
        if (cancel)
            return;
        // The engine ignores a new address while the page that asks is loading: the new page
        // goes once that one has finished, and the browser stays loading until then.
        started();
        m_nuevaVentana = request.requestedUrl();
    });
    m_view->setObjectName(objectName() + QStringLiteral("View"));
    m_view->setGeometry(rect());
    QWebEngineSettings *s = m_view->settings();
    s->setAttribute(QWebEngineSettings::AutoLoadImages, m_images);
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, m_scripts);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, !m_images);
    m_view->setContextMenuPolicy(m_contextMenu ? Qt::DefaultContextMenu : Qt::NoContextMenu);
    // A load that is stopped (by Stop, or by a new address while it ran) completes nothing.
    connect(m_view->page(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            ++m_started;
            started();
            Q_EMIT DownloadBegin();
            break;
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            break;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
        case QWebEngineLoadingInfo::LoadFailedStatus:
            finished(info.status() == QWebEngineLoadingInfo::LoadSucceededStatus);
            if (!m_nuevaVentana.isEmpty())
                QTimer::singleShot(0, this, [this] {
                    if (m_nuevaVentana.isEmpty())
                        return; // stopped meanwhile
                    asked();
                    m_view->setUrl(std::exchange(m_nuevaVentana, QUrl()));
                });
            break;
        }
    });
    connect(m_view, &QWebEngineView::loadProgress, this, [this](int progress) { Q_EMIT ProgressChange(progress, 100); });
    if (isVisible())
        m_view->show();
    return m_view;
}

void EngineBrowser::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_view)
        m_view->setGeometry(rect());
}

// A load counts as pending from the call that starts it, before the engine says so; the
// browser is complete again once the engine has started the last load asked for and finished
// it. A page that finishes after a newer address was asked for leaves the browser loading.
// A load asked for while another still runs replaces it without a start of its own: the next
// finish is then its own.
void EngineBrowser::asked()
{
    ++g_asked;
    const bool replaces = m_view && m_view->page()->isLoading();
    m_asked = replaces ? m_started : m_started + 1;
    started();
}

void EngineBrowser::started()
{
    if (!m_loading) {
        m_loading = true;
        ++g_pending;
    }
    m_readyState = READYSTATE_LOADING;
}

void EngineBrowser::finished(bool)
{
    if (m_started >= m_asked && m_nuevaVentana.isEmpty()) {
        if (m_loading) {
            m_loading = false;
            --g_pending;
        }
        m_readyState = READYSTATE_COMPLETE;
    }
    Q_EMIT DownloadComplete();
    Q_EMIT DocumentComplete(m_view->url());
}

void EngineBrowser::Navigate(const QString &address)
{
    const QString a = address.trimmed();
    if (a.isEmpty())
        return;
    Navigate(QUrl::fromUserInput(a));
}

void EngineBrowser::Navigate(const QUrl &url)
{
    if (!url.isValid())
        throw platform::Error(QStringLiteral("Dirección no válida: %1").arg(url.toString()));
    const qsizetype length = url.toEncoded().size();
    if (length > kMaxAddress)
        throw platform::Error(QStringLiteral("La dirección es demasiado larga para el navegador: %1 caracteres (el máximo es %2)")
                                  .arg(length)
                                  .arg(kMaxAddress));
    view();
    asked();
    m_view->setUrl(url);
}

void EngineBrowser::Stop()
{
    if (!m_view)
        return;
    m_view->stop();
    m_asked = m_started;
    m_nuevaVentana.clear();
    if (m_loading) {
        m_loading = false;
        --g_pending;
    }
    // What has arrived is the page: nothing loads any more.
    if (hasDocument())
        m_readyState = READYSTATE_COMPLETE;
}

void EngineBrowser::GoBack()
{
    if (!m_view || !m_view->history()->canGoBack())
        throw platform::Error(QStringLiteral("Error no especificado"));
    asked();
    m_view->back();
}

void EngineBrowser::GoForward()
{
    if (!m_view || !m_view->history()->canGoForward())
        throw platform::Error(QStringLiteral("Error no especificado"));
    asked();
    m_view->forward();
}

void EngineBrowser::Refresh()
{
    if (!hasDocument())
        return;
    asked();
    m_view->reload();
}

QUrl EngineBrowser::LocationURL() const
{
    return m_view ? m_view->url() : QUrl();
}

void EngineBrowser::runWork(const QString &script, std::function<void(const QVariant &)> done)
{
    ++m_pendingScripts;
    ++g_pending;
    QPointer<EngineBrowser> self(this);
    view()->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [self, done](const QVariant &v) {
        if (!self)
            return;
        --self->m_pendingScripts;
        --g_pending;
        done(v);
    });
}

void EngineBrowser::waitFor(const std::function<void(QObject *wait, const std::function<void()> &finish)> &hook,
                         std::function<void()> done)
{
    ++m_pendingScripts;
    ++g_pending;
    auto *wait = new QObject(this);
    const std::function<void()> finish = [this, wait, done] {
        if (wait->property("done").toBool())
            return;
        wait->setProperty("done", true);
        wait->deleteLater();
        --m_pendingScripts;
        --g_pending;
        if (done)
            done();
    };
    hook(wait, finish);
    QTimer::singleShot(kEngineWaitMs, wait, finish);
}

void EngineBrowser::bodyText(std::function<void(const QString &)> done)
{
    if (!hasDocument()) {
        done(QString());
        return;
    }
    runWork(kScriptBody, [done](const QVariant &v) { done(v.toString()); });
}

QString EngineBrowser::bodyTextWait()
{
    QEventLoop loop;
    QString text;
    bool got = false;
    bodyText([&](const QString &t) {
        text = t;
        got = true;
        loop.quit();
    });
    if (!got) {
        QTimer::singleShot(kEngineWaitMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return text;
}

void EngineBrowser::waitForBlank()
{
    QEventLoop loop;
    connect(this, &EngineBrowser::DocumentComplete, &loop, &QEventLoop::quit);
    QTimer::singleShot(kEngineWaitMs, &loop, &QEventLoop::quit);
    Navigate(QUrl(QStringLiteral("about:blank")));
    loop.exec();
}

void EngineBrowser::LoadFromStrings(const QStringList &lines, const QUrl &base)
{
    if (!hasDocument())
        waitForBlank();
    view();
    asked();
    m_view->setHtml(lines.join(QStringLiteral("\r\n")), base);
}

void EngineBrowser::CopySelection(std::function<void()> done)
{
    // The engine's own copy command copies from whichever frame holds the selection; it tells
    // nothing when it is done, so the clipboard's change is the sign.
    if (!hasDocument() || !m_view->page()->hasSelection()) {
        if (done)
            done();
        return;
    }
    waitFor([](QObject *wait, const std::function<void()> &finish) {
        connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, wait, finish);
    }, done);
    m_view->page()->triggerAction(QWebEnginePage::Copy);
}

void EngineBrowser::selectAll(std::function<void()> done, int frame)
{
    if (!hasDocument()) {
        done();
        return;
    }
    const QString target = frame < 0 ? QStringLiteral("window") : QStringLiteral("frames[%1]").arg(frame);
    const QString script = QStringLiteral("(function(w){ if (!w) return 0; w.focus(); w.document.execCommand('selectAll');"
                                          " return String(w.getSelection()).length; })(%1)")
                               .arg(target);
    runWork(script, [this, done](const QVariant &selected) {
        if (selected.toInt() == 0 || m_view->page()->hasSelection()) {
            done();
            return;
        }
        // The engine hears of the selection a moment after the page has made it.
        waitFor([this](QObject *wait, const std::function<void()> &finish) {
            connect(m_view->page(), &QWebEnginePage::selectionChanged, wait, finish);
        }, done);
    });
}

bool EngineBrowser::printTo(QPrinter *printer)
{
    QEventLoop loop;
    bool ok = false;
    connect(view(), &QWebEngineView::printFinished, &loop, [&](bool success) {
        ok = success;
        loop.quit();
    });
    QTimer::singleShot(kEngineWaitMs, &loop, &QEventLoop::quit);
    m_view->print(printer);
    loop.exec();
    return ok;
}

QWidget *EngineBrowser::engineView()
{
    return view();
}

void EngineBrowser::runScript(const QString &script, std::function<void(const QVariant &)> done)
{
    runWork(script, std::move(done));
}

} // namespace platform::browser

extern "C" {

Q_DECL_EXPORT platform::browser::BrowserBackend *velastrin_browser_create(QWidget *parent)
{
    return new platform::browser::EngineBrowser(parent);
}

Q_DECL_EXPORT int velastrin_browser_pending()
{
    return platform::browser::g_pending;
}

Q_DECL_EXPORT QWebEnginePage *velastrin_browser_message_page(QObject *parent)
{
    return new platform::browser::MessagePage(parent);
}

Q_DECL_EXPORT int velastrin_browser_asked()
{
    return platform::browser::g_asked;
}
}
