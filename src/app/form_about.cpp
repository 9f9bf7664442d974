// The about box and the buttons that lead out of the assistant: the author's pages and address,
// the calculator and the address book.
#include "app/mainwindow.h"

#include "app/author.h"
#include "platform/agent/character.h"
#include "platform/ui.h"

#include <QPushButton>
#include <QStandardPaths>

namespace {
// Both spoken by the character and shown in the about box.
const QString kVersion = QStringLiteral("Velastrin Version 1.4E");
// The desktops' calculators, the first one installed is started.
const char *const kCalculadoras[] = {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"};
const QString kLibretaDirecciones = QStringLiteral("c:\\archivos de programa\\outlook express\\WAB.exe");
constexpr int kPasoMs = 1000;
} // namespace

void TForm1::Button21Click()
{
    // The character is optional: without one loaded, `personaje` is left alone and the about box
    // is still shown.
    if (personajecargado) {
        // The button is a direct child of the form, so its position is in the form's coordinates
        // and mapToGlobal turns it into a place on the screen.
        const QPoint destino = mapToGlobal(Button21->pos());
        // MoveTo is handed 16-bit coordinates, hence the narrowing casts.
        personaje->MoveTo(qint16(destino.x()), qint16(destino.y()), kPasoMs);
        anima(QStringLiteral("Congratulate"));
        Hablar(kVersion + QStringLiteral(" Mi creador es ") + kAutor
                   + QString::fromUtf8(" y puedes enviarme un e-mail con comentarios, sugerencias o simplemente para "
                                       "saber que alguien utiliza este programa. ")
                   + QStringLiteral(" a la direccion ") + kAutorEmail
                   + QString::fromUtf8(", y si tienes dudas o problemas visita la página web ") + kPaginaAutor
                   + QStringLiteral(" o bien ") + kSitioAutor + QStringLiteral(" "),
               QString());
    }
    // Outside the test above, so the version and author appear with or without the character.
    platform::Ui::current().showAbout(kVersion, QStringLiteral("Autor: ") + kAutor);
}

void TForm1::Button53Click()
{
    if (personajecargado) {
        // The character goes to the about button, not to this one.
        const QPoint destino = mapToGlobal(Button21->pos());
        personaje->MoveTo(qint16(destino.x()), qint16(destino.y()), kPasoMs);
        anima(QStringLiteral("Congratulate"));
        Hablar(QString::fromUtf8("si quieres puedes contribuir con el programa  al menos para que pueda mantener el "
                                 "dominio, la página web, la conexión etc... y poder atender mejor tus dudas "),
               QString());
    }
    // The page opens whether or not a character was there to speak first.
    platform::Ui::current().openAddress(kPaginaDonaciones);
}

void TForm1::Button6Click()
{
    platform::Ui::current().openAddress(kPaginaAutor);
}

void TForm1::Label14Click()
{
    // The mailto: prefix makes this a mail link instead of a page address.
    platform::Ui::current().openAddress(QStringLiteral("mailto:") + kAutorEmail);
}

void TForm1::Button32Click()
{
    // The list order is the order of preference: with both kcalc and xcalc installed, kcalc is
    // started.
    for (const char *nombre : kCalculadoras) {
        // findExecutable searches the PATH and returns an empty string when the program is not
        // there, which sends the loop on to the next name.
        const QString programa = QStandardPaths::findExecutable(QLatin1String(nombre));
        if (!programa.isEmpty())
            return platform::Ui::current().startProgram(programa);
    }
    // Reached when none of the names was found. The names in the message repeat kCalculadoras, so
    // a change to one list needs the same change in the other.
    platform::Ui::current().showMessage(
        QStringLiteral("No hay ninguna calculadora instalada. Instala una de estas: gnome-calculator, kcalc, "
                       "galculator, mate-calc, qalculate-gtk o xcalc."));
}

void TForm1::Button33Click()
{
    platform::Ui::current().startProgram(kLibretaDirecciones);
}

void TForm1::Button22Click()
{
}

void TForm1::Label2Click()
{
    // Goes through clickControl, so it runs whatever handler is registered under that name, inside
    // the error guard. With none registered nothing happens, as the result is not looked at.
    clickControl(QStringLiteral("Button22"));
}
