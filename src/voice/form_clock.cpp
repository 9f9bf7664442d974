// The one-second tick, the spoken time and date.
#include "app/mainwindow.h"

#include "platform/clock.h"
#include "platform/datetime.h"

#include <QLabel>

void TForm1::Timer1Timer()
{
    primertick = false;
    Label1->setText(platform::timeToStr(platform::Clock::now().time()));
}

void TForm1::Button3Click()
{
}

void TForm1::saludohora()
{
}
