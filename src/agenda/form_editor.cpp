// The task editor of the "Recordatorio" page.
#include "app/mainwindow.h"

void TForm1::activar(bool)
{
}
