/*
 * Drives EmbeddedWB against a small local server, or with lines handed to it directly, and checks
 * its events, history, clipboard, options and printing; IEAddress is tested on its own at the end.
 * A page test creates a spy on DocumentComplete, starts a load and waits in completa, whose count
 * is the total since the spy was made, so the numbers climb through a test. Work is counted for
 * all browsers together, through static functions of EmbeddedWB. The server keeps the list of
 * paths it was asked for, which shows what a page really fetched.
 */
#include "platform/browser/embeddedwb.h"
#include "platform/browser/ieaddress.h"
#include "platform/errors.h"
#include "support/httpserver.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>

using platform::browser::EmbeddedWB;
using platform::browser::IEAddress;
using testsupport::HttpServer;

namespace {

// Limit for a single wait, 30 seconds. A loop that waits again starts a new allowance.
constexpr int kWaitMs = 30000;

QByteArray pagina(const QByteArray &body)
{
    return "<html><head><title>t</title></head><body>" + body + "</body></html>";
}

// A site of a few pages; /img.bmp is a tiny picture.
HttpServer::Answer sitio(const QByteArray &target)
{
    if (target == "/hola")
        return {200, pagina("<p>Hola <b>mundo</b></p>")};
    if (target == "/conimagen")
        return {200, pagina("<p>foto</p><img src=\"/img.bmp\">")};
    if (target == "/img.bmp") {
        QByteArray bmp("BM");
        return {200, QByteArray::fromBase64("Qk06AAAAAAAAADYAAAAoAAAAAQAAAAEAAAABABgAAAAAAAQAAAAAAAAAAAAAAAAAAAAAAAAA/wAAAA=="),
                "image/bmp"};
    }
    // The script rewrites the paragraph, so the body text alone tells whether scripts ran: "con
    // script" if they did, "sin script" if not.
    if (target == "/conscript")
        return {200, pagina("<p id=p>sin script</p><script>document.getElementById('p').textContent='con script'</script>")};
    if (target == "/ventana")
        return {200, pagina("<p>primera</p><script>window.open('/segunda')</script>")};
    if (target == "/segunda")
        return {200, pagina("<p>segunda</p>")};
    if (target == "/marcos")
        return {200, pagina("<p>arriba</p><iframe src=\"/segunda\"></iframe>")};
    // Any path with this prefix is left without an answer, which keeps a load running until the
    // test ends it. The number a test appends lets it tell one request from another.
    if (target.startsWith("/lento")) {
        HttpServer::Answer held;
        held.hold = true;
        return held;
    }
    // The 404 has an empty body, so whatever text appears for it comes from the engine.
    return {404, {}};
}

// Waits for the browser's next completed document.
bool completa(EmbeddedWB &wb, QSignalSpy &spy, int count = 1)
{
    // Completions already recorded count too, so the spy must exist before the load starts, and a
    // caller passes 2 for the second document, not 1.
    while (spy.count() < count)
        if (!spy.wait(kWaitMs))
            return false;
    // The signal alone is not enough: other work may still be pending, such as the load of a
    // window that opens in this same browser.
    return EmbeddedWB::waitIdle(kWaitMs) && wb.ReadyState() == platform::browser::READYSTATE_COMPLETE;
}

TEST(EmbeddedWB, NavigateRaisesTheDownloadEventsAndGivesTheBodyText)
{
    HttpServer server(sitio);
    ASSERT_TRUE(server.listening());
    EmbeddedWB wb;
    QStringList events;
    QObject::connect(&wb, &EmbeddedWB::DownloadBegin, [&] { events << "begin"; });
    QObject::connect(&wb, &EmbeddedWB::ProgressChange, [&](int p, int max) {
        // The number of progress reports varies from load to load, so a run of them is recorded as
        // one entry and the order of events can be compared exactly.
        if (events.isEmpty() || !events.last().startsWith("progress"))
            events << "progress";
        EXPECT_EQ(max, 100);
        EXPECT_GE(p, 0);
        EXPECT_LE(p, 100);
    });
    QObject::connect(&wb, &EmbeddedWB::DownloadComplete, [&] { events << "downloaded"; });
    QObject::connect(&wb, &EmbeddedWB::DocumentComplete, [&](const QUrl &url) { events << "complete " + url.path(); });
    QSignalSpy spy(&wb, &EmbeddedWB::DocumentComplete);

    EXPECT_EQ(wb.ReadyState(), platform::browser::READYSTATE_UNINITIALIZED);
    wb.Navigate(server.address() + "/hola");
    EXPECT_EQ(EmbeddedWB::pendingWork(), 1); // counted from the call on
    ASSERT_TRUE(completa(wb, spy));
    EXPECT_EQ(events, QStringList({"begin", "progress", "downloaded", "complete /hola"}));
    EXPECT_EQ(wb.bodyTextWait(), QStringLiteral("Hola mundo"));
    EXPECT_EQ(wb.LocationURL().path(), QStringLiteral("/hola"));
    EXPECT_EQ(EmbeddedWB::pendingWork(), 0);
    EXPECT_TRUE(server.targets().contains("/hola"));

    // A page that is not there is whatever the engine shows in its place, and still completes.
    wb.Navigate(server.address() + "/no-existe");
    ASSERT_TRUE(completa(wb, spy, 2));
    // Unlike the 404 above, this address is expected to give no HTTP answer at all, and the load
    // must still complete.
    wb.Navigate(QStringLiteral("http://127.0.0.1:1/"));
    ASSERT_TRUE(completa(wb, spy, 3));
}

TEST(EmbeddedWB, LinesLoadAsTheDocumentAfterABlankPage)
{
    EmbeddedWB wb;
    QSignalSpy spy(&wb, &EmbeddedWB::DocumentComplete);
    wb.LoadFromStrings({"<html><body>", "<p>uno</p>", "<p>a &amp; b</p>", "</body></html>"});
    // The blank page has completed before the call returns.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toUrl(), QUrl("about:blank"));
    ASSERT_TRUE(completa(wb, spy, 2));
    // The text is the rendered one: the entity is decoded and the two paragraphs are separated by
    // an empty line.
    EXPECT_EQ(wb.bodyTextWait(), QStringLiteral("uno\n\na & b"));

    // Later loads do not go through a blank page again.
    wb.LoadFromStrings({"<p>dos</p>"});
    ASSERT_TRUE(completa(wb, spy, 3));
    // completa accepts more completions than it was asked for, so the exact count is what rules
    // out a second blank page, which would make it 4.
    EXPECT_EQ(spy.count(), 3);
    EXPECT_EQ(wb.bodyTextWait(), QStringLiteral("dos"));
}

TEST(EmbeddedWB, WithoutADocument)
{
    EmbeddedWB wb;
    // Known contents make an unwanted write to the clipboard visible.
    QGuiApplication::clipboard()->setText(QStringLiteral("antes"));
    bool copied = false;
    wb.CopySelection([&] { copied = true; });
    // Without a document the callback runs before the call returns; there is no wait in between.
    EXPECT_TRUE(copied);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("antes"));
    EXPECT_EQ(wb.bodyTextWait(), QString());
    EXPECT_THROW(wb.GoBack(), platform::Error);
    EXPECT_THROW(wb.GoForward(), platform::Error);
    wb.Refresh();
    wb.Stop();
    wb.Navigate(QString()); // nothing to go to
    EXPECT_EQ(wb.ReadyState(), platform::browser::READYSTATE_UNINITIALIZED);
    EXPECT_EQ(EmbeddedWB::pendingWork(), 0);
}

