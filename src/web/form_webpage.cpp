// The web page: a small browser on the news page whose pages the character reads aloud.
#include "app/mainwindow.h"

#include "platform/agent/speechscript.h"
#include "platform/browser/embeddedwb.h"
#include "platform/browser/ieaddress.h"
#include "platform/errors.h"
#include "web/addresses.h"
#include "web/readaloud.h"
#include "web/statuslight.h"
#include "web/translation.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Serves both as index into pages and as tab index in PageControl1, so the two must keep the same
// order.
constexpr int kPaginaWWW = 7;
// Leaves room for the lowest row of buttons, which starts at 72 and is 25 high, ending at 97.
constexpr int kAltoBarra = 105;
} // namespace

// Needs pages filled up to index 9, and CheckBox5 and PageControl1 already created, since the
// builders use them without a check.
void TForm1::buildWebControls()
{
    buildReadingControls();
    buildTranslatorControls();
    buildWebPageControls();

    // The mail reader's page: a message shown as a document, with nothing of it run.
    auto *reportLayout = new QVBoxLayout(pages[9]);
    reportLayout->setContentsMargins(0, 0, 0, 0);
    eb1 = new platform::browser::EmbeddedWB(pages[9]);
    eb1->setObjectName(QStringLiteral("eb1"));
    eb1->setRunScripts(false);
    reportLayout->addWidget(eb1);

    Button43 = new QPushButton(QStringLiteral("&Imprimir"), pages[0]);
    Button43->setObjectName(QStringLiteral("Button43"));
    Button43->setGeometry(352, 428, 90, 25);
    bindClick(Button43, [this] { Button43Click(); });
}

void TForm1::buildWebPageControls()
{
    QWidget *page = pages[kPaginaWWW];
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *barra = new QFrame(page);
    barra->setObjectName(QStringLiteral("StatusBar1"));
    barra->setFixedHeight(kAltoBarra);
    barra->setFrameShape(QFrame::StyledPanel);
    StatusBar1 = barra;
    layout->addWidget(barra);
    webbrowser1 = new platform::browser::EmbeddedWB(page);
    webbrowser1->setObjectName(QStringLiteral("webbrowser1"));
    // The stretch of 1 gives the browser all the height the fixed bar leaves.
    layout->addWidget(webbrowser1, 1);
    // Later siblings stack above earlier ones, so the check box, made before this method runs, is
    // brought back to the front.
    CheckBox5->raise();

    auto button = [barra](const char *name, const QString &caption, int x, int y, int w) {
        auto *b = new QPushButton(caption, barra);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(x, y, w, 25);
        return b;
    };
    Button29 = button("Button29", QStringLiteral("Noticias Velastrin"), 176, 4, 124);
    Button31 = button("Button31", QStringLiteral("<<"), 304, 4, 32);
    Button34 = button("Button34", QStringLiteral(">>"), 338, 4, 32);
    Button35 = button("Button35", QStringLiteral("Refres"), 372, 4, 56);
    Button36 = button("Button36", QStringLiteral("Stop"), 430, 4, 56);
    IEAddress1 = new platform::browser::IEAddress(barra);
    IEAddress1->setObjectName(QStringLiteral("IEAddress1"));
    IEAddress1->setGeometry(8, 38, 380, 24);
    Button41 = button("Button41", QStringLiteral("Navegar"), 392, 38, 80);
    Button40 = button("Button40", QStringLiteral("Traducir"), 476, 38, 80);
    Button10 = button("Button10", QStringLiteral("Lee Todo"), 8, 72, 90);
    Button30 = button("Button30", QStringLiteral("Lee Marcado"), 102, 72, 100);
    auto *luz = new StatusLight(barra);
    luz->setObjectName(QStringLiteral("RadioButton1"));
    luz->setGeometry(216, 74, 300, 20);
    // webbrowser1DocumentComplete casts this pointer back to StatusLight, so nothing else may be
    // stored here.
    RadioButton1 = luz;

    bindClick(Button29, [this] { Button29Click(); });
    bindClick(Button31, [this] { Button31Click(); });
    bindClick(Button34, [this] { Button34Click(); });
    bindClick(Button35, [this] { Button35Click(); });
    bindClick(Button36, [this] { Button36Click(); });
    bindClick(Button41, [this] { Button41Click(); });
    bindClick(Button40, [this] { Button40Click(); });
    bindClick(Button10, [this] { Button10Click(); });
    bindClick(Button30, [this] { Button30Click(); });
    connect(IEAddress1, &platform::browser::IEAddress::UrlSelected, this, [this](const QString &url) {
        platform::ErrorReport::guard([this, url] { IEAddress1UrlSelected(url); });
    });
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this] { platform::ErrorReport::guard([this] { PageControl1Change(); }); });

    using platform::browser::EmbeddedWB;
    connect(webbrowser1, &EmbeddedWB::DownloadBegin, this, [this] { WebBrowser1DownloadBegin(); });
    connect(webbrowser1, &EmbeddedWB::ProgressChange, this,
            [this](int progress, int progressMax) { WebBrowser1ProgressChange(progress, progressMax); });
    connect(webbrowser1, &EmbeddedWB::DownloadComplete, this, [this] { WebBrowser1DownloadComplete(); });
    connect(webbrowser1, &EmbeddedWB::DocumentComplete, this,
            [this] { platform::ErrorReport::guard([this] { webbrowser1DocumentComplete(); }); });
}

