// The mail accounts and their file.
#include "app/mainwindow.h"

void TForm1::cargacuentas()
{
}

void TForm1::salvacuentas()
{
}
