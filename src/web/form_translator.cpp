// The translator page: a text goes to a web translation service and the translation is spoken.
#include "app/mainwindow.h"

#include "app/formwidgets.h"
#include "platform/agent/speechscript.h"
#include "platform/browser/embeddedwb.h"
#include "platform/controls.h"
#include "platform/errors.h"
#include "platform/ui.h"
#include "web/addresses.h"
#include "web/readaloud.h"
#include "web/translation.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
QLabel *etiqueta(QWidget *parent, const char *name, const QString &caption, int x, int y, int w)
{
    return formwidgets::label(parent, caption, x, y, w, name);
}

// Both boxes share left edge, width and height, so a caller picks only the top: 96 puts the bottom
// at 246, just above the label at 252.
QPlainTextEdit *caja(QWidget *parent, const char *name, int y)
{
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(QLatin1String(name));
    m->setGeometry(8, y, 560, 150);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return m;
}
} // namespace

void TForm1::buildTranslatorControls()
{
    QWidget *page = pages[8];
    // Lies under the method box, out of the user's sight.
    WB1 = new platform::browser::EmbeddedWB(page);
    WB1->setObjectName(QStringLiteral("WB1"));
    WB1->setGeometry(16, 16, 49, 41);
    WB1->setDownloadImages(false);
    WB1->setContextMenuEnabled(false);
    connect(WB1, &platform::browser::EmbeddedWB::DocumentComplete, this,
            [this] { platform::ErrorReport::guard([this] { WB1DocumentComplete(); }); });
    // The flag travels by reference, so what the handler writes is what the browser reads back.
    connect(WB1, &platform::browser::EmbeddedWB::NewWindow2, this, [this](bool &cancel) { WB1NewWindow2(cancel); });

    RadioGroup5 = new platform::RadioGroup(QStringLiteral("Metodo"), {QStringLiteral("Metodo 1"), QStringLiteral("Metodo 2")}, page);
    RadioGroup5->setObjectName(QStringLiteral("RadioGroup5"));
    RadioGroup5->setGeometry(8, 8, 120, 64);
    // The browser, 49 by 41 at 16,16, lies wholly inside this box, which is created later and so
    // stacked above it; the filled background keeps it from showing through.
    RadioGroup5->setAutoFillBackground(true);
    // Chosen before the signal is connected, so this call cannot run cargaidiomas while the combo
    // boxes below do not exist yet.
    RadioGroup5->setItemIndex(0);
    connect(RadioGroup5, &platform::RadioGroup::clicked, this,
            [this] { platform::ErrorReport::guard([this] { RadioGroup5Click(); }); });

    IDIOMA = new QComboBox(page);
    IDIOMA->setObjectName(QStringLiteral("IDIOMA"));
    IDIOMA->setEditable(true);
    // Typed text is not added as a row, which keeps the rows here in step with those of CODID.
    IDIOMA->setInsertPolicy(QComboBox::NoInsert);
    IDIOMA->setGeometry(136, 24, 200, 24);
    connect(IDIOMA, &QComboBox::editTextChanged, this, [this] {
        if (!cargandoIdiomas)
            platform::ErrorReport::guard([this] { IDIOMAChange(); });
    });
    // Runs parallel to IDIOMA, row n holding the code for name n; it stays hidden, as the user
    // chooses by name.
    CODID = new QComboBox(page);
    CODID->setObjectName(QStringLiteral("CODID"));
    CODID->setGeometry(136, 52, 80, 24);
    CODID->hide();
    Labnumconv = etiqueta(page, "Labnumconv", QStringLiteral("Numero de Conversiones"), 344, 28, 200);

    Label7 = etiqueta(page, "Label7", QStringLiteral("Original"), 8, 80, 300);
    MemoOri = caja(page, "MemoOri", 96);
    Label8 = etiqueta(page, "Label8", QStringLiteral("Traducido"), 8, 252, 300);
    MemoTrad = caja(page, "MemoTrad", 268);
    MemoTrad->setReadOnly(true);
    Botontrad = new QPushButton(QStringLiteral("&Traducir"), page);
    Botontrad->setObjectName(QStringLiteral("Botontrad"));
    Botontrad->setGeometry(8, 426, 90, 25);
    Label10 = etiqueta(page, "Label10", QStringLiteral("."), 108, 430, 200);
    bindClick(Botontrad, [this] { BotontradClick(); });
}

