#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace report {

// Fills an HTML template: every tag written "<#" + name + ">" is replaced by the text the tag
// handler gives for its name, in the template's order. The replacement starts empty, so a tag
// the handler leaves alone vanishes.
class PageProducer
{
public:
    using TagHandler = std::function<void(const QString &tag, QString &replaceText)>;

    void setTemplate(const QStringList &lines) { m_lines = lines; }
    const QStringList &templateLines() const { return m_lines; }
    void setTagHandler(TagHandler handler) { m_onTag = std::move(handler); }

    // The template's lines joined by CR LF, each tag replaced.
    QString Content() const;

private:
    QStringList m_lines;
    TagHandler m_onTag;
};

} // namespace report
