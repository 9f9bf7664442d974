// The one-second tick, the spoken time and date, and the greeting by the time of day.
#include "app/mainwindow.h"

#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/datetime.h"
#include "platform/errors.h"
#include "voice/clocktext.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <utility>

void TForm1::buildClockButtons()
{
    QWidget *utilidades = pages[4];
    Button2 = new QPushButton(QString::fromUtf8("¿&Que hora es?"), utilidades);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(8, 240, 110, 25);
    Button2->setToolTip(QStringLiteral("Te dice que hora es."));
    Button3 = new QPushButton(QString::fromUtf8("¿Que día es?"), utilidades);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setGeometry(124, 240, 110, 25);
    bindClick(Button2, [this] { Button2Click(); });
    bindClick(Button3, [this] { Button3Click(); });
    bindDblClick(Label1, [this] { Label1DblClick(); });
}

void TForm1::Timer1Timer()
{
    if (primertick) {
        primertick = false;
        if (CheckBox9->isChecked())
            miracorreo(); // found mail is spoken; only the timed check makes the icon blink
    }
    Timer1->setEnabled(false);
    // Whatever fails inside the tick is reported and the timer runs on: a stopped clock would
    // silence the chimes and the reminders for the rest of the run.
    try {
        if (m_trayImage == 1)
            setTrayImageIndex(2);
        else if (m_trayImage == 2)
            setTrayImageIndex(1);

        const QDateTime ahora = platform::Clock::now();
        Label1->setText(platform::timeToStr(ahora.time()));
        const QTime t = ahora.time();
        // The whole minute is compared, so a tick that comes back after whole hours asleep at
        // the same minute number still sees a new minute.
        const QDateTime minuto(ahora.date(), QTime(t.hour(), t.minute()));
        if (minuto != m_ultimoMinuto) {
            m_ultimoMinuto = minuto;
            const int nivel = RadioGroup3->itemIndex();
            if (const auto texto = voice::textoCampanada(t.hour(), t.minute(), t.second(), nivel);
                texto && personajecargado) {
                anima(QStringLiteral("Announce"));
                Hablar(*texto, QString());
            }
            revisaavisos(t.hour(), t.minute());
        }
    } catch (const platform::Error &e) {
        m_mensajesTick << e.message();
    } catch (const std::exception &e) {
        m_mensajesTick << QString::fromLocal8Bit(e.what());
    }
    Timer1->setEnabled(true);
    avisaTrasTick();
}

void TForm1::avisaTrasTick()
{
    if (m_mensajesTick.isEmpty())
        return;
    // A box waits for the user's OK: opened here, inside the tick, it would hold the clock, the
    // chimes and the reminders of every minute it stays open. Opened once the tick is over, the
    // ticks go on under it.
    const QStringList mensajes = std::exchange(m_mensajesTick, {});
    QTimer::singleShot(0, this, [mensajes] {
        for (const QString &m : mensajes)
            platform::ErrorReport::show(m);
    });
}

void TForm1::Button2Click()
{
    Hablar(voice::textoHora(platform::Clock::now().time()), QString());
}

void TForm1::Button3Click()
{
    Hablar(QStringLiteral("Hoy es ") + fechaletras(platform::Clock::today()), QString());
}

void TForm1::Label1DblClick()
{
    Button2->click();
}

QString TForm1::fechaletras(const QDate &x)
{
    return voice::fechaEnLetras(x, RadioGroup2->itemIndex());
}

void TForm1::saludohora()
{
    Hablar(voice::saludoHora(platform::Clock::now().time()), QString());
}
