#pragma once

#include <QGroupBox>
#include <QSlider>
#include <QWidget>

#include <functional>

class QButtonGroup;
class QLineEdit;
class QToolButton;

namespace platform {

// A framed group of radio buttons with one index: -1 for no choice. Setting an index above the
// last choice selects the last one; one below -1 becomes -1.
class RadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    RadioGroup(const QString &caption, const QStringList &items, QWidget *parent = nullptr);

    int itemIndex() const { return m_index; }
    void setItemIndex(int index);
    // The user's click on a choice.
    Q_INVOKABLE void chooseIndex(int index);
    Q_INVOKABLE QString printable() const { return QString::number(m_index); }

Q_SIGNALS:
    void clicked();

private:
    QButtonGroup *m_buttons;
    int m_index = -1;
};

// A track bar: a position kept within its range; changed() runs only when the position changes.
class TrackBar : public QSlider
{
    Q_OBJECT
public:
    TrackBar(int minimum, int maximum, int tickEvery, int position, QWidget *parent = nullptr);

    int position() const { return value(); }
    Q_INVOKABLE void setPosition(int position) { setValue(position); }
    Q_INVOKABLE QString printable() const { return QString::number(value()); }

Q_SIGNALS:
    void changed();
};

// Up-down arrows bound to an edit box that shows the position. Every change of the position,
// by the arrows or by code, asks `changing` first; out-of-range positions are brought to the
// nearer bound, or wrap around when wrapping is on. The arrows and the Up and Down keys step from
// the number the box shows, so a number typed in counts.
class UpDown : public QWidget
{
    Q_OBJECT
public:
    UpDown(int minimum, int maximum, int position, bool wrap, QLineEdit *associate, QWidget *parent = nullptr);

    int position() const { return m_position; }
    Q_INVOKABLE void setPosition(int position);
    void step(int delta);
    // Called before a change with the new position; false keeps the old one.
    std::function<bool(int newPosition)> changing;
    Q_INVOKABLE QString printable() const { return QString::number(m_position); }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_min, m_max, m_position;
    bool m_wrap;
    QLineEdit *m_associate;
};

} // namespace platform
