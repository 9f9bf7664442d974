// Draws the bundled characters and writes their ".acs" files. Every picture is drawn here from
// a pose (arm angles, eyes, mouth, props), so the files can be rebuilt at any time:
//   velastrin_mkchars <output folder>

#include "platform/agent/characterfile.h"

#include <QGuiApplication>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cstdio>
#include <functional>

using platform::agent::Animation;
using platform::agent::CharacterData;
using platform::agent::Frame;

namespace {
// Width and height of each picture in pixels. The drawing code uses fixed coordinates made for
// this size, such as the ground line at y = 124, so changing it alone would leave the figures
// where they are.
constexpr int kSide = 128;

// Right and Left are directions in the picture, not the figure's own: Right moves the pupils
// towards larger x.
enum class Eyes { Open, Closed, Wide, Right, Left, Up, Down };
// Each value is one bit, so a pose can carry several props: Scroll | Quill is 4 + 2 = 6. A new
// prop takes the next free bit, 2048, and needs its own block in props().
enum Prop : unsigned {
    NoProp = 0,
    Book = 1,
    Quill = 2,
    Scroll = 4,
    Magnifier = 8,
    Question = 16,
    Exclaim = 32,
    Sparkles = 64,
    Wand = 128,
    Bulb = 256,
    Puff = 512,
    Horn = 1024,
};

// Everything that decides how a picture looks, apart from the character itself. The defaults are
// the rest pose. A new field must also go into key(), or two poses that differ in that field alone
// would share one picture.
struct Pose
{
    double armL = 18, armR = 18;   // degrees from hanging down, outwards positive
    double lenL = 1, lenR = 1;     // arm length factors
    double tilt = 0;               // head tilt in degrees
    int mouth = 0;                 // 0 closed, 1 half, 2 open, 3 smile
    Eyes eyes = Eyes::Open;
    unsigned props = NoProp;
    int phase = 0;                 // moves props between frames
    double scale = 1, opacity = 1; // showing and hiding
    // lean turns the whole figure about its feet, in degrees, clockwise when positive; dy shifts
    // it in pixels, upwards when negative.
    double lean = 0, dy = 0;

    QString key() const
    {
        // arg() fills the lowest marker still left, so the calls must follow the order of the
        // markers. The slashes keep neighbouring numbers apart. Doubles are written with six
        // significant digits, so a difference smaller than that does not make a new key.
        return QStringLiteral("%1/%2/%3/%4/%5/%6/%7/%8/%9/%10/%11/%12/%13")
            .arg(armL).arg(armR).arg(lenL).arg(lenR).arg(tilt).arg(mouth).arg(int(eyes)).arg(props).arg(phase)
            .arg(scale).arg(opacity).arg(lean).arg(dy);
    }
};

// Finds the end of a straight arm. The angle starts at hanging down and y grows downwards, so the
// cosine is added to y; side is -1 or 1 and makes positive angles go outwards on both arms. From
// the shoulder (78, 66) with length 30 and side 1, an angle of 0 gives (78, 96) and 90 gives (108,
// 66).
QPointF hand(QPointF shoulder, double angle, double length, int side)
{
    const double a = qDegreesToRadians(angle);
    return {shoulder.x() + side * length * std::sin(a), shoulder.y() + length * std::cos(a)};
}

// Ten points 36 degrees apart alternate between r and 0.45 r, which makes five tips; the quarter
// turn taken off puts the first tip at the top. The painter is left without a pen, so whatever
// draws an outline next has to set one.
void star(QPainter &p, QPointF c, double r, const QColor &color)
{
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const double a = M_PI / 5 * i - M_PI / 2;
        const double rr = (i % 2) ? r * 0.45 : r;
        const QPointF pt(c.x() + rr * std::cos(a), c.y() + rr * std::sin(a));
        i ? path.lineTo(pt) : path.moveTo(pt);
    }
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(path);
}

