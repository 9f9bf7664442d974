/*
 * Draws two frameless top-level windows, a figure and its word or thought balloon, both cut to
 * shape by one-bit masks. The figure window turns raw press, move and release events into click,
 * double click, drag and menu signals, with the state of one gesture kept between the events. The
 * balloon measures its whole text, sizes itself and renders its own painting to get its mask; this
 * is repeated when the text, the kind, the side or the height limit changes. A new text can change
 * the balloon's height but does not move it, so placing it comes after setting the text.
 */
#include "platform/agent/characterwindow.h"

#include <QApplication>
#include <QBitmap>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace platform::agent {
namespace {
constexpr Qt::WindowFlags kFloatingFlags =
    Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint;
constexpr int kBalloonWidth = 220;
constexpr int kBalloonPadding = 10;
constexpr int kTail = 14;
// The balloon never takes more than this part of the screen's height; a text taller than that
// shows its last lines, the ones being said.
constexpr int kMaxScreenShare = 3;
constexpr int kMaxTextHeight = 400;

// Other buttons give 0, and their signals are still sent with that number.
int buttonNumber(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

// The values add up as bits: Shift with Alt gives 5.
int shiftNumber(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

// A window mask has one bit per pixel, so a half-transparent edge is either in or out.
// Thresholding gives a solid contour where a diffusing dither would scatter dots along it.
QBitmap maskOf(const QImage &image)
{
    return QBitmap::fromImage(image.createAlphaMask(Qt::ThresholdAlphaDither | Qt::ThresholdDither));
}
} // namespace

CharacterWindow::CharacterWindow()
    : QWidget(nullptr, kFloatingFlags)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("characterWindow"));
}

void CharacterWindow::setImage(const QImage &image)
{
    // Must be compared before the new picture is stored. The first picture always counts as a new
    // size, as an empty image measures 0×0.
    const bool newSize = image.size() != m_image.size();
    m_image = image;
    if (newSize)
        setFixedSize(image.size());
    // A mask follows the figure so clicks beside it reach the windows behind.
    setMask(maskOf(image));
    update();
}

void CharacterWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Source mode replaces what is there. Painting transparency in the normal mode would change
    // nothing and could leave the previous picture showing under the new one.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect(), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawImage(0, 0, m_image);
}

void CharacterWindow::mousePressEvent(QMouseEvent *event)
{
    // A second button pressed during a gesture is ignored; the gesture belongs to the first button
    // until that one is released.
    if (m_pressed != Qt::NoButton)
        return;
    m_pressed = event->button();
    m_pressGlobal = event->globalPosition().toPoint();
    m_pressWindowPos = pos();
    m_dragging = false;
}

void CharacterWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed == Qt::NoButton)
        return;
    // Measured in global coordinates, since the window moves along with the pointer and local ones
    // would shift under it.
    const QPoint delta = event->globalPosition().toPoint() - m_pressGlobal;
    // Once begun, a drag stays one even if the pointer returns to its start. With a drag distance
    // of 10, a move by (6, 4) is enough.
    if (!m_dragging && delta.manhattanLength() >= QApplication::startDragDistance())
        m_dragging = true;
    if (m_dragging)
        move(m_pressWindowPos + delta);
}

void CharacterWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != m_pressed)
        return;
    const int button = buttonNumber(m_pressed);
    const int shift = shiftNumber(event->modifiers());
    const QPoint global = event->globalPosition().toPoint();
    // The gesture state is cleared before a signal goes out, so a slot that runs its own event
    // loop, as a menu does, finds no press pending.
    m_pressed = Qt::NoButton;
    if (m_dragging) {
        m_dragging = false;
        Q_EMIT dragCompleted(button, shift, global);
        return;
    }
    if (m_afterDoubleClick) {
        // The release that ends a double click is not another click.
        m_afterDoubleClick = false;
        return;
    }
    Q_EMIT clicked(button, shift, global);
    // The menu request follows the click signal and does not replace it.
    if (button == 2)
        Q_EMIT menuRequested(global);
}

// Qt sends this in place of the second press, so it has to record the same state as a press;
// without it the release would not match any button. The whole sequence emits one click, from the
// first release, and one double click.
void CharacterWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_pressed = event->button();
    m_pressGlobal = event->globalPosition().toPoint();
    m_pressWindowPos = pos();
    m_dragging = false;
    m_afterDoubleClick = true;
    Q_EMIT doubleClicked(buttonNumber(event->button()), shiftNumber(event->modifiers()),
                         event->globalPosition().toPoint());
}

BalloonWindow::BalloonWindow()
    : QWidget(nullptr, kFloatingFlags | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("balloonWindow"));
    QFont f = font();
    f.setPointSize(10);
    setFont(f);
}

// A count beyond the end gives the whole text, and 0 gives none.
QString BalloonWindow::shownText() const
{
    return m_shown < 0 ? m_text : m_text.left(m_shown);
}

void BalloonWindow::setText(const QString &text, bool thought, int shown)
{
    // The number of shown characters is left out on purpose: revealing more of the same text needs
    // a repaint, not a new size or mask.
    const bool relayoutNeeded = text != m_text || thought != m_thought;
    m_text = text;
    m_thought = thought;
    m_shown = shown;
    if (relayoutNeeded)
        relayout();
    update();
}

