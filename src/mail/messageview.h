#pragma once

#include <QStringList>
#include <QTextBrowser>

namespace mail {

// The browser of the "Report" page that shows a message being read: it loads lines of text as
// an HTML document, runs no scripts and follows no links, and reports every document it has
// finished; its body text is what the character reads.
class MessageView : public QTextBrowser
{
    Q_OBJECT
public:
    explicit MessageView(QWidget *parent = nullptr);

    void loadLines(const QStringList &lines);
    // The rendered text of the document's body.
    QString bodyText() const;
    Q_INVOKABLE QString printable() const { return bodyText(); }

Q_SIGNALS:
    void documentComplete();

protected:
    QVariant loadResource(int type, const QUrl &name) override;
};

} // namespace mail