TEST(EmbeddedWB, BackForwardAndTheirFailures)
{
    HttpServer server(sitio);
    EmbeddedWB wb;
    QSignalSpy spy(&wb, &EmbeddedWB::DocumentComplete);
    wb.Navigate(server.address() + "/hola");
    ASSERT_TRUE(completa(wb, spy, 1));
    // The first page is the only entry in the history, so there is nothing to go back to.
    EXPECT_THROW(wb.GoBack(), platform::Error);
    wb.Navigate(server.address() + "/segunda");
    ASSERT_TRUE(completa(wb, spy, 2));
    wb.GoBack();
    ASSERT_TRUE(completa(wb, spy, 3));
    EXPECT_EQ(wb.bodyTextWait(), QStringLiteral("Hola mundo"));
    wb.GoForward();
    ASSERT_TRUE(completa(wb, spy, 4));
    EXPECT_EQ(wb.bodyTextWait(), QStringLiteral("segunda"));
    // The history is /hola, /segunda and the browser is at its end again, so going forward fails.
    EXPECT_THROW(wb.GoForward(), platform::Error);
    // Reloading the page completes a document like any other load, hence the fifth completion.
    wb.Refresh();
    ASSERT_TRUE(completa(wb, spy, 5));
}

// Waits until the server has been asked for a target.
bool pedido(HttpServer &server, const QByteArray &target)
{
    // A request that came earlier is found in the list; otherwise each signal leads to a new look,
    // since it may have been for another target.
    QSignalSpy requested(&server, &HttpServer::requested);
    while (!server.targets().contains(target))
        if (!requested.wait(kWaitMs))
            return false;
    return true;
}

