// The settings file of the main window.
#include "app/mainwindow.h"

#include "platform/folders.h"

void TForm1::cargaini()
{
    fichdatos = platform::programFile(QStringLiteral("velastrin.dat"));
}

void TForm1::guardaini()
{
}

void TForm1::Button44Click()
{
    guardaini();
}
