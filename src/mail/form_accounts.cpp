// The mail accounts: their grid and editor on the "Correo" page and their file.
#include "app/mainwindow.h"

#include "app/formwidgets.h"
#include "app/trayimages.h"
#include "mail/accountsfile.h"
#include "mail/pop3client.h"
#include "mail/protection.h"
#include "platform/browser/embeddedwb.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/grid.h"
#include "platform/textfile.h"
#include "platform/ui.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <climits>

namespace {
const QString kFicheroCuentas = QStringLiteral("cuentas.cfg");

// The top row of the grid's selection: the buttons act on it. Never the title row.
int filaSuperior(const platform::StringGrid *grid)
{
    // INT_MAX marks "no range seen". A selection of rows 3 to 5 gives 3.
    int top = INT_MAX;
    for (const QTableWidgetSelectionRange &range : grid->selectedRanges())
        top = std::min(top, range.topRow());
    if (top == INT_MAX)
        top = grid->currentRow();
    // With nothing selected and no current cell, currentRow() is -1 and the result is 1. That row
    // need not exist, so callers first check that the grid has more than its title row.
    return std::max(top, 1);
}
} // namespace

void TForm1::buildMailControls()
{
    QWidget *correo = pages[3];

    // The grid is also the store for the accounts: FormCreate hides columns 2 to 4, but their
    // cells still hold server, user and password for the check and the save.
    const int anchos[5] = {20, 138, 64, 64, 64};
    for (int c = 0; c < 5; ++c)
        stringgrid3->setColumnWidth(c, anchos[c]);
    stringgrid3->setDefaultRowHeight(15);
    stringgrid3->setRowTotal(5);
    stringgrid3->setSelectionMode(QAbstractItemView::ContiguousSelection);
    stringgrid3->setToolTip(QStringLiteral("Doble click: mira el correo de la cuenta seleccionada"));
    connect(stringgrid3, &platform::StringGrid::cellChosen, this, [this](int column, int row) {
        platform::ErrorReport::guard([=, this] { StringGrid3SelectCell(column, row); });
    });
    // Moving with the keyboard must load the row as well. The test drops the title row and the -1
    // that Qt reports when no cell is current any more.
    connect(stringgrid3, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        if (row > 0)
            platform::ErrorReport::guard([=, this] { StringGrid3SelectCell(column, row); });
    });
    connect(stringgrid3, &QTableWidget::cellDoubleClicked, this,
            [this] { platform::ErrorReport::guard([this] { StringGrid3DblClick(); }); });
    m_dblClicks.insert(stringgrid3->objectName(), [this] { StringGrid3DblClick(); });

    auto *marco = new QGroupBox(QStringLiteral("Configuración del Correo e-mail"), correo);
    marco->setObjectName(QStringLiteral("GroupBox5"));
    marco->setGeometry(216, 32, 355, 176);
    // Read-only because it shows the row's number from column 0, which the grid assigns and the
    // user does not choose.
    Edit2 = formwidgets::edit(marco, "Edit2", 8, 20, 32);
    Edit2->setReadOnly(true);
    Edit2->setStyleSheet(QStringLiteral("background: lightgrey"));
    formwidgets::label(marco, QStringLiteral("Titulo:"), 48, 22, 60);
    Edit15 = formwidgets::edit(marco, "Edit15", 112, 20, 150);
    formwidgets::label(marco, QStringLiteral("POP3:"), 48, 46, 60);
    Edit3 = formwidgets::edit(marco, "Edit3", 112, 44, 150);
    formwidgets::label(marco, QStringLiteral("Cuenta:"), 48, 70, 60);
    Edit13 = formwidgets::edit(marco, "Edit13", 112, 68, 150);
    formwidgets::label(marco, QStringLiteral("Password:"), 48, 94, 60);
    Edit14 = formwidgets::edit(marco, "Edit14", 112, 92, 150);
    Edit14->setEchoMode(QLineEdit::Password);
    // The style property takes a character code: 42 is the asterisk.
    Edit14->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    Button50 = formwidgets::button(marco, "Button50", QStringLiteral("Guarda"), 272, 18, 75);
    Button51 = formwidgets::button(marco, "Button51", QString::fromUtf8("Añade"), 272, 50, 75);
    Button52 = formwidgets::button(marco, "Button52", QStringLiteral("&Borra"), 272, 82, 75);

    Button8 = formwidgets::button(correo, "Button8", QStringLiteral("Mirar si hay correo de todas las cuentas"), 8, 216, 250);
    Label3 = formwidgets::label(correo, QStringLiteral("Nº de Mensajes:"), 268, 220, 150);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label4 = formwidgets::label(correo, QString(), 424, 220, 150);
    Label4->setObjectName(QStringLiteral("Label4"));

    lvHeaders = new QTreeWidget(correo);
    lvHeaders->setObjectName(QStringLiteral("lvHeaders"));
    lvHeaders->setGeometry(0, 248, 575, 200);
    lvHeaders->setRootIsDecorated(false);
    // With equal heights the view need not measure each line, which matters for a mailbox with
    // many messages.
    lvHeaders->setUniformRowHeights(true);
    // Lines stay in the order cargacabeceras adds them, by rising message number.
    lvHeaders->setSortingEnabled(false);
    lvHeaders->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvHeaders->setSelectionMode(QAbstractItemView::SingleSelection);
    lvHeaders->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvHeaders->setMouseTracking(true); // hot tracking
    // The column order is fixed by its users: cargacabeceras fills the columns by index, and
    // lvHeadersDblClick reads "Cuenta" (5, the row in the accounts grid) and "Cont" (6, the
    // message's number on the server) to know what to fetch.
    lvHeaders->setHeaderLabels({QStringLiteral("Asunto"), QStringLiteral("Desde"), QStringLiteral("Fecha"),
                                QStringLiteral("Byte(s)"), QStringLiteral("UIDL"), QStringLiteral("Cuenta"),
                                QStringLiteral("Cont")});
    const int anchosCabecera[5] = {200, 150, 80, 60, 150};
    for (int c = 0; c < 5; ++c)
        lvHeaders->setColumnWidth(c, anchosCabecera[c]);
    // The list's own double click, wherever it lands: on no line it finds none selected.
    lvHeaders->viewport()->setObjectName(QStringLiteral("lvHeadersArea"));
    connect(lvHeaders, &QTreeWidget::itemDoubleClicked, this,
            [this] { platform::ErrorReport::guard([this] { lvHeadersDblClick(); }); });
    m_dblClicks.insert(lvHeaders->objectName(), [this] { lvHeadersDblClick(); });

    Button7 = formwidgets::button(pages[4], "Button7", QStringLiteral("Mirar si estoy conectado a internet"), 8, 276, 240);
    // A message being read fetches nothing from the net, so opening it tells no sender so; it
    // runs none of its scripts and stays on the page until the next message.
    eb1->setPageMaker(platform::browser::EmbeddedWB::messagePage());
    eb1->setDownloadImages(false);
    eb1->setRunScripts(false);
    // Loading a message is what gets it read aloud: once the page is complete, its body text goes
    // to the character. A page without text says nothing.
    connect(eb1, &platform::browser::EmbeddedWB::DocumentComplete, this,
            [this] { platform::ErrorReport::guard([this] { eb1DocumentComplete(); }); });

    // One client serves both the account checks and the reading of a message, so those handlers
    // take m_correoOcupado through UsoCorreo before they touch it.
    POP = new mail::Pop3Client(this);
    POP->setObjectName(QStringLiteral("POP"));

    bindClick(Button50, [this] { Button50Click(); });
    bindClick(Button51, [this] { Button51Click(); });
    bindClick(Button52, [this] { Button52Click(); });
    bindClick(Button8, [this] { Button8Click(); });
    bindClick(Button7, [this] { Button7Click(); });
}

