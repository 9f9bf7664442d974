#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

namespace platform::agent {

// The figure on the desktop: a frameless window shaped by the picture's alpha, so it is
// see-through around the figure without a compositing window manager.
class CharacterWindow : public QWidget
{
    Q_OBJECT
public:
    CharacterWindow();

    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }

Q_SIGNALS:
    // Buttons as the control numbers them: 1 left, 2 right, 4 middle; shift 1 Shift, 2 Ctrl, 4 Alt.
    void clicked(int button, int shift, QPoint globalPos);
    void doubleClicked(int button, int shift, QPoint globalPos);
    void dragCompleted(int button, int shift, QPoint globalPos);
    void menuRequested(QPoint globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QImage m_image;
    Qt::MouseButton m_pressed = Qt::NoButton;
    QPoint m_pressGlobal;
    QPoint m_pressWindowPos;
    bool m_dragging = false;
    bool m_afterDoubleClick = false;
};

// The word balloon over the character, or its thought balloon.
class BalloonWindow : public QWidget
{
    Q_OBJECT
public:
    BalloonWindow();

    // Shows the first `shown` characters of the text (all of it when negative).
    void setText(const QString &text, bool thought, int shown = -1);
    QString text() const { return m_text; }
    QString shownText() const;
    bool isThought() const { return m_thought; }
    // Places the balloon over (or under, near the top of the screen) a figure at this rectangle,
    // inside the screen's work area.
    void placeFor(const QRect &figure);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void relayout();
    int textHeight() const;
    QRect textRect() const;

    QString m_text;
    bool m_thought = false;
    int m_shown = -1;
    bool m_below = false;
    int m_textHeight = 0;
    int m_maxTextHeight = 400;
};

} // namespace platform::agent
