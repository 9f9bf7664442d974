// The spoken commands of the character: their table, and what each does when it is heard or
// chosen from the character's menu.
#include "app/mainwindow.h"

#include "platform/agent/agent.h"
#include "platform/agent/character.h"
#include "platform/calendar/plannercalendar.h"
#include "platform/clock.h"

namespace {
struct Comando
{
    const char *nombre;
    const char *titulo;
    const char *voz; // English words; none for a command only the menu offers
};

const Comando kComandos[] = {
    {"MAXIMIZA", "Maximiza (Maximize)", "Maximize"},
    {"PORTAPAPEL", "Portapapeles (Clipboard)", "Clipboard"},
    {"TAREASHOY", "Tareas Hoy (Today)", "Today"},
    {"HORA", "hora (Hour)", "Hour"},
    {"DIA", "Dia (Day)", "Day"},
    {"CORREO", "Correo(Mail)", "Mail"},
    {"ADIOS", "Adios(Goodbye)", "Goodbye"},
    {"SALIR", "Salir YA!!", ""},
};

const QString kNoEntendido = QString::fromUtf8("No he entendido nada|¿Que dices?|A ver si hablas mejor");
// Commands heard with this confidence or less are only repeated, not run.
constexpr int kCertezaMinima = -90;
} // namespace

void TForm1::cargacomandos()
{
    personaje->Commands().RemoveAll();
    for (const Comando &c : kComandos)
        personaje->Commands().Add(QString::fromUtf8(c.nombre), QString::fromUtf8(c.titulo), QString::fromUtf8(c.voz),
                                  true, true);
}

void TForm1::Agent1Command(const platform::agent::UserInput &input)
{
    if (input.Name.isEmpty()) {
        Hablar(kNoEntendido, QString());
        return;
    }
    if (!input.Voice.isEmpty())
        Hablar(QStringLiteral("Creo que has dicho ") + input.Voice + QStringLiteral(" Certeza ")
                   + QString::number(input.Confidence),
               QString());
    const bool seguro = input.Confidence > kCertezaMinima;
    const QString &n = input.Name;
    if (n == QLatin1String("CORREO")) {
        if (seguro)
            Button8Click();
    } else if (n == QLatin1String("TAREASHOY")) {
        if (seguro) {
            // The day the month calendar holds: today until another is picked.
            Pcalendar1DaySelect(Pcalendar1->date());
        }
    } else if (n == QLatin1String("DIA")) {
        if (seguro)
            Button3Click();
    } else if (n == QLatin1String("HORA")) {
        if (seguro)
            Button2Click();
    } else if (n == QLatin1String("SALIR")) {
        if (seguro)
            Button15Click();
    } else if (n == QLatin1String("MAXIMIZA")) {
        if (seguro)
            muestra();
    } else if (n == QLatin1String("PORTAPAPEL")) {
        if (seguro)
            clickControl(QStringLiteral("Button9"));
    } else if (n == QLatin1String("ADIOS")) {
        if (seguro)
            Button38Click();
    }
}
