/*
 * Paints the assistant's icons in code, so no image files are loaded. The figure is drawn as
 * vectors at whatever size is asked for, which lets one routine serve both the many-sized window
 * icon and the tray, while the envelopes are fixed 16 x 16 drawings. The tray index picks a
 * picture, and each call paints it afresh.
 */
#include "app/trayimages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {
// Drawn on a 16 x 16 grid, scaled to the size asked for.
QPixmap figure(int size = 16)
{
    QPixmap p(size, size);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // At size 24 the factor is 1.5, so the robe's tip at (8, 6) lands on (12, 9).
    g.scale(size / 16.0, size / 16.0);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(40, 60, 160)); // robe
    QPainterPath robe;
    robe.moveTo(3, 15);
    robe.lineTo(8, 6);
    robe.lineTo(13, 15);
    robe.closeSubpath();
    g.drawPath(robe);
    g.setBrush(QColor(250, 215, 180)); // face
    g.drawEllipse(QRectF(5.5, 4, 5, 5));
    g.setBrush(QColor(70, 40, 150)); // hat
    QPainterPath hat;
    hat.moveTo(4, 5);
    hat.lineTo(8, 0);
    hat.lineTo(12, 5);
    hat.closeSubpath();
    g.drawPath(hat);
    return p;
}

QPixmap envelope(bool open)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(QColor(120, 90, 0));
    g.setBrush(QColor(255, 220, 40));
    g.drawRect(1, 5, 13, 9);
    if (open) {
        QPolygon flap({QPoint(1, 5), QPoint(8, 0), QPoint(14, 5)});
        g.drawPolygon(flap);
        g.drawLine(1, 5, 8, 10);
        g.drawLine(8, 10, 14, 5);
    } else {
        g.drawLine(1, 5, 8, 10);
        g.drawLine(8, 10, 14, 5);
    }
    return p;
}
} // namespace

QIcon assistantIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(figure(size));
    return icon;
}

QIcon trayImage(int index)
{
    switch (index) {
    case 1:
        return QIcon(envelope(false));
    case 2:
        return QIcon(envelope(true));
    // An unknown index gets the figure too, so the icon is not left blank.
    default:
        return QIcon(figure());
    }
}
