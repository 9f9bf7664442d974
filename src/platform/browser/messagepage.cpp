#include "platform/browser/messagepage.h"

#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>

namespace platform::browser {

namespace {
// Lets through only what is inside the document itself: the document as the program loads it
// (a data: address, or the blank page) and data: addresses within it.
class OnlyTheDocument : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QUrl url = info.requestUrl();
        const bool inside = url.scheme() == QLatin1String("data") || url.toString() == QLatin1String("about:blank");
        info.block(!inside);
    }
};
} // namespace

MessagePage::MessagePage(QObject *parent)
    : QWebEnginePage(parent)
    , m_interceptor(new OnlyTheDocument(this))
{
    setUrlRequestInterceptor(m_interceptor);
    QWebEngineSettings *s = settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::AutoLoadImages, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    // The engine's error pages stay on: without them a refused frame can leave the document's
    // load unfinished, and so never read.
}

MessagePage::~MessagePage()
{
    setUrlRequestInterceptor(nullptr);
}

bool MessagePage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    // A frame inside the document may load only what the interceptor lets through (refusing
    // its navigation here can leave the document's own load unfinished). The page
    // itself takes only the program's own loads, which are the typed ones: whatever the
    // document starts (a refresh, a link, a form) leaves the message where it is.
    if (!isMainFrame || type == NavigationTypeTyped)
        return true;
    Q_EMIT refused(url);
    return false;
}

} // namespace platform::browser
