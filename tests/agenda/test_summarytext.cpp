/*
 * Checks the summaries made from a list of task lines, for a date or for pending tasks, and the
 * search for a text within a task. The summaries are compared character by character, because the
 * two kinds differ in their commas and line ends. Literals go through fromUtf8, as they hold
 * letters and ordinal signs outside ASCII.
 */
#include "agenda/summarytext.h"

#include <gtest/gtest.h>

using namespace agenda;

namespace {
// The date in words is handed over ready-made; with hoy set, "Hoy" stands in its place.
const QString kPalabras = QString::fromUtf8("jueves 10. de marzo del 2005");
} // namespace

TEST(SummaryText, TasksOfADate)
{
    // There are three forms: none, one and several. A single line follows the heading directly,
    // with no ordinal and no line end; numbering starts at two lines.
    const struct
    {
        bool hoy;
        QStringList lineas;
        const char *text;
    } cases[] = {
        {true, {}, "No hay tareas para Hoy"},
        {false, {}, "No hay tareas para el jueves 10. de marzo del 2005"},
        {true, {"Dentista a las 10:30"}, "Tareas para Hoy, hay una tarea.Dentista a las 10:30"},
        {false, {"Dentista"}, "Tareas para el jueves 10. de marzo del 2005, hay una tarea.Dentista"},
        // A comma before each ordinal, lines ended by LF then CR.
        {true, {"Dentista a las 10:30", "Farmacia"},
         "Tareas para Hoy, hay 2 tareas.\n\r,1ª, Dentista a las 10:30.\n\r,2ª, Farmacia.\n\r"},
        {false, {"a", "b", "c"},
         "Tareas para el jueves 10. de marzo del 2005, hay 3 tareas.\n\r,1ª, a.\n\r,2ª, b.\n\r,3ª, c.\n\r"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(resumenDia(kPalabras, c.hoy, c.lineas), QString::fromUtf8(c.text)) << c.text;
}

TEST(SummaryText, PendingTasks)
{
    const struct
    {
        QStringList lineas;
        const char *text;
    } cases[] = {
        {{}, "No hay tareas pendientes"},
        {{"Pan"}, "Hay una tarea Pendiente.Pan"},
        // No comma before the ordinal, lines ended by CR then LF.
        {{"Pan", "Leche", "Fruta"}, "Hay 3 tareas Pendientes.\r\n1ª, Pan.\r\n2ª, Leche.\r\n3ª, Fruta.\r\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(resumenPendientes(c.lineas), QString::fromUtf8(c.text)) << c.text;
}

TEST(SummaryText, CountsAreDecimalWithoutLeadingZeros)
{
    // Twelve lines are enough to reach ordinals of two digits.
    QStringList lineas;
    for (int k = 0; k < 12; ++k)
        lineas << QStringLiteral("t");
    EXPECT_TRUE(resumenPendientes(lineas).startsWith(QStringLiteral("Hay 12 tareas Pendientes.\r\n")));
    // The line end before the number is part of the search, so "010ª" would not match.
    EXPECT_TRUE(resumenPendientes(lineas).contains(QString::fromUtf8("\r\n10ª, t.\r\n")));
    EXPECT_TRUE(resumenDia(kPalabras, true, lineas).contains(QString::fromUtf8("\n\r,12ª, t.\n\r")));
}

TEST(TaskSearch, OnlyAToZIgnoreCase)
{
    // "MéD" finds "Médico" because only M and D need folding, while "MÉD" fails on É against é. An
    // empty search text finds nothing, not even in an empty task.
    struct Case
    {
        const char *tarea;
        const char *texto;
        bool found;
    } cases[] = {
        {"Comprar PAN", "pan", true},
        {"Panadería", "pan", true},
        {"Pagar", "pan", false},
        {"AÑO nuevo", "año", false}, // ñ is compared as it is
        {"año nuevo", "AÑO", false},
        {"año nuevo", "año", true},
        {"Dentista", "", false},
        {"", "", false},
        {"Médico", "MéD", true},
        {"Médico", "MÉD", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(agenda::coincideBusqueda(QString::fromUtf8(c.tarea), QString::fromUtf8(c.texto)), c.found)
            << c.tarea << " / " << c.texto;
}
