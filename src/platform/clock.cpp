#include "platform/clock.h"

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
    state().moment = moment;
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
    }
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

void Timer::fireFromClock()
{
    m_due = m_due.addMSecs(std::max(m_interval, 1));
    Q_EMIT timeout();
}

} // namespace platform
