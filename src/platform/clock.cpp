#include "platform/clock.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace platform {
namespace {
struct ClockState
{
    bool stopped = false;
    quint64 readings = 0;
    QDateTime moment;
    std::vector<Timer *> timers; // in creation order: the order of firing at the same moment
};

ClockState &state()
{
    static ClockState s;
    return s;
}
} // namespace

QDateTime Clock::now()
{
    ++state().readings;
    return state().stopped ? state().moment : QDateTime::currentDateTime();
}

quint64 Clock::readings()
{
    return state().readings;
}

void Clock::stopAt(const QDateTime &moment)
{
    state().stopped = true;
    state().moment = moment;
}

bool Clock::isStopped()
{
    return state().stopped;
}

void Clock::set(const QDateTime &moment)
{
    // Real timers count elapsed time, not the time of day: a clock set forward or back leaves
    // each timer the time it had left.
    ClockState &s = state();
    const qint64 shift = s.moment.msecsTo(moment);
    for (Timer *t : s.timers)
        t->shiftDue(shift);
    s.moment = moment;
}

void Clock::advance(qint64 milliseconds)
{
    ClockState &s = state();
    const QDateTime target = s.moment.addMSecs(milliseconds);
    for (;;) {
        Timer *next = nullptr;
        for (Timer *t : s.timers) {
            if (t->isEnabled() && t->nextDue() <= target && (!next || t->nextDue() < next->nextDue()))
                next = t;
        }
        if (!next)
            break;
        if (next->nextDue() > s.moment)
            s.moment = next->nextDue();
        next->fireFromClock();
        // What a handler queued (a message box opened after it) runs before the next timer, as
        // the event loop would run it.
        QCoreApplication::sendPostedEvents();
    }
    // A message box held open inside may have moved the clock further on.
    if (s.moment < target)
        s.moment = target;
}

Timer::Timer(QObject *parent)
    : QObject(parent)
{
    state().timers.push_back(this);
    if (!Clock::isStopped()) {
        m_timer = new QTimer(this);
        connect(m_timer, &QTimer::timeout, this, &Timer::timeout);
    }
}

Timer::~Timer()
{
    auto &timers = state().timers;
    timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
}

void Timer::setInterval(int milliseconds)
{
    if (milliseconds == m_interval)
        return;
    m_interval = milliseconds;
    restart();
}

void Timer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    restart();
}

void Timer::restart()
{
    const bool running = m_enabled && m_interval > 0;
    m_due = Clock::now().addMSecs(m_interval);
    if (m_timer) {
        if (running)
            m_timer->start(m_interval);
        else
            m_timer->stop();
    }
}

void Timer::shiftDue(qint64 milliseconds)
{
    m_due = m_due.addMSecs(milliseconds);
}

void Timer::fireFromClock()
{
    m_due = m_due.addMSecs(std::max(m_interval, 1));
    Q_EMIT timeout();
}

} // namespace platform
