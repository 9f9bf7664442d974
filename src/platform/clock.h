#pragma once

#include <QDateTime>
#include <QObject>

class QTimer;

namespace platform {

// The one clock every reading of "now" goes through. It runs with the system's time until a
// test stops it; a stopped clock moves only when told, and then fires the timers that fall due.
class Clock
{
public:
    static QDateTime now();
    static QDate today() { return now().date(); }
    // How many times the clock has been read: asking the system costs far more than the work
    // around most readings, so a test can see that a pass over many tasks reads it once.
    static quint64 readings();

    static void stopAt(const QDateTime &moment);
    static bool isStopped();
    // Sets a stopped clock, forward or back, as the user sets the system's time: no timer fires,
    // and each keeps the time it had left.
    static void set(const QDateTime &moment);
    // Moves a stopped clock forward, firing every enabled timer as it falls due, in time order.
    static void advance(qint64 milliseconds);
};

// A window timer: an interval in milliseconds and an enabled flag; enabling it (again) or
// changing its interval starts the count afresh. On a stopped clock it is driven by advance().
class Timer : public QObject
{
    Q_OBJECT
public:
    explicit Timer(QObject *parent = nullptr);
    ~Timer() override;

    int interval() const { return m_interval; }
    void setInterval(int milliseconds);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // Used by the stopped clock.
    QDateTime nextDue() const { return m_due; }
    void shiftDue(qint64 milliseconds);
    void fireFromClock();

Q_SIGNALS:
    void timeout();

private:
    void restart();

    int m_interval = 1000;
    bool m_enabled = false;
    QDateTime m_due;
    QTimer *m_timer = nullptr;
};

} // namespace platform
