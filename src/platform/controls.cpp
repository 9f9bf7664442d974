/*
 * Ties small integer states to Qt widgets. A radio click goes through chooseIndex(), which settles
 * the choice in setItemIndex() before clicked() is emitted. Arrow clicks and the Up and Down keys
 * meet in step(), which starts from the number in the edit box and hands the next one to
 * setPosition(); there it is clamped, put to `changing` and written back to the box.
 */
#include "platform/controls.h"

#include "platform/datetime.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace platform {

RadioGroup::RadioGroup(const QString &caption, const QStringList &items, QWidget *parent)
    : QGroupBox(caption, parent)
    , m_buttons(new QButtonGroup(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items.at(i), this);
        m_buttons->addButton(b, i);
        layout->addWidget(b);
    }
    m_buttons->setExclusive(false); // so that -1 can show no choice
    connect(m_buttons, &QButtonGroup::idClicked, this, [this](int id) { chooseIndex(id); });
}

void RadioGroup::setItemIndex(int index)
{
    const int last = static_cast<int>(m_buttons->buttons().size()) - 1;
    m_index = std::clamp(index, -1, last);
    // The group is not exclusive, so each button is set here; this also checks again a chosen
    // button that a second click has just switched off.
    for (QAbstractButton *b : m_buttons->buttons())
        b->setChecked(m_buttons->id(b) == m_index);
}

void RadioGroup::chooseIndex(int index)
{
    setItemIndex(index);
    Q_EMIT clicked();
}

TrackBar::TrackBar(int minimum, int maximum, int tickEvery, int position, QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    // The range comes before the position, because a slider's default range of 0 to 99 would clamp
    // a larger position.
    setRange(minimum, maximum);
    setTickInterval(tickEvery);
    setTickPosition(QSlider::TicksBelow);
    setValue(position);
    connect(this, &QSlider::valueChanged, this, &TrackBar::changed);
}

UpDown::UpDown(int minimum, int maximum, int position, bool wrap, QLineEdit *associate, QWidget *parent)
    : QWidget(parent)
    , m_min(minimum)
    , m_max(maximum)
    , m_position(position)
    , m_wrap(wrap)
    , m_associate(associate)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *up = new QToolButton(this);
    up->setObjectName(QStringLiteral("up"));
    up->setArrowType(Qt::UpArrow);
    auto *down = new QToolButton(this);
    down->setObjectName(QStringLiteral("down"));
    down->setArrowType(Qt::DownArrow);
    for (QToolButton *b : {up, down}) {
        b->setAutoRepeat(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(b);
    }
    connect(up, &QToolButton::clicked, this, [this] { step(1); });
    connect(down, &QToolButton::clicked, this, [this] { step(-1); });
    if (m_associate)
        m_associate->setText(QString::number(m_position));
}

void UpDown::step(int delta)
{
    // The user may have typed another number into the box since the last step: the arrows go on
    // from what the box shows, as a bound box does.
    int shown = 0;
    // An empty or unreadable box leaves m_position as the starting point.
    if (m_associate && tryStrToInt(m_associate->text().trimmed(), shown))
        m_position = std::clamp(shown, m_min, m_max);
    int next = m_position + delta;
    // With a range of 1 to 12, a step up from 12 gives 13 and wraps to 1; without wrapping
    // setPosition() clamps it to 12.
    if (m_wrap) {
        if (next > m_max)
            next = m_min;
        else if (next < m_min)
            next = m_max;
    }
    setPosition(next);
}

void UpDown::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up)
        step(1);
    else if (event->key() == Qt::Key_Down)
        step(-1);
    else
        QWidget::keyPressEvent(event);
}

void UpDown::setPosition(int position)
{
    const int next = std::clamp(position, m_min, m_max);
    // An unchanged position skips `changing` but still rewrites the box: with 1 to 12 and no
    // wrapping, a typed 40 becomes 12 in step(), the next 13 is clamped to 12, and the box shows
    // 12.
    if (next != m_position && changing && !changing(next))
        return;
    m_position = next;
    if (m_associate)
        m_associate->setText(QString::number(m_position));
}

} // namespace platform