void eyes(QPainter &p, QPointF left, QPointF right, Eyes e, double r, const QColor &ink)
{
    p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
    for (QPointF c : {left, right}) {
        switch (e) {
        case Eyes::Closed:
            p.drawLine(c + QPointF(-r, 0), c + QPointF(r, 0));
            break;
        case Eyes::Wide:
            p.setBrush(Qt::white);
            p.drawEllipse(c, r * 1.4, r * 1.4);
            p.setBrush(ink);
            p.drawEllipse(c, r * 0.6, r * 0.6);
            break;
        // Open comes here too and keeps the pupil in the centre; the four directions shift it by
        // 0.6 of the eye's radius.
        default: {
            QPointF look(0, 0);
            if (e == Eyes::Right) look = {r * 0.6, 0};
            if (e == Eyes::Left) look = {-r * 0.6, 0};
            if (e == Eyes::Up) look = {0, -r * 0.6};
            if (e == Eyes::Down) look = {0, r * 0.6};
            p.setBrush(Qt::white);
            p.drawEllipse(c, r, r);
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            p.drawEllipse(c + look, r * 0.55, r * 0.55);
            // The pupil was drawn without a pen, so the outline pen is put back for the second eye
            // of the loop.
            p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
        }
        }
    }
}

// Props held in the hands or floating about the figure; shared by both characters.
void props(QPainter &p, const Pose &pose, QPointF handL, QPointF handR, QPointF head)
{
    const QColor ink(40, 30, 30);
    // Each bit is tested by itself, and the order of the blocks is the stacking order: the quill
    // comes after the scroll, so it lies on top of it.
    if (pose.props & Book) {
        // The book sits midway between the hands, so a pose that holds it should place both arms
        // alike, as read() does in build().
        const QPointF c = (handL + handR) / 2 + QPointF(0, -4);
        p.setPen(QPen(ink, 1.2));
        p.setBrush(QColor(150, 40, 40));
        p.drawRect(QRectF(c.x() - 18, c.y() - 11, 36, 22));
        p.setBrush(QColor(250, 245, 225));
        p.drawRect(QRectF(c.x() - 16, c.y() - 10, 15, 19));
        p.drawRect(QRectF(c.x() + 1, c.y() - 10, 15, 19));
        p.setPen(QPen(QColor(120, 120, 120), 0.8));
        for (int i = 0; i < 4; ++i) {
            // Odd phases move the lines down by one pixel, which is the movement seen when Read
            // switches between phases 0 and 1.
            const double y = c.y() - 6 + i * 4 + (pose.phase % 2);
            p.drawLine(QPointF(c.x() - 14, y), QPointF(c.x() - 3, y));
            p.drawLine(QPointF(c.x() + 3, y), QPointF(c.x() + 14, y));
        }
    }
    if (pose.props & Scroll) {
        p.setPen(QPen(ink, 1.2));
        p.setBrush(QColor(245, 230, 190));
        p.drawRect(QRectF(handL.x() - 4, handL.y() - 20, 20, 26));
        p.setPen(QPen(QColor(90, 90, 140), 0.9));
        // Phase n shows n + 1 written lines, five at most: phase 0 gives one and phase 4 gives all
        // five, so Write adds a line with each frame.
        for (int i = 0; i <= pose.phase && i < 5; ++i)
            p.drawLine(QPointF(handL.x() - 1, handL.y() - 16 + i * 4), QPointF(handL.x() + 12, handL.y() - 16 + i * 4));
    }
    if (pose.props & Quill) {
        p.setPen(QPen(QColor(230, 230, 240), 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(handR, handR + QPointF(8, -16));
        p.setPen(QPen(ink, 1.2));
        p.drawLine(handR, handR + QPointF(-3, 5));
    }
    if (pose.props & Magnifier) {
        // The lens moves by two pixels a phase, at x offsets of -6, -4 and -2 from the hand, while
        // the handle stays fixed to the hand.
        const QPointF c = handR + QPointF(-6 + 2 * (pose.phase % 3), -12);
        p.setPen(QPen(QColor(90, 60, 30), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(handR, c + QPointF(3, 5));
        p.setPen(QPen(QColor(60, 60, 60), 2));
        p.setBrush(QColor(180, 220, 255, 150));
        p.drawEllipse(c, 8, 8);
    }
    if (pose.props & Wand) {
        p.setPen(QPen(QColor(70, 40, 20), 2.5, Qt::SolidLine, Qt::RoundCap));
        const QPointF tip = handR + QPointF(10, -14);
        p.drawLine(handR, tip);
        // The modulo is taken before the product, so the radius is 4 in even phases and 6 in odd
        // ones.
        star(p, tip, 4 + pose.phase % 2 * 2, QColor(255, 220, 60));
    }
    if (pose.props & Horn) {
        p.setPen(QPen(QColor(150, 110, 20), 1));
        p.setBrush(QColor(230, 190, 60));
        QPainterPath horn;
        horn.moveTo(handR + QPointF(-6, -2));
        horn.lineTo(handR + QPointF(16, -12));
        horn.lineTo(handR + QPointF(18, 2));
        horn.closeSubpath();
        p.drawPath(horn);
    }
    if (pose.props & Question) {
        QFont f(QStringLiteral("DejaVu Sans"), 16, QFont::Bold);
        p.setFont(f);
        p.setPen(QColor(60, 90, 200));
        p.drawText(QPointF(head.x() + 18, head.y() - 14 - pose.phase * 2), QStringLiteral("?"));
    }
    if (pose.props & Exclaim) {
        QFont f(QStringLiteral("DejaVu Sans"), 18, QFont::Bold);
        p.setFont(f);
        p.setPen(QColor(220, 40, 40));
        p.drawText(QPointF(head.x() + 18, head.y() - 12), QStringLiteral("!"));
        p.drawText(QPointF(head.x() - 28, head.y() - 12), QStringLiteral("!"));
    }
    if (pose.props & Bulb) {
        const QPointF c(head.x(), 10);
        p.setPen(QPen(QColor(120, 100, 20), 1));
        p.setBrush(QColor(255, 240, 120));
        p.drawEllipse(c, 7, 7);
        p.setBrush(QColor(150, 150, 150));
        p.drawRect(QRectF(c.x() - 3, c.y() + 6, 6, 4));
    }
    if (pose.props & Sparkles) {
        const QPointF spots[] = {{16, 30}, {108, 26}, {20, 84}, {112, 80}, {30, 10}, {98, 56}};
        // Even phases show stars 0, 2 and 4, odd ones 1, 3 and 5, so changing the phase by one
        // makes them twinkle. Stars 0 and 3 are pink, which puts one in each group.
        for (int i = 0; i < 6; ++i) {
            if ((i + pose.phase) % 2 == 0)
                star(p, spots[i], 5, i % 3 ? QColor(255, 210, 40) : QColor(255, 120, 200));
        }
    }
    if (pose.props & Puff) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 230, 255, 170));
        // The cloud is eight circles on an ellipse that widens with the phase: phase 0 has r = 10
        // and half axes of 22 and 16, phase 2 has r = 22 and half axes of 48.4 and 35.2.
        const double r = 10 + pose.phase * 6;
        for (int i = 0; i < 8; ++i) {
            const double a = M_PI / 4 * i;
            p.drawEllipse(QPointF(64 + r * 2.2 * std::cos(a), 80 + r * 1.6 * std::sin(a)), 7.0, 7.0);
        }
    }
}

void mouthShape(QPainter &p, QPointF c, int mouth, double w, const QColor &ink, const QColor &inside)
{
    p.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap));
    // Values other than 0 and 3 are drawn as an open mouth. For a width of 8, mouth 1 has radii of
    // 3.2 and 2.2, and mouth 2 has 4 and 4.5.
    switch (mouth) {
    case 0:
        p.drawLine(c + QPointF(-w / 2, 0), c + QPointF(w / 2, 0));
        break;
    case 3: {
        QPainterPath smile;
        smile.moveTo(c + QPointF(-w / 2, -1));
        smile.quadTo(c + QPointF(0, 5), c + QPointF(w / 2, -1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(smile);
        break;
    }
    default:
        p.setBrush(inside);
        p.drawEllipse(c, w / 2 * (mouth == 1 ? 0.8 : 1.0), mouth == 1 ? 2.2 : 4.5);
    }
}

// Paints from back to front: robe, sleeves, head, props. The hands are worked out once from the
// pose and also passed to props(), so that whatever is held follows the arms.
void drawWizard(QPainter &p, const Pose &pose)
{
    const QColor robe(59, 75, 168), robeDark(38, 48, 120), skin(242, 201, 160), beard(245, 245, 245);
    const QColor ink(40, 30, 30);
    const QPointF shoulderL(50, 66), shoulderR(78, 66);
    const QPointF handL = hand(shoulderL, pose.armL, 30 * pose.lenL, -1);
    const QPointF handR = hand(shoulderR, pose.armR, 30 * pose.lenR, 1);
    const QPointF head(64, 46);

    // Robe, with its stars and moon.
    QPainterPath body;
    body.moveTo(52, 60);
    body.lineTo(76, 60);
    body.cubicTo(86, 80, 96, 110, 100, 124);
    body.lineTo(28, 124);
    body.cubicTo(32, 110, 42, 80, 52, 60);
    p.setPen(QPen(robeDark, 1.5));
    p.setBrush(robe);
    p.drawPath(body);
    star(p, QPointF(50, 104), 4, QColor(255, 220, 60));
    star(p, QPointF(80, 112), 3, QColor(255, 220, 60));
    star(p, QPointF(72, 92), 2.5, QColor(255, 220, 60));

    // Sleeves and hands.
    for (auto [s, h] : {std::pair{shoulderL, handL}, std::pair{shoulderR, handR}}) {
        // Each sleeve is two strokes along the same line: the dark one is 11 wide and the robe's
        // 8, which leaves a rim of 1.5 on either side.
        p.setPen(QPen(robeDark, 11, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(s, h);
        p.setPen(QPen(robe, 8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(s, h);
        p.setPen(QPen(ink, 0.8));
        p.setBrush(skin);
        p.drawEllipse(h, 4.5, 4.5);
    }

    // Turns the painter about the centre of the head by moving that point to the origin, rotating
    // and moving back. What is drawn up to restore() tilts as one piece; the props come after it
    // and do not tilt.
    p.save();
    p.translate(head);
    p.rotate(pose.tilt);
    p.translate(-head);
    // Face, beard and hat.
    p.setPen(QPen(ink, 1));
    p.setBrush(skin);
    p.drawEllipse(head, 14, 15);
    QPainterPath beardPath;
    beardPath.moveTo(50, 50);
    beardPath.cubicTo(50, 70, 58, 84, 64, 90);
    beardPath.cubicTo(70, 84, 78, 70, 78, 50);
    beardPath.cubicTo(72, 58, 56, 58, 50, 50);
    p.setPen(QPen(QColor(200, 200, 200), 1));
    p.setBrush(beard);
    p.drawPath(beardPath);
    eyes(p, QPointF(58, 44), QPointF(70, 44), pose.eyes, 2.6, ink);
    p.setPen(QPen(beard, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(54, 39), QPointF(61, 38));
    p.drawLine(QPointF(67, 38), QPointF(74, 39));
    p.setPen(QPen(ink, 1));
    p.setBrush(QColor(230, 170, 140));
    p.drawEllipse(QPointF(64, 50), 2.5, 2);
    // The mouth lies on the beard, whose upper edge is at y = 56 in the middle, so it has to be
    // painted after it or it would be hidden.
    mouthShape(p, QPointF(64, 57), pose.mouth, 8, ink, QColor(120, 30, 40));
    QPainterPath hat;
    hat.moveTo(44, 35);
    hat.quadTo(60, 20, 70, 2);
    hat.quadTo(74, 20, 84, 35);
    hat.closeSubpath();
    p.setPen(QPen(robeDark, 1.5));
    p.setBrush(robe);
    p.drawPath(hat);
    p.drawEllipse(QPointF(64, 35), 24, 5);
    star(p, QPointF(63, 24), 4, QColor(255, 220, 60));
    p.restore();

    props(p, pose, handL, handR, head);
}

// Takes the same poses as drawWizard, but also uses the phase for its own lamps. Two poses that
// differ in phase alone therefore look different here even without props.
void drawRobot(QPainter &p, const Pose &pose)
{
    const QColor steel(154, 165, 177), dark(74, 85, 96), accent(243, 156, 18), glow(80, 220, 240);
    const QPointF shoulderL(42, 70), shoulderR(86, 70);
    const QPointF handL = hand(shoulderL, pose.armL, 28 * pose.lenL, -1);
    const QPointF handR = hand(shoulderR, pose.armR, 28 * pose.lenR, 1);
    const QPointF head(64, 42);

    // Treads and body.
    p.setPen(QPen(dark, 1.5));
    p.setBrush(QColor(60, 60, 66));
    p.drawRoundedRect(QRectF(36, 110, 56, 14), 7, 7);
    p.setBrush(QColor(120, 120, 126));
    for (int i = 0; i < 5; ++i)
        p.drawEllipse(QPointF(44 + i * 10, 117), 3, 3);
    p.setBrush(steel);
    p.drawRoundedRect(QRectF(40, 64, 48, 46), 6, 6);
    p.setBrush(dark);
    p.drawRoundedRect(QRectF(50, 74, 28, 18), 3, 3);
    for (int i = 0; i < 3; ++i) {
        // One of the three chest lamps is lit, chosen by the phase: phase 0 lights the first,
        // phase 1 the middle one and phase 3 the first again.
        p.setBrush(i == pose.phase % 3 ? accent : QColor(120, 90, 40));
        p.drawEllipse(QPointF(56 + i * 8, 83), 2.5, 2.5);
    }

    // Arms with claws.
    for (auto [s, h, side] : {std::tuple{shoulderL, handL, -1}, std::tuple{shoulderR, handR, 1}}) {
        p.setPen(QPen(dark, 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(s, h);
        p.setPen(QPen(steel, 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(s, h);
        p.setPen(QPen(dark, 2.2, Qt::SolidLine, Qt::RoundCap));
        // side mirrors the claw, so the longer sideways finger points outwards on both arms.
        p.drawLine(h, h + QPointF(side * 4, 4));
        p.drawLine(h, h + QPointF(-side * 2, 5));
        p.setBrush(accent);
        p.setPen(QPen(dark, 1));
        p.drawEllipse(s, 4, 4);
    }

    p.save();
    p.translate(head);
    p.rotate(pose.tilt);
    p.translate(-head);
    p.setPen(QPen(dark, 2));
    p.drawLine(QPointF(64, 24), QPointF(64, 12));
    p.setBrush(pose.phase % 2 ? accent : QColor(255, 90, 60));
    p.drawEllipse(QPointF(64, 10), 4, 4);
    p.setPen(QPen(dark, 1.5));
    p.setBrush(steel);
    p.drawRoundedRect(QRectF(44, 24, 40, 36), 7, 7);
    p.setBrush(QColor(40, 50, 60));
    p.drawRoundedRect(QRectF(48, 30, 32, 14), 4, 4);
    eyes(p, QPointF(57, 37), QPointF(71, 37), pose.eyes, 3.2, QColor(10, 60, 80));
    // The grille opens with the voice.
    const double open = pose.mouth == 2 ? 6 : pose.mouth == 1 ? 3.5 : 1.5;
    p.setPen(QPen(dark, 1));
    // A smile has no curve here: the grille keeps its closed height of 1.5 and lights up instead.
    p.setBrush(pose.mouth == 3 ? glow : QColor(30, 30, 30));
    p.drawRoundedRect(QRectF(54, 51 - open / 2, 20, open), 1.5, 1.5);
    p.setPen(QPen(steel, 1));
    for (int i = 1; i < 4; ++i)
        p.drawLine(QPointF(54 + i * 5, 51 - open / 2), QPointF(54 + i * 5, 51 + open / 2));
    p.restore();

    props(p, pose, handL, handR, head);
}

using Painter = std::function<void(QPainter &, const Pose &)>;

// Gathers one character: image() draws pictures and numbers them, add() builds animations that
// refer to them by number. The numbers are positions in m_data.images, so that list may only grow
// at its end; removing or reordering pictures would make frames and mouths point to the wrong
// ones.
class Builder
{
public:
    Builder(const QString &name, Painter painter)
        : m_painter(std::move(painter))
    {
        m_data.name = name;
        m_data.size = QSize(kSide, kSide);
    }

    int image(const Pose &pose)
    {
        // A pose drawn before returns its old number, so frames can repeat a pose without storing
        // another picture.
        const QString key = pose.key();
        if (m_index.contains(key))
            return m_index.value(key);
        QImage img(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            // The inner block ends the painter before the picture goes into the list, so the
            // drawing is finished by then.
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            p.setOpacity(pose.opacity);
            // The steps apply to the drawing from the last to the first: the foot point (64, 124)
            // moves to the origin, the figure is scaled and leaned, then put back with dy added.
            // It therefore grows and leans from its feet. At scale 0.2 a head centre at y = 46
            // lands at 124 - 78 * 0.2 = 108.4.
            p.translate(64, 124 + pose.dy);
            p.rotate(pose.lean);
            p.scale(pose.scale, pose.scale);
            p.translate(-64, -124);
            m_painter(p, pose);
        }
        m_data.images.append(img);
        m_index.insert(key, m_data.images.size() - 1);
        return m_data.images.size() - 1;
    }

    void add(const QString &name, const QList<std::pair<Pose, int>> &frames)
    {
        Animation a{name, {}};
        for (const auto &[pose, ms] : frames)
            a.frames.append(Frame{image(pose), ms});
        m_data.animations.append(a);
    }

    // Gives the character itself and not a copy, since build() fills the mouth list through it.
    CharacterData &data() { return m_data; }

private:
    Painter m_painter;
    CharacterData m_data;
    QMap<QString, int> m_index;
};

Pose rest()
{
    return Pose{};
}

// Starts from the rest pose and lets change set what differs. Nothing carries over from the frame
// before, so each frame has to state its whole difference from rest.
template <typename F>
Pose with(F change)
{
    Pose p = rest();
    change(p);
    return p;
}

// Makes the full set of pictures and animations for one character. Both characters get the same
// poses, times and animation names; the painter and magicProp, which appears in Congratulate, are
// what differs.
CharacterData build(const QString &name, const Painter &painter, unsigned magicProp)
{
    Builder b(name, painter);
    const Pose r = rest();
    // Added first, so the rest picture is number 0.
    b.add(QStringLiteral("RestPose"), {{r, 200}});
    // Mouth 0 has the same key as the rest pose and gives number 0 again; mouths 1 and 2 add
    // pictures 1 and 2. The position in the list is the mouth value.
    for (int m : {0, 1, 2})
        b.data().mouth.append(b.image(with([m](Pose &p) { p.mouth = m; })));

    QList<std::pair<Pose, int>> show, hide;
    for (int i = 0; i < 5; ++i) {
        // t runs through 0.2, 0.4, 0.6, 0.8 and 1, so the scale goes from 0.44 to 1 and the
        // opacity from 0.2 to 1 while the cloud spreads with i.
        const double t = (i + 1) / 5.0;
        Pose p = r;
        p.scale = 0.3 + 0.7 * t;
        p.opacity = t;
        p.props = Puff;
        p.phase = i;
        show.append({p, 90});
        Pose h = p;
        // Prepending puts the same poses in reverse order, from full size down. Their keys are
        // equal, so Hide needs just one new picture, its last and smallest.
        hide.prepend({h, 90});
    }
    // The last step of the loop still has the cloud around the figure, so a plain rest frame
    // closes Show.
    show.append({r, 60});
    hide.append({with([](Pose &p) { p.opacity = 0.05; p.scale = 0.2; }), 60});
    b.add(QStringLiteral("Show"), show);
    b.add(QStringLiteral("Hide"), hide);

    b.add(QStringLiteral("Idle"), {{r, 2200}, {with([](Pose &p) { p.eyes = Eyes::Closed; }), 150}, {r, 1800},
                                   {with([](Pose &p) { p.eyes = Eyes::Left; }), 900},
                                   {with([](Pose &p) { p.eyes = Eyes::Right; }), 900}, {r, 1500}});

    const auto greetUp = [](double a) { return with([a](Pose &p) { p.armR = a; p.mouth = 3; }); };
    b.add(QStringLiteral("Greet"), {{greetUp(110), 120}, {greetUp(160), 160}, {greetUp(135), 160},
                                    {greetUp(160), 160}, {greetUp(135), 160},
                                    {with([](Pose &p) { p.tilt = 10; p.eyes = Eyes::Closed; p.mouth = 3; }), 400},
                                    {r, 150}});
    const auto announce = [](int m) { return with([m](Pose &p) { p.armR = 150; p.lenR = 0.7; p.props = Horn; p.mouth = m; }); };
    b.add(QStringLiteral("Announce"), {{announce(0), 200}, {announce(2), 300}, {announce(1), 200}, {announce(2), 300}});
    const auto wave = [](double l, double rr) {
        return with([l, rr](Pose &p) { p.armL = l; p.armR = rr; p.eyes = Eyes::Wide; p.mouth = 2; });
    };
    // Ends with both arms raised and not at rest; GetAttentionReturn lowers them through 110 and
    // 60 degrees. Write and WriteReturn are paired in the same way.
    b.add(QStringLiteral("GetAttention"), {{wave(100, 100), 120}, {wave(165, 140), 160}, {wave(140, 165), 160},
                                           {wave(165, 140), 160}, {wave(150, 150), 300}});
    b.add(QStringLiteral("GetAttentionReturn"), {{wave(110, 110), 140}, {with([](Pose &p) { p.armL = p.armR = 60; }), 140},
                                                 {r, 100}});
    const auto shrug = [](double tilt) {
        return with([tilt](Pose &p) { p.armL = p.armR = 70; p.lenL = p.lenR = 0.8; p.tilt = tilt; });
    };
    b.add(QStringLiteral("Decline"), {{shrug(0), 150}, {shrug(-10), 180}, {shrug(10), 180}, {shrug(-10), 180},
                                      {shrug(10), 180}, {shrug(0), 200}, {r, 100}});
    b.add(QStringLiteral("GestureRight"), {{with([](Pose &p) { p.armR = 60; p.eyes = Eyes::Right; }), 120},
                                           {with([](Pose &p) { p.armR = 92; p.eyes = Eyes::Right; p.tilt = 6; }), 900},
                                           {with([](Pose &p) { p.armR = 60; }), 120}, {r, 100}});
    // The phase sets how many lines are on the scroll, and the change of the arm between 40 and 50
    // degrees moves the quill.
    const auto write = [](int phase, double a) {
        return with([phase, a](Pose &p) {
            p.armL = 50; p.lenL = 0.7; p.armR = a; p.lenR = 0.7; p.props = Scroll | Quill; p.phase = phase;
            p.eyes = Eyes::Down;
        });
    };
    b.add(QStringLiteral("Write"), {{write(0, 40), 200}, {write(1, 50), 250}, {write(2, 40), 250},
                                    {write(3, 50), 250}, {write(4, 40), 400}});
    // Begins with phase 4 so that the scroll keeps the five lines with which Write ended.
    b.add(QStringLiteral("WriteReturn"), {{write(4, 30), 200}, {with([](Pose &p) { p.armL = 35; p.armR = 30; }), 150},
                                          {r, 100}});
    const auto search = [](int phase, Eyes e) {
        return with([phase, e](Pose &p) { p.armR = 120; p.lenR = 0.8; p.props = Magnifier; p.phase = phase; p.eyes = e; });
    };
    // The phases 0, 1, 2, 1, 0 sweep the lens across and back, while the eyes change with every
    // frame.
    b.add(QStringLiteral("Search"), {{search(0, Eyes::Right), 250}, {search(1, Eyes::Left), 300},
                                     {search(2, Eyes::Right), 300}, {search(1, Eyes::Up), 300},
                                     {search(0, Eyes::Wide), 300}, {r, 100}});
    const auto read = [](int phase) {
        return with([phase](Pose &p) {
            p.armL = p.armR = 35; p.lenL = p.lenR = 0.75; p.props = Book; p.phase = phase; p.eyes = Eyes::Down;
            p.tilt = 4;
        });
    };
    b.add(QStringLiteral("Read"), {{read(0), 400}, {read(1), 400}, {read(0), 400}, {read(1), 400}, {r, 100}});
    // extra adds props to the question mark, which rises two pixels with each phase. Think uses it
    // to show the bulb in its last pose before rest.
    const auto think = [](int phase, unsigned extra) {
        return with([phase, extra](Pose &p) {
            p.armR = 150; p.lenR = 0.55; p.eyes = Eyes::Up; p.props = Question | extra; p.phase = phase; p.tilt = -6;
        });
    };
    b.add(QStringLiteral("Think"), {{think(0, 0), 300}, {think(1, 0), 300}, {think(2, 0), 300},
                                    {think(2, Bulb), 500}, {r, 100}});
    // Reuses the first three pictures of Think with longer times, and has no rest frame at its
    // end.
    b.add(QStringLiteral("Thinking"), {{think(0, 0), 500}, {think(1, 0), 500}, {think(2, 0), 500}});
    // Phase and dy change together, so the figure hops six pixels up as the other group of stars
    // shows. With NoProp as magicProp, the stars appear alone.
    const auto cheer = [magicProp](int phase, double dy) {
        return with([phase, dy, magicProp](Pose &p) {
            p.armL = p.armR = 155; p.mouth = 3; p.props = Sparkles | magicProp; p.phase = phase; p.dy = dy;
        });
    };
    b.add(QStringLiteral("Congratulate"), {{cheer(0, 0), 150}, {cheer(1, -6), 150}, {cheer(0, 0), 150},
                                           {cheer(1, -6), 150}, {cheer(0, 0), 300}, {r, 100}});
    b.add(QStringLiteral("Lookright"), {{with([](Pose &p) { p.eyes = Eyes::Right; }), 200},
                                        {with([](Pose &p) { p.eyes = Eyes::Right; p.tilt = 8; }), 900},
                                        {with([](Pose &p) { p.eyes = Eyes::Right; }), 150}, {r, 100}});
    const auto surprised = [](double dy) {
        return with([dy](Pose &p) { p.armL = p.armR = 110; p.eyes = Eyes::Wide; p.mouth = 2; p.props = Exclaim; p.dy = dy; });
    };
    b.add(QStringLiteral("Surprised"), {{surprised(-5), 120}, {surprised(0), 700}, {r, 120}});
    // Both frames lean six degrees to the left of the picture. There is no rest frame, so the
    // animation ends still leaning.
    b.add(QStringLiteral("Move"), {{with([](Pose &p) { p.armL = p.armR = 40; p.lean = -6; }), 150},
                                   {with([](Pose &p) { p.armL = p.armR = 45; p.lean = -6; p.dy = -2; }), 150}});
    // data() returns a reference, so this copies the character out before the builder is
    // destroyed.
    return b.data();
}
} // namespace

int main(int argc, char **argv)
{
    // Must come before the application object, which picks its platform plugin when it is made.
    // The offscreen plugin lets the tool run without a display; a value already set in the
    // environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Exit code 2 means wrong arguments and 1 means that saving or writing failed. With --sheet
    // the folder must still be given, but no character file is written.
    if (argc != 2 && !(argc == 4 && QByteArray(argv[2]) == "--sheet")) {
        std::fprintf(stderr, "usage: velastrin_mkchars <output folder> [--sheet <png>]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (argc == 4) {
        // A contact sheet of every picture, to look the drawings over.
        const CharacterData chars[] = {build(QStringLiteral("Merlin"), drawWizard, Wand),
                                       build(QStringLiteral("Robby"), drawRobot, NoProp)};
        const int columns = 12;
        int rows = 0;
        // Rounds up to whole rows: 25 pictures give (25 + 11) / 12 = 3. Each character starts on a
        // new row, so the same sum is used below to move on.
        for (const CharacterData &c : chars)
            rows += (c.images.size() + columns - 1) / columns;
        QImage sheet(columns * kSide, rows * kSide, QImage::Format_ARGB32);
        sheet.fill(QColor(200, 230, 200));
        QPainter p(&sheet);
        int row = 0;
        for (const CharacterData &c : chars) {
            for (int i = 0; i < c.images.size(); ++i)
                p.drawImage((i % columns) * kSide, (row + i / columns) * kSide, c.images[i]);
            row += (c.images.size() + columns - 1) / columns;
        }
        // Ends the painting before the sheet is saved.
        p.end();
        return sheet.save(QString::fromLocal8Bit(argv[3])) ? 0 : 1;
    }
    // The files are made one after the other, so an exception in the first means that the second
    // is not tried.
    try {
        platform::agent::writeCharacterFile(folder + QStringLiteral("/Merlin.acs"),
                                            build(QStringLiteral("Merlin"), drawWizard, Wand));
        platform::agent::writeCharacterFile(folder + QStringLiteral("/Robby.acs"),
                                            build(QStringLiteral("Robby"), drawRobot, NoProp));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "velastrin_mkchars: %s\n", e.what());
        return 1;
    }
    return 0;
}
