#pragma once

#include <QString>

#include <functional>
#include <stdexcept>

namespace platform {

// Every failure the assistant reports to the user: a message in the system's own words.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A text that does not convert ("'%s' is not a valid date" and the like).
class ConvertError : public Error
{
public:
    using Error::Error;
};

// A file that cannot be created, opened, read, written or replaced.
class IoError : public Error
{
public:
    using Error::Error;
};

// The application's default error report: a handler that throws is ended there and its message
// shown in a box captioned with the application title. Tests replace the sink to record it.
class ErrorReport
{
public:
    using Sink = std::function<void(const QString &message)>;

    static void setSink(Sink sink);
    static void show(const QString &message);
    // Runs one handler guarded; answers whether it ran to its end.
    static bool guard(const std::function<void()> &handler);
};

} // namespace platform
