#pragma once

#include <QTabBar>
#include <QTabWidget>

namespace platform {

// The tabs of a page control on as many rows as its width needs, so every page's tab is always
// in sight. Each row is stretched to the full width, and the row holding the chosen tab lies
// next to the page, as multi-row tabs do on the desktop the assistant was drawn for.
class WrappingTabBar : public QTabBar
{
    Q_OBJECT
public:
    explicit WrappingTabBar(QWidget *parent = nullptr);

    // Where tab `index` is drawn, in the bar's coordinates.
    Q_INVOKABLE QRect wrappedTabRect(int index) const;
    Q_INVOKABLE int wrappedTabAt(const QPoint &pos) const;
    int rowCount() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct Layout
    {
        QList<QRect> tabs;
        int rows = 0;
    };
    int layoutWidth() const;
    Layout layoutFor(int width) const;

    int m_hover = -1;
};

// A page control whose tabs wrap onto several rows.
class PageControl : public QTabWidget
{
    Q_OBJECT
public:
    explicit PageControl(QWidget *parent = nullptr);
};

} // namespace platform
