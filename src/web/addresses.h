#pragma once

#include <QString>

namespace web {

// The addresses the assistant reaches on the web: the scheme and host of each service (no path,
// no trailing slash) and the whole address of the news page. They are built into the program and
// kept in no file; only tests point them at a server of their own.
struct Direcciones
{
    QString noticias;
    QString traduccionPaginas;
    QString servicio1;
    QString servicio2;
};

Direcciones &direcciones();
Direcciones direccionesDeFabrica();

} // namespace web