namespace {
// "\"A\"", "\"A\" y \"B\"", "\"A\", \"B\" y \"C\"".
QString enumeracion(const QStringList &nombres)
{
    QStringList citados;
    for (const QString &n : nombres)
        citados << QLatin1Char('"') + n + QLatin1Char('"');
    // One name comes back quoted and alone, and an empty list gives an empty string.
    if (citados.size() < 2)
        return citados.join(QString());
    // Taking the last name off first leaves the commas to the others: for A, B and C the join
    // gives "A", "B" and the ending adds y "C".
    const QString ultimo = citados.takeLast();
    return citados.join(QStringLiteral(", ")) + QStringLiteral(" y ") + ultimo;
}
} // namespace

// Fills the grid from the accounts file and then names the accounts whose password could not be
// recovered. Such a password does not stop the load. A missing file is no error: the grid stays as
// it is and a later save may create the file.
void TForm1::cargacuentas()
{
    mail::PasswordProtector proteccion;
    const QString ruta = platform::programFile(kFicheroCuentas);
    const mail::AccountsFile fichero(ruta, proteccion);
    QList<mail::TCuenta> cuentas;
    QStringList ilegibles;
    if (!fichero.load(cuentas, &ilegibles)) {
        // The grid holds none of the accounts the file keeps: saving it would wipe them.
        if (platform::fileExists(ruta)) {
            // From here on salvacuentas does nothing, so the unread file stays untouched.
            m_cuentasSinLeer = true;
            platform::Ui::current().showMessage(
                QString::fromUtf8("El fichero de cuentas %1 no se ha podido leer; para no perder las cuentas que "
                                  "guarda, no se escribirá hasta el próximo arranque.")
                    .arg(ruta));
        }
        return;
    }
    // Filling the rows must not fire the selection handlers, which would change cuentaactual and
    // the edit boxes.
    const QSignalBlocker quieto(stringgrid3);
    // Drops the rows of an earlier load and keeps the title row.
    stringgrid3->setRowCount(1);
    stringgrid3->setRowTotal(2);
    int r = 1;
    for (const mail::TCuenta &c : cuentas) {
        // The total starts at 2 and grows by one per account, so a blank row is left at the end:
        // three accounts give a total of 5, with rows 1 to 3 filled and row 4 free for a new one.
        stringgrid3->setRowTotal(stringgrid3->rowTotal() + 1);
        stringgrid3->setCell(0, r, QString::number(r));
        stringgrid3->setCell(1, r, c.Descripcion);
        stringgrid3->setCell(2, r, c.CuentaPOP);
        stringgrid3->setCell(3, r, c.IDUsuario);
        // An unrecovered password is put here in its stored form. The check and the reader
        // recognise that form and refuse to send it, and the save writes it back unchanged.
        stringgrid3->setCell(4, r, c.Password);
        ++r;
    }
    if (ilegibles.size() == 1)
        platform::Ui::current().showMessage(
            QString::fromUtf8("La contraseña guardada de la cuenta %1 no se puede recuperar con la clave de este "
                              "usuario: escríbela de nuevo y pulsa \"Guarda\".")
                .arg(enumeracion(ilegibles)));
    else if (ilegibles.size() > 1)
        platform::Ui::current().showMessage(
            QString::fromUtf8("Las contraseñas guardadas de las cuentas %1 no se pueden recuperar con la clave de este "
                              "usuario: escríbelas de nuevo y pulsa \"Guarda\".")
                .arg(enumeracion(ilegibles)));
}