// Whatever ends a load that is still running (a new address, going back or forward, Stop),
// the browser comes back to complete, with the page that the last of them left; a load that
// was never answered leaves no page in the history.
TEST(EmbeddedWB, EveryWayOfLeavingALoadCompletes)
{
    HttpServer server(sitio);
    EmbeddedWB wb;
    QSignalSpy spy(&wb, &EmbeddedWB::DocumentComplete);
    wb.Navigate(server.address() + "/hola");
    ASSERT_TRUE(completa(wb, spy, 1));
    wb.Navigate(server.address() + "/segunda");
    ASSERT_TRUE(completa(wb, spy, 2));

    struct Case
    {
        const char *name;
        std::function<void()> leave;
        const char *body; // empty: Stop, which completes no document
    };
    // The order matters, as each case starts where the one before ended. From /hola, /segunda the
    // first adds /hola, back gives /segunda, forward gives /hola again and stop stays there. If an
    // unanswered /lento page entered the history, these texts would not match.
    const Case cases[] = {
        {"navigate", [&] { wb.Navigate(server.address() + "/hola"); }, "Hola mundo"},
        {"back", [&] { wb.GoBack(); }, "segunda"},
        {"forward", [&] { wb.GoForward(); }, "Hola mundo"},
        {"stop", [&] { wb.Stop(); }, ""},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QByteArray lento = "/lento" + QByteArray::number(++n);
        wb.Navigate(server.address() + QString::fromLatin1(lento));
        // The load must have reached the server before it is left, or the case would not test a
        // running load.
        ASSERT_TRUE(pedido(server, lento)) << c.name;
        EXPECT_EQ(wb.ReadyState(), platform::browser::READYSTATE_LOADING) << c.name;
        // Taken just before leaving, so the completion waited for below is the one that leaving
        // brings about.
        const int before = int(spy.count());
        c.leave();
        if (*c.body) {
            ASSERT_TRUE(completa(wb, spy, before + 1)) << c.name;
            EXPECT_EQ(wb.bodyTextWait(), QString::fromUtf8(c.body)) << c.name;
        } else {
            // There is no wait here: Stop must have settled the count and the state by the time it
            // returns.
            EXPECT_EQ(EmbeddedWB::pendingWork(), 0) << c.name;
            EXPECT_EQ(wb.ReadyState(), platform::browser::READYSTATE_COMPLETE) << c.name;
        }
    }
}

TEST(EmbeddedWB, AnAddressTooLongForTheEngineIsRefused)
{
    EmbeddedWB wb;
    // The repeated letters alone are 2,097,152 characters, and the start of the address comes on
    // top.
    const QString largo = QStringLiteral("http://127.0.0.1:1/?t=") + QString(2 * 1024 * 1024, QLatin1Char('a'));
    EXPECT_THROW(wb.Navigate(QUrl(largo)), platform::Error);
    // The refusal comes out of Navigate itself and leaves the browser as if it had not been
    // called, with no load counted.
    EXPECT_EQ(wb.ReadyState(), platform::browser::READYSTATE_UNINITIALIZED);
    EXPECT_EQ(EmbeddedWB::pendingWork(), 0);
}

// The engine's own pages speak the assistant's language.
TEST(EmbeddedWB, TheEnginesOwnPagesAreInSpanish)
{
    HttpServer server(sitio);
    EmbeddedWB wb;
    QSignalSpy spy(&wb, &EmbeddedWB::DocumentComplete);
    wb.Navigate(server.address() + "/no-existe");
    ASSERT_TRUE(completa(wb, spy));
    EXPECT_TRUE(wb.bodyTextWait().contains(QStringLiteral("No se puede encontrar esta página"))) << wb.bodyTextWait().toStdString();
}

