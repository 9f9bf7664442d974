// The character of the main window: loading, showing and speaking.
#include "app/mainwindow.h"

void TForm1::Button1Click()
{
}

void TForm1::Hablar(const QString &, const QString &)
{
}

void TForm1::cantar(const QString &)
{
}

void TForm1::anima(const QString &)
{
}

bool TForm1::personajeVisible()
{
    return false;
}

void TForm1::personajeStopAll()
{
}

void TForm1::ocultarPersonaje()
{
}

void TForm1::descargarPersonaje()
{
}

int TForm1::personajeTop()
{
    return topGuardado;
}

int TForm1::personajeLeft()
{
    return leftGuardado;
}

void TForm1::TrackBar2Change()
{
}

void TForm1::CheckBox12Click()
{
}
