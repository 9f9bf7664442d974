// The mail check (every account or one, aloud or quietly, by hand or every few minutes) and the
// reading of a listed message aloud.
#include "app/mainwindow.h"

#include "app/trayimages.h"
#include "mail/mailmessage.h"
#include "mail/pop3client.h"
#include "mail/protection.h"
#include "platform/agent/speechscript.h"
#include "platform/browser/embeddedwb.h"
#include "platform/clock.h"
#include "platform/datetime.h"
#include "platform/errors.h"
#include "platform/grid.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>

#include <future>
#include <optional>

namespace {
// Blanks and control characters at both ends go, as the account's fields are checked.
QString recorta(const QString &text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

// Holds the one mail connection for a check or a read; a second one asked for meanwhile (the
// tray menu, a voice command, a timer in the middle of a check) is refused.
class UsoCorreo
{
public:
    explicit UsoCorreo(bool &ocupado)
        : m_ocupado(ocupado)
        , m_tomado(!ocupado)
    {
        if (m_tomado)
            m_ocupado = true;
    }
    ~UsoCorreo()
    {
        if (m_tomado)
            m_ocupado = false;
    }
    UsoCorreo(const UsoCorreo &) = delete;
    UsoCorreo &operator=(const UsoCorreo &) = delete;
    bool tomado() const { return m_tomado; }

private:
    bool &m_ocupado;
    bool m_tomado;
};

// The mail page is usable again however the connection ends.
class PaginaDesactivada
{
public:
    explicit PaginaDesactivada(QWidget *page)
        : m_page(page)
    {
        m_page->setEnabled(false);
    }
    ~PaginaDesactivada() { m_page->setEnabled(true); }
    PaginaDesactivada(const PaginaDesactivada &) = delete;
    PaginaDesactivada &operator=(const PaginaDesactivada &) = delete;

private:
    QWidget *m_page;
};
} // namespace

int TForm1::resumencorreo(int row, bool quiet)
{
    Label4->setText(QStringLiteral("Intentando conectar"));
    if (POP->connected())
        POP->disconnect();

    const QString descripcion = stringgrid3->cell(1, row);
    struct Falta
    {
        int column;
        const char *texto;
    };
    const Falta faltas[4] = {{1, "Te falta la descripcion de la cuenta"},
                             {2, "Te falta el nombre de la cuenta POP"},
                             {3, "Te falta el ID usuario"},
                             {4, "Te falta la contraseña"}};
    for (const Falta &f : faltas) {
        if (recorta(stringgrid3->cell(f.column, row)).isEmpty()) {
            Hablar(QString::fromUtf8(f.texto), QString());
            return 0;
        }
    }
    if (!quiet)
        Hablar(QStringLiteral("Mirando cuenta ") + descripcion, QString());

    const QString password = stringgrid3->cell(4, row);
    if (mail::PasswordProtector::isProtected(password))
        throw platform::Error(QString::fromUtf8("La contraseña de la cuenta \"%1\" no se pudo recuperar al arrancar: "
                                                "escríbela de nuevo y pulsa \"Guarda\".")
                                  .arg(descripcion));
    POP->setHost(stringgrid3->cell(2, row));
    POP->setUsername(stringgrid3->cell(3, row));
    POP->setPassword(password);
    if (!quiet) {
        pensar(QStringLiteral("Buscando Servidor."));
        anima(QStringLiteral("Search"));
    }

    int n = 0;
    {
        const PaginaDesactivada pagina(pages[3]);
        POP->connectAndLogin();
        n = POP->count();
        if (n > 0) {
            Label3->setText(QString::fromUtf8("Nº Mensajes: ") + QString::number(n));
            if (!quiet)
                Hablar(n == 1 ? QStringLiteral("Tienes un mensaje") : QStringLiteral("Tienes %1 mensajes").arg(n),
                       QString());
            if (!quiet)
                cargacabeceras(n, row);
        } else if (!quiet) {
            Hablar(QStringLiteral("No tienes mensajes"), QString());
        }
    }
    POP->disconnect();
    if (!quiet)
        pensar(QStringLiteral("Desconectando"));
    return n;
}

void TForm1::cargacabeceras(int n, int row)
{
    // The lines go in by batches, with one round of window messages after each: a repaint of
    // the list per line would cost far more than fetching the line. A batch is decoded on other
    // threads while the next one comes from the server, and listed when that one has come.
    const QIcon sobre = trayImage(1);
    Label3->setText(QStringLiteral("Mensaje %1 of %2").arg(1).arg(n));
    QCoreApplication::processEvents();
    struct Lote
    {
        int first = 0;
        QList<qint64> sizes;
        std::future<QList<mail::MailMessage>> msgs;
    };
    std::optional<Lote> pendiente;
    auto lista = [&](bool eventos) {
        Lote lote = std::move(*pendiente);
        pendiente.reset();
        const QList<mail::MailMessage> msgs = lote.msgs.get();
        QList<QTreeWidgetItem *> items;
        items.reserve(msgs.size());
        QDate dia;
        QString fecha;
        for (int i = 0; i < msgs.size(); ++i) {
            const mail::MailMessage &msg = msgs.at(i);
            auto *item = new QTreeWidgetItem;
            item->setIcon(0, sobre);
            item->setText(0, msg.subject);
            item->setText(1, msg.from);
            // A mailbox's messages come mostly by days: the date text is made once per day.
            if (msg.date.isValid() && msg.date.date() != dia) {
                dia = msg.date.date();
                fecha = platform::dateToStr(dia);
            }
            item->setText(2, msg.date.isValid() ? fecha : QString());
            item->setText(3, QString::number(lote.sizes.at(i)));
            item->setText(4, QStringLiteral("n/a"));
            item->setText(5, QString::number(row));
            item->setText(6, QString::number(lote.first + i));
            items.append(item);
        }
        lvHeaders->addTopLevelItems(items);
        Label3->setText(QStringLiteral("Mensaje %1 of %2").arg(lote.first + msgs.size() - 1).arg(n));
        if (eventos)
            QCoreApplication::processEvents();
    };
    try {
        POP->headers(1, n, [&](int first, const QList<mail::Pop3Client::Listed> &listed) {
            QList<QByteArray> raws;
            QList<qint64> sizes;
            raws.reserve(listed.size());
            sizes.reserve(listed.size());
            for (const mail::Pop3Client::Listed &l : listed) {
                raws.append(l.header);
                sizes.append(l.size);
            }
            auto msgs = std::async(std::launch::async, [raws = std::move(raws)] { return mail::parseHeaders(raws); });
            if (pendiente)
                lista(true);
            pendiente = Lote{first, std::move(sizes), std::move(msgs)};
        });
    } catch (...) {
        // What came in whole before the failure is listed, as it would have been at once.
        if (pendiente)
            lista(false);
        throw;
    }
    if (pendiente)
        lista(true);
}

void TForm1::Button8Click()
{
    const UsoCorreo uso(m_correoOcupado);
    if (!uso.tomado())
        return;
    lvHeaders->clear();
    for (int r = 1; r < stringgrid3->rowTotal() && !stringgrid3->cell(1, r).isEmpty(); ++r)
        resumencorreo(r, false);
}

void TForm1::StringGrid3DblClick()
{
    const UsoCorreo uso(m_correoOcupado);
    if (!uso.tomado())
        return;
    if (cuentaactual > 0 && cuentaactual < stringgrid3->rowTotal() && !stringgrid3->cell(1, cuentaactual).isEmpty())
        resumencorreo(cuentaactual, false);
}

bool TForm1::miracorreo()
{
    const UsoCorreo uso(m_correoOcupado);
    if (!uso.tomado())
        return false;
    lvHeaders->clear();
    bool hay = false;
    for (int r = 1; r < stringgrid3->rowTotal() && !stringgrid3->cell(1, r).isEmpty(); ++r) {
        const int n = resumencorreo(r, true);
        if (n > 0) {
            Hablar(QStringLiteral("Lamento interrumpirte pero tienes %1 mensajes, \n\r de la cuenta ").arg(n)
                       + stringgrid3->cell(1, r),
                   QString());
            hay = true;
        }
    }
    return hay;
}

void TForm1::Timer2Timer()
{
    Timer2->setEnabled(false);
    if (miracorreo())
        setTrayImageIndex(1);
    if (CheckBox9->isChecked())
        Timer2->setEnabled(true);
}

bool TForm1::estoyconectado()
{
    return true;
}

void TForm1::Button7Click()
{
    Hablar(QString::fromUtf8("Estás conectado"), QString());
}

// --- reading a message aloud --------------------------------------------------------------------

void TForm1::lvHeadersDblClick()
{
    const QList<QTreeWidgetItem *> elegidas = lvHeaders->selectedItems();
    if (elegidas.isEmpty())
        return;
    const UsoCorreo uso(m_correoOcupado);
    if (!uso.tomado())
        return;
    // Everything is taken from the line before anything waits: the list may change meanwhile.
    const QTreeWidgetItem *linea = elegidas.first();
    const QString asunto = linea->text(0);
    const QString desde = linea->text(1);
    const int fila = linea->text(5).toInt();
    const int cont = linea->text(6).toInt();

    const bool filaValida = fila > 0 && fila < stringgrid3->rowTotal();
    // A password still in its stored form could not be recovered: it is no password to send.
    if (filaValida && mail::PasswordProtector::isProtected(stringgrid3->cell(4, fila)))
        throw platform::Error(QString::fromUtf8("La contraseña de la cuenta \"%1\" no se pudo recuperar al arrancar: "
                                                "escríbela de nuevo y pulsa \"Guarda\".")
                                  .arg(stringgrid3->cell(1, fila)));
    Hablar(QString::fromUtf8("Intentaré leer el mensaje,"), QString());
    POP->setHost(filaValida ? stringgrid3->cell(2, fila) : QString());
    POP->setUsername(filaValida ? stringgrid3->cell(3, fila) : QString());
    POP->setPassword(filaValida ? stringgrid3->cell(4, fila) : QString());
    Hablar(QStringLiteral("Mensaje de : ") + desde + QStringLiteral(", Asunto:") + asunto + QStringLiteral("."),
           QStringLiteral("@"));
    if (POP->connected())
        POP->disconnect();
    anima(QStringLiteral("Read"));
    POP->connectAndLogin();
    QCoreApplication::processEvents();
    const std::optional<QByteArray> crudo = POP->retrieve(cont);
    const mail::MailMessage msg = crudo ? mail::parseMessage(*crudo) : mail::MailMessage{};

    Memo1->clear();
    if (!msg.hasParts) {
        eb1->LoadFromStrings(msg.body);
    } else {
        QStringList lineas;
        bool mostrado = false;
        for (const mail::MessagePart &parte : msg.parts) {
            if (parte.isText) {
                lineas += parte.lines;
                Memo1->setPlainText(lineas.join(QLatin1Char('\n')));
            }
            if (!Memo1->toPlainText().isEmpty()) {
                eb1->LoadFromStrings(lineas);
                mostrado = true;
            }
        }
        // Attachments only: the page must not go on showing the message read before.
        if (!mostrado)
            eb1->LoadFromStrings({});
    }
    PageControl1->setCurrentIndex(9);
    POP->disconnect();
}

void TForm1::eb1DocumentComplete()
{
    eb1->bodyText([this](const QString &texto) {
        if (!texto.isEmpty())
            platform::ErrorReport::guard([&] { HablarTexto(texto); });
    });
}