TEST(EmbeddedWB, CopyTakesTheSelectionOfAFrame)
{
    HttpServer server(sitio);
    EmbeddedWB wb;
    QSignalSpy spy(&wb, &EmbeddedWB::DocumentComplete);
    wb.Navigate(server.address() + "/marcos");
    ASSERT_TRUE(completa(wb, spy));
    QGuiApplication::clipboard()->setText(QStringLiteral("antes"));
    bool selected = false;
    // The 0 aims at the page's frame: the text copied in the end is "segunda", from the frame, and
    // not "arriba", from the page around it.
    wb.selectAll([&] { selected = true; }, 0);
    // Selecting finishes later, through its callback, so the copy has to wait for it or it might
    // find nothing selected.
    ASSERT_TRUE(EmbeddedWB::waitIdle(kWaitMs));
    ASSERT_TRUE(selected);
    bool copied = false;
    wb.CopySelection([&] { copied = true; });
    ASSERT_TRUE(EmbeddedWB::waitIdle(kWaitMs));
    EXPECT_TRUE(copied);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("segunda"));
}

TEST(EmbeddedWB, CopyPutsTheSelectionOnTheClipboard)
{
    EmbeddedWB wb;
    QSignalSpy spy(&wb, &EmbeddedWB::DocumentComplete);
    wb.LoadFromStrings({"<p>texto marcado</p>"});
    // The blank page that comes before the first lines counts as one completion, the lines as the
    // other.
    ASSERT_TRUE(completa(wb, spy, 2));
    QGuiApplication::clipboard()->setText(QStringLiteral("antes"));
    bool copied = false;
    wb.CopySelection([&] { copied = true; });
    ASSERT_TRUE(EmbeddedWB::waitIdle(kWaitMs));
    EXPECT_TRUE(copied);
    // With nothing selected the copy still reports back, but it leaves the clipboard alone.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("antes")); // nothing selected

    bool selected = false;
    wb.selectAll([&] { selected = true; });
    ASSERT_TRUE(EmbeddedWB::waitIdle(kWaitMs));
    ASSERT_TRUE(selected);
    // The callback is optional; without it, waiting until no work is pending is how to know that
    // the copy is done.
    wb.CopySelection();
    ASSERT_TRUE(EmbeddedWB::waitIdle(kWaitMs));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("texto marcado"));
}

TEST(EmbeddedWB, NewWindowsAreRefusedOrOpenHere)
{
    HttpServer server(sitio);
    {
        EmbeddedWB wb;
        int asked = 0;
        // The answer goes back through the reference, so the handler has to run while the signal
        // is being emitted.
        QObject::connect(&wb, &EmbeddedWB::NewWindow2, [&](bool &cancel) {
            ++asked;
            cancel = true;
        });
        QSignalSpy spy(&wb, &EmbeddedWB::DocumentComplete);
        QSignalSpy requested(&server, &HttpServer::requested);
        wb.Navigate(server.address() + "/ventana");
        ASSERT_TRUE(completa(wb, spy));
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(wb.bodyTextWait(), QStringLiteral("primera"));
        // Both blocks share one server and its list of targets, so the refusing browser must come
        // first: the second block does fetch /segunda.
        EXPECT_FALSE(server.targets().contains("/segunda"));
    }
    {
        EmbeddedWB wb;
        QSignalSpy spy(&wb, &EmbeddedWB::DocumentComplete);
        wb.Navigate(server.address() + "/ventana");
        ASSERT_TRUE(completa(wb, spy));
        // With no handler to cancel it, the new window's address loads in the same browser and
        // takes the place of the first page.
        EXPECT_EQ(wb.LocationURL().path(), QStringLiteral("/segunda"));
        EXPECT_EQ(wb.bodyTextWait(), QStringLiteral("segunda"));
    }
}

