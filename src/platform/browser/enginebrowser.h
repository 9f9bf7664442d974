#pragma once

#include "platform/browser/backend.h"
#include "platform/browser/embeddedwb.h"

#include <QWidget>

class QWebEngineView;

namespace platform::browser {

// The browser's work on the web engine, inside the engine module. It raises the browser's
// events (DownloadBegin, ProgressChange, DownloadComplete, DocumentComplete, NewWindow2), which
// the browser passes on as its own.
class EngineBrowser : public QWidget, public BrowserBackend
{
    Q_OBJECT
public:
    explicit EngineBrowser(QWidget *parent = nullptr);
    ~EngineBrowser() override;

    QWidget *widget() override { return this; }
    void setDownloadImages(bool on) override;
    void setRunScripts(bool on) override;
    void setContextMenuEnabled(bool on) override;
    void setPageMaker(std::function<QWebEnginePage *(QObject *parent)> make) override { m_pageMaker = std::move(make); }

    void Navigate(const QString &address);
    void Navigate(const QUrl &url) override;
    void Stop() override;
    void GoBack() override;
    void GoForward() override;
    void Refresh() override;
    int ReadyState() const override { return m_readyState; }
    QUrl LocationURL() const override;
    bool hasDocument() const { return m_readyState != READYSTATE_UNINITIALIZED; }

    void bodyText(std::function<void(const QString &text)> done) override;
    QString bodyTextWait() override;
    void LoadFromStrings(const QStringList &lines, const QUrl &base = QUrl()) override;
    void CopySelection(std::function<void()> done = {}) override;
    void selectAll(std::function<void()> done, int frame = -1) override;
    bool printTo(QPrinter *printer) override;

    QWebEngineView *view();
    QWidget *engineView() override;
    void runScript(const QString &script, std::function<void(const QVariant &)> done) override;

Q_SIGNALS:
    void DownloadBegin();
    void ProgressChange(int progress, int progressMax);
    void DownloadComplete();
    void DocumentComplete(const QUrl &url);
    void NewWindow2(bool &cancel);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class View;
    void asked();
    void started();
    void finished(bool ok);
    void waitForBlank();
    void runWork(const QString &script, std::function<void(const QVariant &)> done);
    // Pending work until `hook` has the engine call `finish` (or the engine's wait runs out).
    void waitFor(const std::function<void(QObject *wait, const std::function<void()> &finish)> &hook,
                 std::function<void()> done);

    View *m_view = nullptr;
    int m_readyState = READYSTATE_UNINITIALIZED;
    bool m_loading = false;
    bool m_images = true;
    bool m_scripts = true;
    bool m_contextMenu = true;
    int m_pendingScripts = 0;
    int m_asked = 0;   // loads started by the engine once the last one asked for has started
    int m_started = 0; // loads the engine has started
    QUrl m_nuevaVentana; // a page asked for in a new window, to open here
    EmbeddedWB::PageMaker m_pageMaker;
};

} // namespace platform::browser
