#pragma once

#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <functional>

class QPrinter;
class QPrintPreviewDialog;
class QWebEnginePage;

namespace platform::browser {

class BrowserBackend;

// The ready states a browser reports; 4 once the page and everything in it has loaded, or
// once its loading was stopped.
enum ReadyState {
    READYSTATE_UNINITIALIZED = 0,
    READYSTATE_LOADING = 1,
    READYSTATE_COMPLETE = 4,
};

// The browser control: a web view with the operations and events the assistant's pages use.
// The engine behind it starts only when the browser is first asked to show something, so a
// browser that never shows a page costs nothing: the web engine is not even loaded until then.
//
// Events, in order for each page: DownloadBegin, ProgressChange (0 to 100 of 100),
// DownloadComplete, DocumentComplete. Operations return at once; the page arrives later.
class EmbeddedWB : public QWidget
{
    Q_OBJECT
public:
    explicit EmbeddedWB(QWidget *parent = nullptr);
    ~EmbeddedWB() override;

    // Download options; set them before the first page.
    void setDownloadImages(bool on);
    void setRunScripts(bool on);
    void setContextMenuEnabled(bool on);
    // Who makes the engine's page, for a browser whose pages follow rules of their own; set it
    // before the first page. By default the view makes an ordinary one.
    using PageMaker = std::function<QWebEnginePage *(QObject *parent)>;
    void setPageMaker(PageMaker make);
    // The maker of a page for a message (see MessagePage), made inside the engine module.
    static PageMaker messagePage();

    // An address as a user types it ("www.example.org" works); an empty one does nothing.
    void Navigate(const QString &address);
    void Navigate(const QUrl &url);
    void Stop();
    // Going back or forward with no page there raises platform::Error.
    void GoBack();
    void GoForward();
    void Refresh();
    int ReadyState() const;
    QUrl LocationURL() const;
    bool hasDocument() const;

    // The rendered text of the document's body (its inner text), handed to `done` on the window
    // thread; the empty text when there is no document.
    void bodyText(std::function<void(const QString &text)> done);
    // The same, waiting for it while the window keeps handling its messages.
    QString bodyTextWait();

    // Shows the lines, joined by CR LF, as the document. A browser that holds no document yet
    // first opens an empty page and waits for it, handling window messages meanwhile. `base`
    // is where relative addresses and local pictures of the document are looked for.
    void LoadFromStrings(const QStringList &lines, const QUrl &base = QUrl());

    // The copy command: the selection goes to the clipboard, from the page or from the frame
    // inside it that holds it; with nothing selected, or no document, the clipboard is left as
    // it is. `done` runs once the clipboard holds the copy.
    void CopySelection(std::function<void()> done = {});
    // Selects the whole document (what a click in it and Ctrl+A do), or with `frame` the whole
    // document of that frame of the page (from 0, in the page's order), calling `done` when
    // the browser knows of the selection.
    void selectAll(std::function<void()> done, int frame = -1);

    // The print preview of the document, printing from there.
    void printPreview();
    // Draws the document onto a printer, waiting for the engine to finish.
    bool printTo(QPrinter *printer);
    // Who opens the preview dialog: by default it runs modally. Tests record it instead.
    using PreviewShower = std::function<void(EmbeddedWB &browser, QPrintPreviewDialog &dialog)>;
    static void setPreviewShower(PreviewShower shower);

    // Loads and body-text requests of every browser not yet answered: a test waits for 0.
    static int pendingWork();
    // Loads the browsers were asked for so far: a test tells whether a step asked for one.
    static int loadsAsked();
    // Handles window messages until no browser has work pending; false when that takes longer
    // than the timeout.
    static bool waitIdle(int timeoutMs);

    // The engine's view (a QWebEngineView), the engine started: tests reach the page through it.
    QWidget *view();
    // Runs a script in the page, apart from the page's own scripts, and hands its value to `done`
    // on the window thread; pending work until then.
    void runScript(const QString &script, std::function<void(const QVariant &)> done);

Q_SIGNALS:
    void DownloadBegin();
    void ProgressChange(int progress, int progressMax);
    void DownloadComplete();
    void DocumentComplete(const QUrl &url);
    // A page asks for a new window; a handler that sets cancel refuses it. Allowed, the new
    // page opens in this browser.
    void NewWindow2(bool &cancel);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The engine's side, loaded and made on first use.
    BrowserBackend *engine();

    BrowserBackend *m_engine = nullptr;
    bool m_images = true;
    bool m_scripts = true;
    bool m_contextMenu = true;
    PageMaker m_pageMaker;
};

} // namespace platform::browser
