// The task marks of the month calendar, the calendar group and the year planner.
#include "app/mainwindow.h"

void TForm1::marcacalendarios()
{
}
