// The translator page.
#include "app/mainwindow.h"

void TForm1::cargaidiomas()
{
}

void TForm1::IDIOMAChange()
{
}
