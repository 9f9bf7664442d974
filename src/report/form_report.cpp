// The task list printed as a report, with a picture of the month calendar.
#include "app/mainwindow.h"

#include "platform/calendar/plannercalendar.h"
#include "platform/folders.h"
#include "platform/textfile.h"
#include "report/bitmap565.h"
#include "report/reportwindow.h"

#include <QImage>
#include <QPixmap>

void TForm1::Button43Click()
{
    // What the calendar shows, at its size on the screen, as the page's picture.
    QImage shot = Pcalendar1->grab().toImage();
    if (shot.size() != Pcalendar1->size())
        shot = shot.scaled(Pcalendar1->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    platform::replaceFile(platform::programFile(QStringLiteral("calend.bmp")), report::bitmap565(shot));
    if (!Report)
        return;
    Report->show();
    Report->reporttareas();
}
