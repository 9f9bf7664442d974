// The page that shows a mail message: nothing the message names is fetched, nothing takes the
// page elsewhere, no script runs, and the message's text still reads.
#include "platform/browser/embeddedwb.h"
#include "platform/browser/messagepage.h"
#include "support/httpserver.h"

#include <gtest/gtest.h>

#include <memory>

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

using platform::browser::EmbeddedWB;
using platform::browser::MessagePage;
using testsupport::HttpServer;

namespace {
constexpr int kWaitMs = 30000;

// A message that, opened in an ordinary page, tells the server at `base` that it was read in
// every way a mail message can: styles, fonts, frames, media, pictures, hints, a refresh.
QStringList espia(const QString &base, const QString &otro)
{
    const QString b = base;
    return {
        QStringLiteral("<html><head>"),
        QStringLiteral("<link rel=preconnect href=\"%1/\"><link rel=dns-prefetch href=\"%1/\">").arg(otro),
        QStringLiteral("<link rel=stylesheet href=\"%1/estilo.css\">").arg(b),
        QStringLiteral("<style>@import url(\"%1/importado.css\"); body { background: url(\"%1/fondo.png\") }"
                       "@font-face { font-family: F; src: url(\"%1/letra.woff\") } p { font-family: F }</style>")
            .arg(b),
        QStringLiteral("<link rel=prefetch href=\"%1/prefetch\"><link rel=preload as=style href=\"%1/preload.css\">").arg(b),
        QStringLiteral("<meta http-equiv=\"refresh\" content=\"0; url=%1/remota\">").arg(b),
        QStringLiteral("</head><body><p id=t>Texto del mensaje</p>"),
        QStringLiteral("<iframe src=\"%1/marco\"></iframe><img src=\"%1/foto.png\">").arg(b),
        QStringLiteral("<video src=\"%1/video.mp4\" autoplay></video><audio src=\"%1/sonido.ogg\" autoplay></audio>").arg(b),
        QStringLiteral("<object data=\"%1/objeto\"></object><embed src=\"%1/embebido\">").arg(b),
        QStringLiteral("<script src=\"%1/script.js\"></script>").arg(b),
        QStringLiteral("<script>document.getElementById('t').textContent='con script'</script>"),
        QStringLiteral("</body></html>"),
    };
}

HttpServer::Answer pagina(const QByteArray &target)
{
    if (target == "/remota")
        return {200, "<html><body><p>Pagina remota</p></body></html>"};
    return {200, "<html><body>x</body></html>"};
}

bool completa(QSignalSpy &spy, int count)
{
    while (spy.count() < count)
        if (!spy.wait(kWaitMs))
            return false;
    return EmbeddedWB::waitIdle(kWaitMs);
}
} // namespace

TEST(MessagePage, TheMessageFetchesNothingAndStaysWhereItIs)
{
    HttpServer server(pagina);
    ASSERT_TRUE(server.listening());
    // A hint to connect early would open a connection without asking for anything.
    QTcpServer otro;
    ASSERT_TRUE(otro.listen(QHostAddress::LocalHost));
    int conexiones = 0;
    QObject::connect(&otro, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *s = otro.nextPendingConnection()) {
            ++conexiones;
            s->deleteLater();
        }
    });
    const QString otroUrl = QStringLiteral("http://127.0.0.1:%1").arg(otro.serverPort());

    // An ordinary page shows that the message would reach the server, refresh included.
    {
        EmbeddedWB abierta;
        QSignalSpy llegada(&server, &HttpServer::requested);
        abierta.LoadFromStrings(espia(server.address(), otroUrl));
        while (!server.targets().contains("/remota"))
            ASSERT_TRUE(llegada.wait(kWaitMs)) << "the ordinary page never went to the remote page";
        EXPECT_TRUE(server.targets().contains("/estilo.css"));
    }
    server.clearTargets();

    EmbeddedWB wb;
    std::unique_ptr<QSignalSpy> refused;
    wb.setPageMaker([&](QObject *parent) {
        auto *page = new MessagePage(parent);
        refused = std::make_unique<QSignalSpy>(page, &MessagePage::refused);
        return page;
    });
    wb.setRunScripts(false);
    wb.setDownloadImages(false);
    QSignalSpy spy(&wb, &EmbeddedWB::DocumentComplete);
    conexiones = 0;
    wb.LoadFromStrings(espia(server.address(), otroUrl));
    ASSERT_TRUE(completa(spy, 2)); // the blank page, then the message
    EXPECT_EQ(wb.bodyTextWait().trimmed(), QStringLiteral("Texto del mensaje")) << "no script ran; the text reads";
    // The refresh was tried, and refused.
    ASSERT_TRUE(refused);
    while (refused->isEmpty())
        ASSERT_TRUE(refused->wait(kWaitMs)) << "the refresh never came";
    EXPECT_EQ(refused->at(0).at(0).toUrl().path(), QStringLiteral("/remota"));
    EXPECT_EQ(wb.bodyTextWait().trimmed(), QStringLiteral("Texto del mensaje")) << "the message stays";
    // A second message after it: whatever the first one could have started has had its turn.
    wb.LoadFromStrings({QStringLiteral("<p>Otro mensaje</p>")});
    ASSERT_TRUE(completa(spy, 3));
    EXPECT_EQ(wb.bodyTextWait(), QStringLiteral("Otro mensaje"));
    EXPECT_EQ(server.targets(), QList<QByteArray>()) << "the server heard nothing";
    EXPECT_EQ(spy.count(), 3) << "no other document was completed";
    EXPECT_EQ(conexiones, 0) << "no connection was opened";
}
