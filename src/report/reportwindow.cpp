/*
 * Builds the report window and carries the task list into it. reporttareas has the producer fill
 * the template; the producer calls back into PageProducer1HTMLTag, which reads the main window's
 * grid at that moment, and the result passes through the hidden memo to the browser. The page only
 * refers to the calendar picture by path, so that file must be written before reporttareas runs.
 */
#include "report/reportwindow.h"

#include "app/mainwindow.h"
#include "platform/browser/embeddedwb.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/grid.h"
#include "report/reportpage.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

// Null while no report window exists, so callers test it before use.
TReport *Report = nullptr;

namespace {
constexpr int kDesignWidth = 533;
constexpr int kDesignHeight = 375;
const QString kCalendario = QStringLiteral("calend.bmp");
} // namespace

TReport::TReport(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    Report = this;
    setObjectName(QStringLiteral("Report"));
    setWindowTitle(QStringLiteral("Report"));
    resize(kDesignWidth, kDesignHeight);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(25);
    layout->addWidget(Panel1);
    Button2 = new QPushButton(QStringLiteral("&Imprimir"), Panel1);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(0, 0, 75, 25);
    Button3 = new QPushButton(QStringLiteral("&Leer"), Panel1);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setGeometry(80, 0, 75, 25);
    Memo1 = new QPlainTextEdit(Panel1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->hide();
    RWB1 = new platform::browser::EmbeddedWB(this);
    RWB1->setObjectName(QStringLiteral("RWB1"));
    layout->addWidget(RWB1, 1);

    PageProducer1.setTemplate(report::plantillaInforme());
    // The handler captures `this`; the producer is a member, so it does not outlive the window.
    PageProducer1.setTagHandler([this](const QString &tag, QString &replaceText) { PageProducer1HTMLTag(tag, replaceText); });
    connect(Button2, &QPushButton::clicked, this, [this] { platform::ErrorReport::guard([this] { Button2Click(); }); });
    connect(Button3, &QPushButton::clicked, this, [this] { platform::ErrorReport::guard([this] { Button3Click(); }); });
}

TReport::~TReport()
{
    // Clears the pointer only if it still names this window; one made later has taken it over.
    if (Report == this)
        Report = nullptr;
}

void TReport::reporttareas()
{
    Memo1->clear();
    const QString content = PageProducer1.Content();
    QString lines = content;
    // The memo's text is split at LF alone below, so the producer's CR LF ends are reduced first.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Memo1->setPlainText(lines);
    // Local pictures of the page (the calendar) are looked for in the program folder.
    RWB1->LoadFromStrings(Memo1->toPlainText().split(QLatin1Char('\n')),
                          QUrl::fromLocalFile(platform::programFolder() + QLatin1Char('/')));
    show();
}

void TReport::PageProducer1HTMLTag(const QString &tag, QString &replaceText)
{
    // Without a main window the row count is 0, so no row is built and the lambda never touches
    // the null grid.
    const platform::StringGrid *grid = Form1 ? Form1->Stringgrid2 : nullptr;
    replaceText = report::etiquetaInforme(tag, platform::programFile(kCalendario), grid ? grid->rowTotal() : 0,
                                          [grid](int column, int row) { return grid->cell(column, row); });
}

void TReport::Button2Click()
{
    RWB1->printPreview();
}

void TReport::Button3Click()
{
    // Replaces the page source that reporttareas left in the memo. The text comes through a
    // callback, so code after this call must not count on the memo being filled already.
    RWB1->bodyText([this](const QString &text) { Memo1->setPlainText(text); });
}
