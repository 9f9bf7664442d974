/*
 * Holds one mutable set of service addresses for the whole program; the accessor returns a
 * reference, so a change reaches every later reader.
 */
#include "web/addresses.h"

namespace web {

Direcciones direccionesDeFabrica()
{
    return Direcciones{
        QStringLiteral("https://news.google.com/home?hl=es&gl=ES&ceid=ES:es"),
        QStringLiteral("https://translate.google.com"),
        QStringLiteral("https://translate.google.com"),
        QStringLiteral("https://www.babelfish.com"),
    };
}

Direcciones &direcciones()
{
    static Direcciones d = direccionesDeFabrica();
    return d;
}

} // namespace web