void TForm1::cargaidiomas()
{
    cargandoIdiomas = true;
    // Lowers the flag on every way out, an exception included; were it left raised, IDIOMAChange
    // would no longer follow the edits.
    const struct Fin
    {
        bool &flag;
        ~Fin() { flag = false; }
    } fin{cargandoIdiomas};

    CODID->clear();
    IDIOMA->clear();
    IDIOMA->clearEditText();
    // Any index but 0, no selection included, counts as the second method; pidetraduccion uses the
    // same rule, so list and service agree.
    const web::ListaIdiomas lista = web::idiomasMetodo(RadioGroup5->itemIndex() == 0 ? 0 : 1);
    CODID->addItems(lista.codigos);
    IDIOMA->addItems(lista.nombres);
    // A mismatch is only reported: both lists stay loaded, and the count shown below is that of
    // the names.
    if (lista.codigos.size() != lista.nombres.size())
        platform::Ui::current().showMessage(QStringLiteral("No hay coincidencia de idiomas %1/%2")
                                                .arg(lista.codigos.size())
                                                .arg(lista.nombres.size()));
    CODID->setCurrentIndex(CODID->count() > 0 ? 0 : -1);
    IDIOMA->setCurrentIndex(IDIOMA->count() > 0 ? 0 : -1);
    Labnumconv->setText(QStringLiteral("%1 Conversiones").arg(lista.nombres.size()));
}

// The combo box is editable, so the current text is what has been typed so far and the caption
// follows each keystroke.
void TForm1::IDIOMAChange()
{
    Label7->setText(QStringLiteral("Original"));
    Label8->setText(QStringLiteral("Traducido del ") + IDIOMA->currentText());
}

void TForm1::RadioGroup5Click()
{
    cargaidiomas();
}

// Also the entry for the clipboard watcher, which fills MemoOri first. The caption is refreshed by
// hand because cargaidiomas holds back the change signal while it fills the list.
void TForm1::BotontradClick()
{
    anima(QStringLiteral("Think"));
    pensar(QStringLiteral("uuhhmm..."));
    Label10->setText(QStringLiteral("Traduciendo..."));
    IDIOMAChange();
    pidetraduccion();
}

// Only starts the request: the waiting text stays in MemoTrad until WB1DocumentComplete replaces
// it with the answer.
void TForm1::pidetraduccion()
{
    MemoTrad->clear();
    MemoTrad->appendPlainText(QStringLiteral("Pensando..."));
    const QString texto = web::textoCaja(MemoOri->toPlainText());

    // The lookup works on the rows now in the combo boxes, so the code found belongs to the list
    // the user is looking at.
    web::ListaIdiomas lista;
    for (int i = 0; i < IDIOMA->count(); ++i)
        lista.nombres << IDIOMA->itemText(i);
    for (int i = 0; i < CODID->count(); ++i)
        lista.codigos << CODID->itemText(i);
    const QString codigo = web::codigoIdioma(lista, IDIOMA->currentText());
    // An empty code clears the hidden selection, but the request below is still sent with it.
    CODID->setCurrentIndex(codigo.isEmpty() ? -1 : web::posicionIdioma(lista.nombres, IDIOMA->currentText()));

    const int metodo = RadioGroup5->itemIndex() == 0 ? 0 : 1;
    const web::Direcciones &d = web::direcciones();
    navegatraductor(web::urlTraduccion(metodo, metodo == 0 ? d.servicio1 : d.servicio2, texto, codigo),
                    web::kMarcaInicio, web::kMarcaFin);
}

void TForm1::navegatraductor(const QUrl &address, const QString &inicio, const QString &fin)
{
    WB1->Navigate(address);
    // The marks are kept in members because extraetraduccion needs them after this call has
    // returned, once the page is complete.
    marcaInicio = inicio;
    marcaFin = fin;
}

void TForm1::WB1DocumentComplete()
{
    // A frame that completes inside a page still loading is not the answer yet.
    if (WB1->ReadyState() != platform::browser::READYSTATE_COMPLETE)
        return;
    WB1->bodyText([this](const QString &pagina) {
        // The text arrives through a callback that may run after the outer guard has ended, so it
        // has a guard of its own.
        platform::ErrorReport::guard([this, pagina] {
            const QString resultado = extraetraduccion(pagina);
            MemoTrad->clear();
            MemoTrad->setPlainText(resultado);
            HablarTexto(web::textoCaja(MemoTrad->toPlainText()));
        });
    });
}

// Besides cutting the text it empties MemoTrad and sets the status label. The cut's text is
// returned even when the label says error, so the caller shows and speaks it in both cases.
QString TForm1::extraetraduccion(const QString &pagina)
{
    MemoTrad->clear();
    const web::Corte corte = web::cortaTraduccion(pagina, marcaInicio, marcaFin);
    Label10->setText(corte.traducido ? QStringLiteral("Traducido!!") : QStringLiteral("Error..."));
    return corte.texto;
}

// Refuses every window the hidden page asks for, so nothing pops up during a translation.
void TForm1::WB1NewWindow2(bool &cancel)
{
    cancel = true;
}
