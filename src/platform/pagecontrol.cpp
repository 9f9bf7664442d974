/*
 * Draws a tab bar on several rows and finds the tab under the mouse. QTabBar still owns the tabs,
 * the current index and the size hints, while layoutFor turns them into rectangles. Sizing,
 * painting, hovering and clicking each compute that layout anew from layoutWidth, so what is seen
 * and what is hit agree without a cache to invalidate. The hovered tab is the one thing
 * remembered: event sets it and paintEvent reads it.
 */
#include "platform/pagecontrol.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionTab>

namespace platform {

WrappingTabBar::WrappingTabBar(QWidget *parent)
    : QTabBar(parent)
{
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
    setExpanding(false);
    setDrawBase(false);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    // A new current tab can move whole rows, so the entire bar is repainted.
    connect(this, &QTabBar::currentChanged, this, [this] { update(); });
}

// The bar spans its page control, as far as the window shows it (a page control may be drawn
// past the window's edge); before it has one, its own width.
int WrappingTabBar::layoutWidth() const
{
    auto *tabs = qobject_cast<const QTabWidget *>(parentWidget());
    if (!tabs)
        return width();
    int shown = tabs->width();
    // A page control 500 wide at x 100 in a holder 400 wide shows 300 pixels; one that starts past
    // the edge shows 0.
    if (const QWidget *holder = tabs->parentWidget(); holder && !tabs->isWindow())
        shown = std::min(shown, std::max(0, holder->width() - tabs->x()));
    return shown;
}

WrappingTabBar::Layout WrappingTabBar::layoutFor(int width) const
{
    Layout out;
    const int n = count();
    if (n == 0)
        return out;
    // Tabs in order, a new row when the next one would not fit.
    QList<QList<int>> rows(1);
    QList<QSize> hints(n);
    int used = 0;
    int rowHeight = 0;
    for (int i = 0; i < n; ++i) {
        hints[i] = tabSizeHint(i);
        rowHeight = std::max(rowHeight, hints[i].height());
        // The empty-row test lets a tab wider than the bar have a row to itself instead of leaving
        // an empty one before it. Widths 60, 50 and 40 in a bar of 120 give two rows: 110 fits,
        // 150 does not.
        if (!rows.last().isEmpty() && used + hints[i].width() > width) {
            rows.append(QList<int>());
            used = 0;
        }
        rows.last().append(i);
        used += hints[i].width();
    }
    // The chosen tab's row goes last, next to the page.
    const int current = currentIndex();
    // The rows after the moved one shift up and keep their order. The loop must stop there, since
    // the list has changed under it. With no current tab the index is -1 and no row moves.
    for (int r = 0; r < rows.size(); ++r) {
        if (rows[r].contains(current)) {
            rows.append(rows.takeAt(r));
            break;
        }
    }
    // The rectangles are stored by tab index, not by drawing order, so callers can look up a tab
    // directly whatever row it landed in.
    out.tabs.resize(n);
    out.rows = int(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        const QList<int> &row = rows[r];
        int natural = 0;
        for (int i : row)
            natural += hints[i].width();
        // With several rows, each is stretched to the whole width, its spare pixels shared out.
        const bool stretch = rows.size() > 1 && natural < width;
        // A single row keeps its natural widths, and a row already wider than the bar is not
        // shrunk.
        const int spare = stretch ? width - natural : 0;
        int x = 0;
        for (int k = 0; k < row.size(); ++k) {
            // The difference of two running shares spreads the rounding, so the extras add up to
            // exactly the spare pixels: 10 over 3 tabs gives 3, 3 and 4.
            const int extra = spare * (k + 1) / int(row.size()) - spare * k / int(row.size());
            const int w = hints[row[k]].width() + extra;
            out.tabs[row[k]] = QRect(x, r * rowHeight, w, rowHeight);
            x += w;
        }
    }
    return out;
}

QRect WrappingTabBar::wrappedTabRect(int index) const
{
    const Layout l = layoutFor(layoutWidth());
    return index >= 0 && index < l.tabs.size() ? l.tabs.at(index) : QRect();
}

int WrappingTabBar::wrappedTabAt(const QPoint &pos) const
{
    const Layout l = layoutFor(layoutWidth());
    for (int i = 0; i < l.tabs.size(); ++i) {
        if (l.tabs.at(i).contains(pos))
            return i;
    }
    return -1;
}

int WrappingTabBar::rowCount() const
{
    return layoutFor(layoutWidth()).rows;
}

QSize WrappingTabBar::sizeHint() const
{
    const int width = layoutWidth();
    const Layout l = layoutFor(width);
    int height = 0;
    // QRect's bottom is its last pixel row, hence the 1 added. Without tabs the height stays 0.
    for (const QRect &r : l.tabs)
        height = std::max(height, r.bottom() + 1);
    return {width, height};
}

QSize WrappingTabBar::minimumSizeHint() const
{
    return sizeHint();
}

bool WrappingTabBar::event(QEvent *event)
{
    // The bar's own hover tracking knows only one row of tabs.
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove: {
        const int hover = wrappedTabAt(static_cast<QHoverEvent *>(event)->position().toPoint());
        if (hover != m_hover) {
            m_hover = hover;
            update();
        }
        return true;
    }
    case QEvent::HoverLeave:
        m_hover = -1;
        update();
        return true;
    default:
        return QTabBar::event(event);
    }
}

void WrappingTabBar::paintEvent(QPaintEvent *)
{
    const Layout l = layoutFor(layoutWidth());
    QPainter p(this);
    const int current = currentIndex();
    auto draw = [&](int i) {
        QStyleOptionTab opt;
        initStyleOption(&opt, i);
        opt.rect = l.tabs.at(i);
        opt.row = 0;
        opt.state.setFlag(QStyle::State_MouseOver, i == m_hover);
        // Its place within its own row.
        const bool first = opt.rect.left() == 0;
        // Rows hold consecutive tabs, so a different top on the next tab marks a row's end. The
        // count test must stand before it, or the last tab would read past the list.
        const bool last = opt.rect.right() + 1 >= width() || i + 1 >= count() || l.tabs.at(i + 1).top() != opt.rect.top();
        opt.position = first && last ? QStyleOptionTab::OnlyOneTab
                       : first       ? QStyleOptionTab::Beginning
                       : last        ? QStyleOptionTab::End
                                     : QStyleOptionTab::Middle;
        style()->drawControl(QStyle::CE_TabBarTab, &opt, &p, this);
    };
    // The current tab is painted last so that its neighbours do not cover the edges a style lets
    // overlap them.
    for (int i = 0; i < count(); ++i) {
        if (i != current)
            draw(i);
    }
    if (current >= 0)
        draw(current);
}

// The base handler is not called, as it would look up the tab in its own one-row layout. Disabled
// tabs and empty space take the click without effect.
void WrappingTabBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const int i = wrappedTabAt(event->position().toPoint());
    if (i >= 0 && isTabEnabled(i))
        setCurrentIndex(i);
    event->accept();
}

void WrappingTabBar::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void WrappingTabBar::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

PageControl::PageControl(QWidget *parent)
    : QTabWidget(parent)
{
    // The bar must be in place before pages are added, and before the next call, which is passed
    // on to the current bar.
    setTabBar(new WrappingTabBar(this));
    setUsesScrollButtons(false);
}

} // namespace platform
