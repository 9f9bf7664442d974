// The mail check.
#include "app/mainwindow.h"

void TForm1::Timer2Timer()
{
}
