#include "fitcheck.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTableWidget>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>

namespace {

// Room for the buttons and margins of a title bar.
constexpr int kCaptionButtons = 160;

// A control by its designer name, or by its kind and text when it has none, with the named
// control that holds it.
QString nameOf(const QWidget *w)
{
    if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
        return w->objectName();
    QString text;
    if (auto *l = qobject_cast<const QLabel *>(w))
        text = l->text();
    else if (auto *b = qobject_cast<const QAbstractButton *>(w))
        text = b->text();
    QString holder;
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_"))) {
            holder = p->objectName() + QLatin1Char('/');
            break;
        }
    }
    return QStringLiteral("%1%2 \"%3\"").arg(holder, QLatin1String(w->metaObject()->className()), text);
}

// The size a text takes in a font, "&" marking a mnemonic as the controls draw it.
QSize textSize(const QFontMetrics &fm, const QString &text, int flags = Qt::TextShowMnemonic)
{
    return fm.size(flags, text);
}

QString tooSmall(const QSize &needed, const QRect &room)
{
    return QStringLiteral("text needs %1 x %2, has %3 x %4")
        .arg(needed.width())
        .arg(needed.height())
        .arg(room.width())
        .arg(room.height());
}

void checkLabel(const QLabel *l, QStringList &faults)
{
    if (l->text().isEmpty() || !l->pixmap().isNull())
        return;
    const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    QSize needed;
    if (Qt::mightBeRichText(l->text()) && l->textFormat() != Qt::PlainText) {
        QTextDocument doc;
        doc.setDefaultFont(l->font());
        doc.setDocumentMargin(0);
        doc.setHtml(l->text());
        if (l->wordWrap())
            doc.setTextWidth(room.width());
        needed = doc.size().toSize();
    } else if (l->wordWrap()) {
        needed = l->fontMetrics().boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, l->text()).size();
    } else {
        needed = textSize(l->fontMetrics(), l->text(), l->buddy() ? Qt::TextShowMnemonic : 0);
    }
    if (needed.width() > room.width() || needed.height() > room.height())
        faults << QStringLiteral("%1: %2").arg(nameOf(l), tooSmall(needed, room));
}

void checkButton(QAbstractButton *b, QStringList &faults)
{
    if (b->text().isEmpty())
        return;
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    QStyle::SubElement area;
    if (qobject_cast<QCheckBox *>(b))
        area = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<QRadioButton *>(b))
        area = QStyle::SE_RadioButtonContents;
    else if (qobject_cast<QPushButton *>(b))
        area = QStyle::SE_PushButtonContents;
    else
        area = QStyle::SE_PushButtonContents; // tool buttons draw their text the same way
    QRect room = b->style()->subElementRect(area, &opt, b);
    if (!b->icon().isNull())
        room.setLeft(room.left() + b->iconSize().width() + 4);
    const QSize needed = textSize(b->fontMetrics(), b->text());
    if (needed.width() > room.width() || needed.height() > room.height())
        faults << QStringLiteral("%1: %2").arg(nameOf(b), tooSmall(needed, room));
}

void checkGroup(const QGroupBox *g, QStringList &faults)
{
    if (g->title().isEmpty())
        return;
    // The caption sits on the frame, inset from both corners.
    const int inset = g->style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, g);
    const QSize needed = textSize(g->fontMetrics(), g->title());
    const QRect room = g->rect().adjusted(inset, 0, -inset, 0);
    if (needed.width() > room.width())
        faults << QStringLiteral("%1: caption %2").arg(nameOf(g), tooSmall(needed, QRect(0, 0, room.width(), needed.height())));
}

void checkTabs(QTabBar *bar, QStringList &faults)
{
    const QString owner = bar->parentWidget() ? nameOf(bar->parentWidget()) : nameOf(bar);
    for (QToolButton *arrow : bar->findChildren<QToolButton *>()) {
        if (arrow->isVisible())
            faults << QStringLiteral("%1: tabs behind scroll arrows").arg(owner);
    }
    const int pad = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar) / 2;
    for (int i = 0; i < bar->count(); ++i) {
        QRect tab = bar->tabRect(i);
        // A bar that lays its tabs out itself says where it drew them.
        if (bar->metaObject()->indexOfMethod("wrappedTabRect(int)") >= 0)
            QMetaObject::invokeMethod(bar, "wrappedTabRect", Q_RETURN_ARG(QRect, tab), Q_ARG(int, i));
        const QString name = QStringLiteral("%1 tab \"%2\"").arg(owner, bar->tabText(i));
        if (!bar->rect().contains(tab))
            faults << QStringLiteral("%1: outside the tab bar").arg(name);
        const QSize needed = textSize(bar->fontMetrics(), bar->tabText(i));
        const QRect room = tab.adjusted(pad / 2, 0, -pad / 2, 0);
        if (needed.width() > room.width() || needed.height() > room.height())
            faults << QStringLiteral("%1: %2").arg(name, tooSmall(needed, room));
    }
}

