#pragma once

#include <QWebEnginePage>

class QWebEngineUrlRequestInterceptor;

namespace platform::browser {

// A page for showing a document that came from someone else (a mail message): it shows the
// document the program gives it and nothing else. No request leaves it (no style sheet, frame,
// picture, video or sound from a server, so opening the document tells its sender nothing), no
// refresh, link or form takes it to another address, and no script of the document runs.
class MessagePage : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit MessagePage(QObject *parent = nullptr);
    ~MessagePage() override;

Q_SIGNALS:
    // The document tried to take the page to `url` and stayed.
    void refused(const QUrl &url);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    QWebEngineUrlRequestInterceptor *m_interceptor;
};

} // namespace platform::browser
