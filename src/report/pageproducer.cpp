/*
 * Walks the joined template once from left to right, copying the text between tags and asking the
 * handler for each replacement.
 */
#include "report/pageproducer.h"

namespace report {

namespace {
const QString kAbre = QStringLiteral("<#");
} // namespace

QString PageProducer::Content() const
{
    const QString page = m_lines.join(QStringLiteral("\r\n"));
    QString out;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = page.indexOf(kAbre, from);
        const qsizetype close = open < 0 ? -1 : page.indexOf(QLatin1Char('>'), open + kAbre.size());
        // A "<#" with no ">" after it is no tag: the rest is copied unchanged, which also ends the
        // loop.
        if (close < 0) {
            out += page.mid(from);
            return out;
        }
        out += page.mid(from, open - from);
        QString replacement;
        if (m_onTag)
            m_onTag(page.mid(open + kAbre.size(), close - open - kAbre.size()), replacement);
        out += replacement; // replacements are not searched for tags again
        from = close + 1;
    }
}

} // namespace report