// A page of a page control or a group: what it holds must lie inside it.
bool isHolder(const QWidget *w)
{
    if (qobject_cast<const QGroupBox *>(w))
        return true;
    const QWidget *stack = w->parentWidget();
    return stack && qobject_cast<const QStackedWidget *>(stack) && qobject_cast<const QTabWidget *>(stack->parentWidget());
}

// Inside a group means inside its frame and clear of its caption.
QRect groupRoom(const QGroupBox *g, QRect *caption)
{
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.lineWidth = 1;
    opt.midLineWidth = 0;
    opt.textAlignment = g->alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame;
    if (!g->title().isEmpty())
        opt.subControls |= QStyle::SC_GroupBoxLabel;
    if (g->isCheckable())
        opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    opt.features = g->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
    const QRect frame = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxFrame, g);
    *caption = g->title().isEmpty() ? QRect() : g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
    return frame.adjusted(1, 1, -1, -1);
}

void checkInside(const QWidget *w, QStringList &faults)
{
    const QWidget *holder = w->parentWidget();
    if (!holder || !isHolder(holder))
        return;
    QRect room = holder->rect();
    QRect caption;
    if (auto *g = qobject_cast<const QGroupBox *>(holder))
        room = groupRoom(g, &caption);
    if (caption.intersects(w->geometry()))
        faults << QStringLiteral("%1: over the caption of %2").arg(nameOf(w), nameOf(holder));
    if (!room.contains(w->geometry()))
        faults << QStringLiteral("%1: at %2,%3 %4 x %5, outside %6 (%7 x %8)")
                      .arg(nameOf(w))
                      .arg(w->x())
                      .arg(w->y())
                      .arg(w->width())
                      .arg(w->height())
                      .arg(nameOf(holder))
                      .arg(room.width())
                      .arg(room.height());
}

// Two controls side by side in one page or group never cover part of each other. One lying
// wholly on another is drawn so on purpose (a box on a panel, a helper out of sight).
void checkOverlaps(const QWidget *holder, QStringList &faults)
{
    QList<const QWidget *> shownControls;
    for (const QObject *o : holder->children()) {
        auto *w = qobject_cast<const QWidget *>(o);
        if (w && w->isVisible() && !w->isWindow())
            shownControls << w;
    }
    for (int i = 0; i < shownControls.size(); ++i)
        for (int j = i + 1; j < shownControls.size(); ++j)
            if (const QRect a = shownControls[i]->geometry(), b = shownControls[j]->geometry();
                a.intersects(b) && !a.contains(b) && !b.contains(a))
                faults << QStringLiteral("%1: covers %2").arg(nameOf(shownControls[i]), nameOf(shownControls[j]));
}

// A text grid shows its visible columns whole, with no scroll bar to reach them, and each
// column's title whole.
void checkGrid(const QTableWidget *grid, QStringList &faults)
{
    QStyleOptionViewItem option;
    option.initFrom(grid);
    option.font = grid->font();
    option.fontMetrics = grid->fontMetrics();
    option.features = QStyleOptionViewItem::HasDisplay;
    for (int c = 0; c < grid->columnCount(); ++c) {
        const QTableWidgetItem *title = grid->item(0, c);
        if (grid->isColumnHidden(c) || !title)
            continue;
        // What the cell's painter asks for, and the pixel of the grid line.
        const int needed = grid->itemDelegate()->sizeHint(option, grid->model()->index(0, c)).width() + (grid->showGrid() ? 1 : 0);
        if (needed > grid->columnWidth(c))
            faults << QStringLiteral("%1: title \"%2\" needs %3 px, column is %4")
                          .arg(nameOf(grid), title->text())
                          .arg(needed)
                          .arg(grid->columnWidth(c));
    }
    if (grid->horizontalScrollBar()->isVisible())
        faults << QStringLiteral("%1: columns wider than the grid (%2 px to scroll)")
                      .arg(nameOf(grid))
                      .arg(grid->horizontalScrollBar()->maximum());
}

} // namespace

QStringList misfits(QWidget *window)
{
    QStringList faults;
    // The desktop draws a window's caption in a bold face beside its own buttons, and the icon
    // in the corner: Qt's stock one when the window has none of its own.
    QFont captionFont = window->font();
    captionFont.setBold(true);
    const int caption = QFontMetrics(captionFont).horizontalAdvance(window->windowTitle());
    if (caption + kCaptionButtons > window->width())
        faults << QStringLiteral("%1: caption \"%2\" needs %3 px, window is %4")
                      .arg(nameOf(window), window->windowTitle())
                      .arg(caption + kCaptionButtons)
                      .arg(window->width());
    if (window->windowIcon().isNull())
        faults << QStringLiteral("%1: no icon of its own").arg(nameOf(window));
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible() || w->window() != window)
            continue;
        checkInside(w, faults);
        if (isHolder(w))
            checkOverlaps(w, faults);
        if (auto *grid = qobject_cast<QTableWidget *>(w))
            checkGrid(grid, faults);
        if (auto *l = qobject_cast<QLabel *>(w))
            checkLabel(l, faults);
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            checkButton(b, faults);
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            checkGroup(g, faults);
        else if (auto *t = qobject_cast<QTabBar *>(w))
            checkTabs(t, faults);
    }
    return faults;
}
