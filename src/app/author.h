#pragma once

#include <QString>

// The author's details built into the program: the caption, the about box and the links.
inline const QString kAutor = QStringLiteral("Oskel Velasco");
inline const QString kAutorEmail = QStringLiteral("oskel.velasco@velastrin.example");
inline const QString kPaginaAutor = QStringLiteral("https://velastrin.example/autor/");
inline const QString kSitioAutor = QStringLiteral("https://www.velastrin.example/");
inline const QString kPaginaDonaciones = QStringLiteral("https://velastrin.example/donaciones/");