// The load in progress is stopped before the new one begins; this overload takes the address as
// text, as it stands in the address box, the other one a finished QUrl.
void TForm1::navega(const QString &address)
{
    webbrowser1->Stop();
    webbrowser1->Navigate(address);
}

void TForm1::navega(const QUrl &address)
{
    webbrowser1->Stop();
    webbrowser1->Navigate(address);
}

void TForm1::Button29Click()
{
    const QString noticias = web::direcciones().noticias;
    webbrowser1->Stop();
    webbrowser1->Navigate(noticias);
    // The address box is set too, because Button41Click and Button40Click take their address from
    // it and not from the browser.
    IEAddress1->setText(noticias);
}

// Each switch to this tab loads the news page again, replacing whatever page was there; other tabs
// leave the browser alone.
void TForm1::PageControl1Change()
{
    if (PageControl1->currentIndex() != kPaginaWWW)
        return;
    // Draws the bar at once instead of waiting for the next paint event, before the navigation
    // starts.
    StatusBar1->repaint();
    Button29Click();
}

void TForm1::Button41Click()
{
    navega(IEAddress1->Text());
}

// The signal's address is ignored: Button41Click reads the box itself, so the box must already
// hold the chosen address when the signal arrives.
void TForm1::IEAddress1UrlSelected(const QString &)
{
    Hablar(QStringLiteral("cambiando"), QString());
    Button41Click();
}

// Wraps the address in the box into one for the page translation service and loads that in the
// same browser.
void TForm1::Button40Click()
{
    navega(web::urlPaginaTraducida(web::direcciones().traduccionPaginas, IEAddress1->Text()));
}

void TForm1::Button31Click()
{
    webbrowser1->GoBack();
}

void TForm1::Button34Click()
{
    webbrowser1->GoForward();
}

void TForm1::Button35Click()
{
    webbrowser1->Refresh();
}

void TForm1::Button36Click()
{
    webbrowser1->Stop();
}

// The page's text comes back through a callback, so the guard sits inside it.
// webbrowser1DocumentComplete calls this as well, to read a page without a click.
void TForm1::Button10Click()
{
    webbrowser1->bodyText([this](const QString &text) {
        platform::ErrorReport::guard([this, text] { HablarTexto(text); });
    });
}

// The selection travels through the system clipboard, so what the user had copied before is
// replaced. The clipboard is read in the callback, once the copy has been made, and not right
// after the call.
void TForm1::Button30Click()
{
    webbrowser1->CopySelection([this] {
        platform::ErrorReport::guard([this] {
            QString text; // a clipboard without text says nothing
            web::textoPortapapeles(QGuiApplication::clipboard()->mimeData(), text);
            HablarTexto(text);
        });
    });
}

void TForm1::WebBrowser1DownloadBegin()
{
    RadioButton1->setText(QStringLiteral("Descargando..."));
}

// With progress 3 of 10 the text reads "3/10". Each step also flips the mark, so the light changes
// even when the numbers do not, and the repaint shows it without waiting for the event loop.
void TForm1::WebBrowser1ProgressChange(int progress, int progressMax)
{
    RadioButton1->setText(QStringLiteral("%1/%2").arg(progress).arg(progressMax));
    RadioButton1->setChecked(!RadioButton1->isChecked());
    RadioButton1->repaint();
}

// Changes the text alone; the mark is cleared, and reading may start, only when the document is
// complete.
void TForm1::WebBrowser1DownloadComplete()
{
    RadioButton1->setText(QStringLiteral("Listo."));
}

void TForm1::webbrowser1DocumentComplete()
{
    RadioButton1->setText(QStringLiteral("Terminado"));
    // The flips during loading can leave the mark either way, depending on whether their number
    // was odd or even, so it is set outright here.
    RadioButton1->setChecked(false);
    static_cast<StatusLight *>(RadioButton1)->setTextColor(QStringLiteral("black"));
    // With the box ticked, each completed document is read aloud in full, just as if Button10 had
    // been pressed.
    if (CheckBox5->isChecked())
        Button10Click();
}