// Measures the full text, not the part shown, so the balloon keeps its size while the words
// appear. An empty text is measured as a space and keeps the height of one line.
int BalloonWindow::textHeight() const
{
    const QRect box = fontMetrics().boundingRect(QRect(0, 0, kBalloonWidth - 2 * kBalloonPadding, 1 << 20),
                                                 Qt::TextWordWrap, m_text.isEmpty() ? QStringLiteral(" ") : m_text);
    return box.height();
}

QRect BalloonWindow::textRect() const
{
    // Under the figure the tail is on top, and the text starts at 24 instead of 10.
    return QRect(kBalloonPadding, kBalloonPadding + (m_below ? kTail : 0), kBalloonWidth - 2 * kBalloonPadding,
                 std::min(m_textHeight, m_maxTextHeight));
}

void BalloonWindow::relayout()
{
    // Has to come first, as the text rectangle and the painting below both use it. A text 45 high
    // gives a window of 220×79.
    m_textHeight = textHeight();
    setFixedSize(kBalloonWidth, textRect().height() + 2 * kBalloonPadding + kTail);
    // Shape the window like the balloon so it needs no compositor. The render must not be
    // clipped by the old shape, or a balloon could never grow.
    QImage shape(size(), QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    QPainter p(&shape);
    render(&p, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::IgnoreMask);
    p.end();
    setMask(QBitmap::fromImage(shape.createAlphaMask(Qt::ThresholdAlphaDither)));
}

void BalloonWindow::placeFor(const QRect &figure)
{
    const QScreen *screen = QGuiApplication::screenAt(figure.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 15, 1 << 15);
    // On a work area 1080 high this gives 360 - 20 - 14 = 326; one of 2160 would give 686 and is
    // held to 400. At least one line is kept on a very low screen.
    const int maxText = std::clamp(area.height() / kMaxScreenShare - 2 * kBalloonPadding - kTail, fontMetrics().height(),
                                   kMaxTextHeight);
    // The height includes the tail on either side, so changing sides does not alter it and cannot
    // by itself make the choice flip back.
    const bool below = figure.top() - height() < area.top();
    if (below != m_below || maxText != m_maxTextHeight) {
        m_below = below;
        m_maxTextHeight = maxText;
        relayout();
    }
    int x = figure.center().x() - width() / 2;
    // The right edge of a QRect is its last pixel, hence the + 1. The inner max keeps the bounds
    // in order when the area is narrower than the balloon; its left edge then wins.
    x = std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - width()));
    int y = m_below ? figure.bottom() : figure.top() - height();
    y = std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - height()));
    move(x, y);
}

void BalloonWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // One pixel is left free around the body so that the outline is not cut off by the window's
    // edge.
    const QRect body(1, (m_below ? kTail : 0) + 1, width() - 2, height() - kTail - 2);
    const QColor fill(255, 255, 225), line(60, 60, 60);
    p.setPen(QPen(line, 1.2));
    p.setBrush(fill);
    QPainterPath path;
    if (m_thought) {
        path.addRoundedRect(body, 18, 18);
        p.drawPath(path);
        const int cx = width() / 2;
        // The bubbles lead towards the figure: upwards when the balloon is under it, downwards
        // otherwise. The farther one ends 14 from the body, the length reserved for the tail.
        const int dir = m_below ? -1 : 1;
        const int base = m_below ? body.top() : body.bottom();
        p.drawEllipse(QPoint(cx - 4, base + dir * 6), 4, 4);
        p.drawEllipse(QPoint(cx - 8, base + dir * 12), 2, 2);
    } else {
        path.addRoundedRect(body, 8, 8);
        QPainterPath tail;
        const int cx = width() / 2;
        if (m_below) {
            // The tail starts one pixel inside the body, so the union of both has a single outline
            // with no line across the joint.
            tail.moveTo(cx - 6, body.top() + 1);
            tail.lineTo(cx, 1);
            tail.lineTo(cx + 6, body.top() + 1);
        } else {
            tail.moveTo(cx - 6, body.bottom() - 1);
            tail.lineTo(cx, height() - 1);
            tail.lineTo(cx + 6, body.bottom() - 1);
        }
        tail.closeSubpath();
        p.drawPath(path.united(tail));
    }
    p.setPen(Qt::black);
    const QRect t = textRect();
    const QString shown = shownText();
    // Measured only when the text does not fit; otherwise 0 leaves the scroll at 0.
    const int shownHeight = t.height() < m_textHeight
                                ? fontMetrics().boundingRect(QRect(0, 0, t.width(), 1 << 20), Qt::TextWordWrap, shown).height()
                                : 0;
    p.setClipRect(t);
    // When the text is taller than the balloon, the lines being said are the ones shown.
    const int scroll = std::max(0, shownHeight - t.height());
    // With 380 of the text shown in a box of 326, the scroll is 54: drawing starts 54 higher and
    // the clip hides what sticks out above. The bottom edge stays in place.
    p.drawText(t.translated(0, -scroll).adjusted(0, 0, 0, scroll), Qt::TextWordWrap, shown);
}

} // namespace platform::agent
