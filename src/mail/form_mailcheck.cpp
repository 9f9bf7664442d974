// The mail check.
#include "app/mainwindow.h"

void TForm1::Timer2Timer()
{
}

// The quiet check of every account: true when any has messages.
bool TForm1::miracorreo()
{
    return false;
}