TEST(EmbeddedWB, DownloadOptions)
{
    HttpServer server(sitio);
    {
        EmbeddedWB wb;
        // Both options are set before the first load, so they already apply to the first page.
        wb.setDownloadImages(false);
        wb.setRunScripts(false);
        QSignalSpy spy(&wb, &EmbeddedWB::DocumentComplete);
        wb.Navigate(server.address() + "/conimagen");
        ASSERT_TRUE(completa(wb, spy));
        wb.Navigate(server.address() + "/conscript");
        ASSERT_TRUE(completa(wb, spy, 2));
        // This must run before the second block, whose browser loads the picture from the same
        // server and so adds it to the list.
        EXPECT_FALSE(server.targets().contains("/img.bmp"));
        EXPECT_EQ(wb.bodyTextWait(), QStringLiteral("sin script")); // the body text is still read
    }
    {
        EmbeddedWB wb;
        QSignalSpy spy(&wb, &EmbeddedWB::DocumentComplete);
        wb.Navigate(server.address() + "/conimagen");
        ASSERT_TRUE(completa(wb, spy));
        wb.Navigate(server.address() + "/conscript");
        ASSERT_TRUE(completa(wb, spy, 2));
        EXPECT_TRUE(server.targets().contains("/img.bmp"));
        EXPECT_EQ(wb.bodyTextWait(), QStringLiteral("con script"));
    }
}

TEST(EmbeddedWB, PrintsTheDocumentAndOpensItsPreview)
{
    EmbeddedWB wb;
    QSignalSpy spy(&wb, &EmbeddedWB::DocumentComplete);
    wb.LoadFromStrings({"<h1>Informe</h1>"});
    ASSERT_TRUE(completa(wb, spy, 2));

    QTemporaryDir dir;
    QPrinter printer;
    // Writing a PDF into a temporary directory needs no real printer and leaves a file to examine.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("informe.pdf"));
    ASSERT_TRUE(wb.printTo(&printer));
    // The file is read right after printTo returns, so printing must have finished by then. A PDF
    // begins with the four characters "%PDF".
    QFile pdf(dir.filePath("informe.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(4) == "%PDF");

    int shown = 0;
    // The shower replaces the modal dialog, which would block the test until somebody closed it.
    // It is set for all browsers, not just this one.
    EmbeddedWB::setPreviewShower([&](EmbeddedWB &browser, QPrintPreviewDialog &dialog) {
        EXPECT_EQ(&browser, &wb);
        EXPECT_NE(dialog.printer(), nullptr);
        ++shown;
    });
    wb.printPreview();
    EXPECT_EQ(shown, 1);
    // The lambda above refers to local variables, so it must be replaced before they go out of
    // scope; this one runs the dialog.
    EmbeddedWB::setPreviewShower([](EmbeddedWB &, QPrintPreviewDialog &dialog) { dialog.exec(); });
}

TEST(IEAddress, EnteredAddressesGoToTheTopOnce)
{
    IEAddress box;
    QSignalSpy selected(&box, &IEAddress::UrlSelected);
    EXPECT_TRUE(box.history().isEmpty());
    EXPECT_EQ(box.Text(), QString());
    box.setText(QStringLiteral("http://uno.es")); // setting the text selects nothing
    EXPECT_EQ(selected.count(), 0);
    box.enterAddress(QStringLiteral("http://uno.es"));
    box.enterAddress(QStringLiteral("http://dos.es"));
    box.enterAddress(QStringLiteral("http://uno.es"));
    // After the three entries the list went from uno, to dos, uno, to uno, dos: an address entered
    // again moves to the top and is not listed twice.
    EXPECT_EQ(box.history(), QStringList({"http://uno.es", "http://dos.es"}));
    // An address already in the list is still announced, so three entries give three signals.
    ASSERT_EQ(selected.count(), 3);
    EXPECT_EQ(selected.at(1).at(0).toString(), QStringLiteral("http://dos.es"));
    EXPECT_EQ(box.Text(), QStringLiteral("http://uno.es"));

    // Typing and pressing Enter, as the user does.
    box.lineEdit()->setText(QStringLiteral("tres.es"));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the results can be checked without running
    // an event loop.
    QCoreApplication::sendEvent(box.lineEdit(), &press);
    ASSERT_EQ(selected.count(), 4);
    EXPECT_EQ(selected.last().at(0).toString(), QStringLiteral("tres.es"));
    EXPECT_EQ(box.history().first(), QStringLiteral("tres.es"));
    EXPECT_EQ(box.Text(), QStringLiteral("tres.es"));
}

} // namespace