// Saves what the grid holds, not what the edit boxes show: text not yet passed on with "Guarda" is
// left out. A failed write throws to the caller.
void TForm1::salvacuentas()
{
    if (m_cuentasSinLeer)
        return;
    QList<mail::TCuenta> cuentas;
    for (int r = 1; r < stringgrid3->rowTotal() && r <= mail::kMaxCuentas; ++r) {
        // The first empty description ends the list, as it does in the check of all accounts: with
        // rows 1 and 2 filled, 3 blank and 4 filled, two accounts are written.
        if (stringgrid3->cell(1, r).isEmpty())
            break;
        cuentas.append({stringgrid3->cell(1, r), stringgrid3->cell(2, r), stringgrid3->cell(3, r), stringgrid3->cell(4, r)});
    }
    mail::PasswordProtector proteccion;
    // The passwords are protected in a copy, so those in the grid stay usable for the next check.
    mail::AccountsFile(platform::programFile(kFicheroCuentas), proteccion).save(cuentas);
}

// Makes the row the current account, which a double click then checks, and copies it into the edit
// boxes, replacing any text there that was not stored. The column does not matter, since a whole
// row is edited at once.
void TForm1::StringGrid3SelectCell(int column, int row)
{
    Q_UNUSED(column);
    cuentaactual = row;
    Edit2->setText(stringgrid3->cell(0, row));
    Edit15->setText(stringgrid3->cell(1, row));
    Edit3->setText(stringgrid3->cell(2, row));
    Edit13->setText(stringgrid3->cell(3, row));
    Edit14->setText(stringgrid3->cell(4, row));
}

// Copies the edit boxes into the top selected row. Just the grid changes here; the file follows
// when salvacuentas runs.
void TForm1::Button50Click()
{
    // With the title row alone, filaSuperior would still answer 1, a row that is not there.
    if (stringgrid3->rowTotal() < 2)
        return;
    const int r = filaSuperior(stringgrid3);
    stringgrid3->setCell(0, r, Edit2->text());
    stringgrid3->setCell(1, r, Edit15->text());
    stringgrid3->setCell(2, r, Edit3->text());
    stringgrid3->setCell(3, r, Edit13->text());
    stringgrid3->setCell(4, r, Edit14->text());
}

// Adds a blank row at the end for the user to fill in and store with "Guarda".
void TForm1::Button51Click()
{
    const QSignalBlocker quieto(stringgrid3);
    stringgrid3->setRowTotal(stringgrid3->rowTotal() + 1);
    // Numbering every row again closes the gaps that deletions leave: after row 2 of three is
    // removed the numbers read 1 and 3, and the next addition makes them 1, 2, 3.
    for (int r = 1; r < stringgrid3->rowTotal(); ++r)
        stringgrid3->setCell(0, r, QString::number(r));
}

// Removes one row even when several are selected: with rows 2 to 4 marked, row 2 goes and the rest
// move up. The numbers in column 0 are not renewed here.
void TForm1::Button52Click()
{
    if (stringgrid3->rowTotal() < 2)
        return;
    const QSignalBlocker quieto(stringgrid3); // the edit boxes keep what they show
    stringgrid3->removeRow(filaSuperior(stringgrid3));
}
