// The spoken task summaries.
#include "app/mainwindow.h"

void TForm1::Pcalendar1DaySelect(const QDate &)
{
}
