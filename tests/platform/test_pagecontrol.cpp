#include "platform/pagecontrol.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {
const char *const kCaptions[10] = {"Recordatorio", "Anuario", "Calendario", "Correo", "Utilidades",
                                   "Personaje", "Personalizar", "WWW", "Traductor", "Report"};

struct Pages
{
    Pages()
    {
        QFont small = pages.font();
        small.setPixelSize(11);
        pages.setFont(small);
        for (const char *caption : kCaptions)
            pages.addTab(new QWidget, QLatin1String(caption));
        pages.resize(583, 505);
        pages.show();
        bar = pages.findChild<platform::WrappingTabBar *>();
    }
    platform::PageControl pages;
    platform::WrappingTabBar *bar = nullptr;
};
} // namespace

// Ten tabs too wide for one row wrap: each lies whole inside the bar, the rows fill the width,
// and no two tabs overlap.
TEST(PageControl, EveryTabInSightOnFullRows)
{
    Pages p;
    ASSERT_NE(p.bar, nullptr);
    EXPECT_GE(p.bar->rowCount(), 2);
    for (int i = 0; i < 10; ++i) {
        const QRect r = p.bar->wrappedTabRect(i);
        EXPECT_TRUE(p.bar->rect().contains(r)) << kCaptions[i];
        EXPECT_GE(r.width(), p.bar->fontMetrics().horizontalAdvance(QLatin1String(kCaptions[i]))) << kCaptions[i];
        if (i + 1 < 10 && p.bar->wrappedTabRect(i + 1).top() != r.top())
            EXPECT_EQ(r.right() + 1, p.pages.width()) << "row ending with " << kCaptions[i];
        for (int j = i + 1; j < 10; ++j)
            EXPECT_FALSE(r.intersects(p.bar->wrappedTabRect(j))) << kCaptions[i] << " and " << kCaptions[j];
    }
    // The page lies below all the rows.
    EXPECT_GE(p.pages.currentWidget()->mapTo(&p.pages, QPoint(0, 0)).y(), p.bar->geometry().bottom());
}

// A click on a tab of the upper row opens its page, and its row moves next to the page.
TEST(PageControl, ClickOnAnUpperRowTabOpensItsPage)
{
    Pages p;
    ASSERT_NE(p.bar, nullptr);
    const int last = 9;
    const QRect before = p.bar->wrappedTabRect(last);
    ASSERT_LT(before.bottom(), p.bar->height() - 1) << "the last tab starts in the upper row";
    QTest::mouseClick(p.bar, Qt::LeftButton, {}, before.center());
    EXPECT_EQ(p.pages.currentIndex(), last);
    EXPECT_EQ(p.bar->wrappedTabRect(last).bottom(), p.bar->height() - 1);
    EXPECT_EQ(p.bar->wrappedTabAt(p.bar->wrappedTabRect(0).center()), 0);
}

// A page control drawn past its window's edge keeps its rows of tabs inside the window.
TEST(PageControl, RowsEndAtTheWindowsEdge)
{
    QWidget window;
    window.resize(796, 537);
    QFont small = window.font();
    small.setPixelSize(11);
    window.setFont(small);
    auto *pages = new platform::PageControl(&window);
    for (const char *caption : kCaptions)
        pages->addTab(new QWidget, QLatin1String(caption));
    pages->setGeometry(216, 32, 583, 505);
    window.show();
    auto *bar = pages->findChild<platform::WrappingTabBar *>();
    ASSERT_NE(bar, nullptr);
    int right = 0;
    for (int i = 0; i < 10; ++i)
        right = std::max(right, bar->wrappedTabRect(i).right() + 1);
    EXPECT_EQ(right, 796 - 216);
}
