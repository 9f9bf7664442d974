#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <functional>

class QPrinter;
class QWidget;
class QWebEnginePage;
class QObject;

namespace platform::browser {

// The web engine's side of a browser, made by the engine module (which alone links the web
// engine) the first time the browser is asked to show something. The widget it lives in is a
// child of the browser filling it, and raises the browser's events under the same names; the
// operations mean what they mean on the browser.
class BrowserBackend
{
public:
    virtual ~BrowserBackend() = default;

    virtual QWidget *widget() = 0;
    virtual void setDownloadImages(bool on) = 0;
    virtual void setRunScripts(bool on) = 0;
    virtual void setContextMenuEnabled(bool on) = 0;
    virtual void setPageMaker(std::function<QWebEnginePage *(QObject *parent)> make) = 0;
    virtual void Navigate(const QUrl &url) = 0;
    virtual void Stop() = 0;
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    virtual void Refresh() = 0;
    virtual int ReadyState() const = 0;
    virtual QUrl LocationURL() const = 0;
    virtual void bodyText(std::function<void(const QString &text)> done) = 0;
    virtual QString bodyTextWait() = 0;
    virtual void LoadFromStrings(const QStringList &lines, const QUrl &base) = 0;
    virtual void CopySelection(std::function<void()> done) = 0;
    virtual void selectAll(std::function<void()> done, int frame) = 0;
    virtual bool printTo(QPrinter *printer) = 0;
    // The engine's own view (a QWebEngineView), made with the engine started.
    virtual QWidget *engineView() = 0;
    // A script run in the page apart from the page's own, `done` given its value; pending work
    // until then.
    virtual void runScript(const QString &script, std::function<void(const QVariant &)> done) = 0;
};

} // namespace platform::browser

// The module's entry points, looked up by these names once it is loaded.
extern "C" {
using VelastrinBrowserCreate = platform::browser::BrowserBackend *(*)(QWidget *parent);
using VelastrinBrowserCount = int (*)();
using VelastrinBrowserPage = QWebEnginePage *(*)(QObject *parent);
}
#define VELASTRIN_BROWSER_CREATE "velastrin_browser_create"
#define VELASTRIN_BROWSER_PENDING "velastrin_browser_pending"
#define VELASTRIN_BROWSER_ASKED "velastrin_browser_asked"
#define VELASTRIN_BROWSER_MESSAGE_PAGE "velastrin_browser_message_page"
