/*
 * Carries failure texts as exceptions and ends them in guard(), which passes the message of a
 * handler that throws to the sink, or to the user interface when no sink is set.
 */
#include "platform/errors.h"

#include "platform/ui.h"

namespace platform {

Error::Error(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

namespace {
ErrorReport::Sink &sink()
{
    static ErrorReport::Sink s;
    return s;
}
} // namespace

void ErrorReport::setSink(Sink s)
{
    sink() = std::move(s);
}

void ErrorReport::show(const QString &message)
{
    if (sink())
        sink()(message);
    else
        Ui::current().showMessage(message);
}

bool ErrorReport::guard(const std::function<void()> &handler)
{
    // An exception not derived from std::exception passes on to the caller.
    try {
        handler();
        return true;
    } catch (const Error &e) {
        show(e.message());
    } catch (const std::exception &e) {
        show(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

} // namespace platform
