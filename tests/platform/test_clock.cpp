/*
 * Runs timers against a stopped clock that moves only when a test tells it to, so no test waits
 * for real time. Clock::advance lets time pass and fires what falls due, whereas Clock::set
 * changes the date and time without any time passing for the timers.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

TEST(StoppedClock, AdvanceFiresTimersInTimeOrder)
{
    const QDateTime start(QDate(2006, 1, 1), QTime(12, 0));
    Clock::stopAt(start);
    Timer fast, slow;
    fast.setInterval(1000);
    slow.setInterval(2500);
    std::vector<std::pair<char, QDateTime>> fired;
    // The handlers note the clock as they run: during an advance it shows the moment the timer was
    // due, not the end of the advance.
    QObject::connect(&fast, &Timer::timeout, [&] { fired.push_back({'f', Clock::now()}); });
    QObject::connect(&slow, &Timer::timeout, [&] {
        fired.push_back({'s', Clock::now()});
        slow.setEnabled(false); // a handler that switches itself off stays off
    });
    fast.setEnabled(true);
    slow.setEnabled(true);
    Clock::advance(3000);
    ASSERT_EQ(fired.size(), 4u);
    EXPECT_EQ(fired[0], (std::pair{'f', start.addMSecs(1000)}));
    EXPECT_EQ(fired[1], (std::pair{'f', start.addMSecs(2000)}));
    EXPECT_EQ(fired[2], (std::pair{'s', start.addMSecs(2500)}));
    EXPECT_EQ(fired[3], (std::pair{'f', start.addMSecs(3000)}));
    EXPECT_EQ(Clock::now(), start.addMSecs(3000));
    // Only the fast timer is left, and it adds 4000, 5000 and 6000 ms to the four entries.
    Clock::advance(3000);
    EXPECT_EQ(fired.size(), 7u);
}

TEST(StoppedClock, ReenablingRestartsTheCount)
{
    const QDateTime start(QDate(2006, 1, 1), QTime(12, 0));
    Clock::stopAt(start);
    Timer t;
    t.setInterval(1000);
    int n = 0;
    QObject::connect(&t, &Timer::timeout, [&] { ++n; });
    t.setEnabled(true);
    Clock::advance(900);
    // Switching off forgets the 900 ms already counted. The next 900 are therefore too few, and
    // the full 1000 are reached with the last 100.
    t.setEnabled(false);
    t.setEnabled(true);
    Clock::advance(900);
    EXPECT_EQ(n, 0);
    Clock::advance(100);
    EXPECT_EQ(n, 1);
}

TEST(StoppedClock, TimersKeepTheTimeLeftWhenTheClockIsSet)
{
    const QDateTime start(QDate(2006, 1, 1), QTime(12, 0));
    Clock::stopAt(start);
    Timer t;
    t.setInterval(1000);
    std::vector<QDateTime> fired;
    QObject::connect(&t, &Timer::timeout, [&] { fired.push_back(Clock::now()); });
    t.setEnabled(true);
    Clock::advance(400);
    // Set back an hour, then forward a day: each time the timer still has 600 ms to go.
    const struct
    {
        qint64 shiftSecs;
    } cases[] = {{-3600}, {86400}};
    for (const auto &c : cases) {
        fired.clear();
        const QDateTime setTo = Clock::now().addSecs(c.shiftSecs);
        Clock::set(setTo);
        Clock::advance(500);
        EXPECT_TRUE(fired.empty()) << c.shiftSecs;
        Clock::advance(100);
        ASSERT_EQ(fired.size(), 1u) << c.shiftSecs;
        EXPECT_EQ(fired[0], setTo.addMSecs(600)) << c.shiftSecs;
        // The timer fired at 600 ms, so 400 more leave it 600 ms short of the next firing, as the
        // following case expects.
        Clock::advance(400); // back to 400 ms into the next second
    }
}
