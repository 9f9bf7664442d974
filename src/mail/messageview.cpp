#include "mail/messageview.h"

#include <QTimer>

namespace mail {

MessageView::MessageView(QWidget *parent)
    : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

void MessageView::loadLines(const QStringList &lines)
{
    setHtml(lines.join(QLatin1Char('\n')));
    // Reported from the event loop, as a browser reports a finished document.
    QTimer::singleShot(0, this, [this] { Q_EMIT documentComplete(); });
}

QString MessageView::bodyText() const
{
    return toPlainText();
}

QVariant MessageView::loadResource(int type, const QUrl &name)
{
    // A message's pictures and styles are never fetched from files or the network: reading a
    // message tells no sender that it was opened.
    Q_UNUSED(type);
    Q_UNUSED(name);
    return {};
}

} // namespace mail
