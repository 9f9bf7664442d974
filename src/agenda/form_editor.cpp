// The task editor of the "Recordatorio" page.
#include "app/mainwindow.h"

#include "app/formwidgets.h"
#include "agenda/tasks.h"
#include "platform/ansi.h"
#include "platform/clock.h"
#include "platform/datetime.h"
#include "platform/grid.h"
#include "platform/maskedit.h"
#include "platform/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace {
// Builds the task editor, loads a picked grid row into its fields and writes them back to the task
// table. A pick sets tareaactual and m_tareaElegida; a new task sets m_nuevaAbierta and only
// borrows the slot after the last one. OK checks the target and the time before it changes the
// table, then calls lista, which redraws the list and, unless the agenda is read-only, saves the
// file. Since lista also clears both flags and locks the fields, a store or a deletion ends the
// pick.
const char *const kPeriodos[5] = {"Eventual/Pendiente", "Diaria", "Semanal", "Mensual", "Anual"};
// Runs parallel to kPeriodos: the combo's position picks the letter that is stored, so position 2,
// Semanal, gives S. Stringgrid2SelectCell holds the way back as fixed positions, so a new order
// must be made there too.
const char kLetras[5] = {'E', 'D', 'S', 'M', 'A'};

const QString kEligeTarea = QStringLiteral("Elige primero una tarea de la lista.");

// The time field with no figure in it.
bool horaVacia(const QString &hora)
{
    const QString t = hora.trimmed();
    return t.isEmpty() || t == QLatin1String(":");
}

// A time is the empty mask or a whole hh:mm: anything between would stop the next load's sort.
bool horaCompleta(const QString &hora)
{
    // The pattern wants two figures on each side, so 9:30 is refused and 09:30 passes. 99:99 fits
    // it as well, which is why the text must also convert to a time.
    static const QRegularExpression hhmm(QStringLiteral("^\\d\\d:\\d\\d$"));
    QTime t;
    return horaVacia(hora) || (hhmm.match(hora).hasMatch() && platform::tryStrToTime(hora, t));
}

// The characters of a text that the task file's code page cannot hold, each once.
QString sinSitioEnFichero(const QString &text)
{
    QString fuera;
    // Walks whole code points: taken QChar by QChar, a character outside the basic plane would be
    // split into two halves that mean nothing alone.
    for (const char32_t codigo : text.toUcs4()) {
        const QString c = QString::fromUcs4(&codigo, 1);
        if (platform::fromAnsi(platform::toAnsi(c)) != c && !fuera.contains(c))
            fuera += c;
    }
    return fuera;
}

// The list's position, or -1 when its text was typed over or nothing was ever picked.
int periodoElegido(const QComboBox *combo)
{
    // An editable combo keeps its index while the user types, so the index alone proves no choice;
    // the text shown must still be that item's.
    const int i = combo->currentIndex();
    return (i >= 0 && combo->currentText() == combo->itemText(i)) ? i : -1;
}
} // namespace

void TForm1::buildEditor(QWidget *page)
{
    auto label = [page](const QString &caption, int x, int y, int w) { formwidgets::label(page, caption, x, y, w); };
    label(QStringLiteral("Tarea"), 8, 4, 100);
    Edit4 = new QLineEdit(page);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    Edit4->setGeometry(8, 20, 559, 21);
    label(QStringLiteral("Fecha"), 8, 48, 100);
    DateTimePicker1 = new QDateEdit(page);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("dd/MM/yy"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setGeometry(8, 64, 100, 21);
    DateTimePicker1->setDate(platform::Clock::today());
    label(QStringLiteral("Hora"), 116, 48, 60);
    MaskEdit1 = new platform::MaskEdit(QStringLiteral("00:00;_"), true, page);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    MaskEdit1->setMaxLength(5);
    MaskEdit1->setGeometry(116, 64, 50, 21);
    MaskEdit1->setText(agenda::kSinHora);
    label(QStringLiteral("Periodicidad"), 176, 48, 100);
    ComboBox4 = new QComboBox(page);
    ComboBox4->setObjectName(QStringLiteral("ComboBox4"));
    ComboBox4->setEditable(true);
    ComboBox4->setInsertPolicy(QComboBox::NoInsert);
    for (const char *p : kPeriodos)
        ComboBox4->addItem(QString::fromLatin1(p));
    // Adding the first item makes it current, so the index is taken back after the loop. The text
    // comes last because index -1 empties the edit field. Shown this way it is no pick:
    // periodoElegido gives -1.
    ComboBox4->setCurrentIndex(-1);
    ComboBox4->setEditText(QString::fromLatin1(kPeriodos[0]));
    ComboBox4->setGeometry(176, 64, 150, 22);
    CheckBox1 = new QCheckBox(QStringLiteral("Avisar"), page);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(340, 66, 70, 17);
    CheckBox2 = new QCheckBox(QStringLiteral("Terminada"), page);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox2->setGeometry(420, 66, 90, 17);

    auto button = [page](const char *name, const QString &caption, int x, int y) {
        return formwidgets::button(page, name, caption, x, y, 110);
    };
    Button11 = button("Button11", QStringLiteral("&Nueva Tarea"), 8, 96);
    Button12 = button("Button12", QStringLiteral("&Modificar Tarea"), 124, 96);
    Button17 = button("Button17", QStringLiteral("&Borrar "), 240, 96);
    Button13 = button("Button13", QStringLiteral("&OK"), 356, 96);
    Button25 = button("Button25", QStringLiteral("&Cancel"), 472, 96);
    activar(false);
}

void TForm1::activar(bool on)
{
    Button13->setVisible(on);
    Button25->setVisible(on);
    for (QWidget *w : {static_cast<QWidget *>(Edit4), static_cast<QWidget *>(DateTimePicker1),
                       static_cast<QWidget *>(MaskEdit1), static_cast<QWidget *>(ComboBox4),
                       static_cast<QWidget *>(CheckBox1), static_cast<QWidget *>(CheckBox2)})
        w->setEnabled(on);
}

void TForm1::Stringgrid2SelectCell(int, int row)
{
    // Task rows start at 1; row 0 and below pick nothing.
    if (row <= 0)
        return;
    // Must run before the pick is set: it resets tareaactual and m_tareaElegida when a new task
    // was open.
    dejarNuevaTarea();
    // Column 0 carries the task's place in the table, which differs from the row once a view
    // leaves tasks out. A blank row converts to 0 and counts as no pick.
    tareaactual = Stringgrid2->cell(0, row).toInt();
    m_tareaElegida = tareaactual > 0;
    Edit4->setText(Stringgrid2->cell(1, row));
    const QString fecha = Stringgrid2->cell(2, row);
    if (!fecha.isEmpty())
        DateTimePicker1->setDate(platform::strToDate(fecha));
    MaskEdit1->setText(Stringgrid2->cell(3, row));
    CheckBox1->setChecked(Stringgrid2->cell(4, row) == agenda::kMarca);
    CheckBox2->setChecked(Stringgrid2->cell(5, row) == agenda::kMarca);
    // Position 0 serves E and whatever letter the switch does not name.
    ComboBox4->setCurrentIndex(0);
    switch (agenda::periodicityLetter(Stringgrid2->cell(6, row)).unicode()) {
    case 'A': ComboBox4->setCurrentIndex(4); break;
    case 'D': ComboBox4->setCurrentIndex(1); break;
    case 'M': ComboBox4->setCurrentIndex(3); break;
    case 'S': ComboBox4->setCurrentIndex(2); break;
    default: break;
    }
}

void TForm1::Button11Click()
{
    // Slots run from 1 to kMaxTareas, so a full table has no slot numtareas + 1 to offer.
    if (numtareas >= agenda::kMaxTareas) {
        platform::Ui::current().showMessage(
            QString::fromUtf8("La agenda está llena: caben %1 tareas. Borra alguna antes de crear otra.")
                .arg(agenda::kMaxTareas));
        return;
    }
    activar(true);
    Edit4->clear();
    MaskEdit1->setText(QStringLiteral("    "));
    DateTimePicker1->setDate(platform::Clock::today());
    CheckBox1->setChecked(false);
    CheckBox2->setChecked(false);
    // The next slot is only offered: "&OK" counts it, every other way out leaves it uncounted,
    // so no empty or stale slot ever becomes a task the user did not store.
    tareaactual = numtareas + 1;
    m_tareaElegida = false;
    m_nuevaAbierta = true;
    Edit4->setFocus();
}

void TForm1::dejarNuevaTarea()
{
    // With no new task open this does nothing, so callers may run it first without losing a pick.
    if (!m_nuevaAbierta)
        return;
    m_nuevaAbierta = false;
    activar(false);
    tareaactual = 0;
    m_tareaElegida = false;
}

void TForm1::Button12Click()
{
    // No pick is demanded here; Button13Click refuses the save if there is none.
    dejarNuevaTarea();
    activar(true);
    Edit4->setFocus();
}

void TForm1::Button13Click()
{
    // Should the table be full by now, nueva is false and the next test refuses, because
    // Button11Click cleared m_tareaElegida.
    const bool nueva = m_nuevaAbierta && numtareas < agenda::kMaxTareas;
    if (!nueva && (!m_tareaElegida || tareaactual < 1 || tareaactual > numtareas || tareaactual > agenda::kMaxTareas)) {
        platform::Ui::current().showMessage(kEligeTarea);
        return;
    }
    const QString hora = agenda::sinSaltos(MaskEdit1->maskedText());
    // This refusal comes before the count is raised or a slot written, so the table stays as it
    // was and the fields stay open for correction.
    if (!horaCompleta(hora)) {
        platform::Ui::current().showMessage(
            QString::fromUtf8("La hora \"%1\" no es válida: escríbela entera como hh:mm (por ejemplo 09:30) o déjala vacía.")
                .arg(hora));
        return;
    }
    const QString tarea = agenda::sinSaltos(Edit4->text());
    // Only a warning: the save goes on with the text as typed.
    if (const QString fuera = sinSitioEnFichero(tarea); !fuera.isEmpty()) {
        platform::Ui::current().showMessage(
            QString::fromUtf8("El fichero de tareas no admite los caracteres \"%1\": se guardarán como \"?\".")
                .arg(fuera));
    }
    if (nueva) {
        // The count grows first and names the slot: with 3 tasks it becomes 4, and the task goes
        // to slot 4.
        numtareas = numtareas + 1;
        tareaactual = numtareas;
        // A slot used before still holds a deleted task: none of its texts may come back.
        tabla.tareas[tareaactual] = agenda::Taviso{};
    }
    anima(QStringLiteral("Write"));
    agenda::Taviso &t = tabla.tareas[tareaactual];
    t.Tarea = tarea;
    t.Fecha = platform::dateToStr(DateTimePicker1->date());
    t.Hora = horaVacia(hora) ? agenda::kSinHora : hora;
    t.Avisar = CheckBox1->isChecked() ? agenda::kMarca : QStringLiteral(" ");
    t.Terminada = CheckBox2->isChecked() ? agenda::kMarca : QStringLiteral(" ");
    // A typed-over or never picked period is not stored: the task keeps its letter, or gets E if
    // it has none.
    const int periodo = periodoElegido(ComboBox4);
    if (periodo >= 0)
        t.Periodicidad = QString(QLatin1Char(kLetras[periodo]));
    else if (t.Periodicidad.isEmpty())
        t.Periodicidad = QStringLiteral("E");
    m_nuevaAbierta = false;
    // The slot must be filled before this call, since lista also writes the task file. It leaves
    // the calendars alone, so the marks are redrawn separately.
    lista(platform::Clock::today());
    anima(QStringLiteral("WriteReturn"));
    marcacalendarios();
}

void TForm1::Button25Click()
{
    // This acts on a new task only; closing the edit of a stored one takes the call to activar.
    // The table is untouched either way.
    dejarNuevaTarea();
    activar(false);
}

void TForm1::Button17Click()
{
    // A new task not yet stored is only dropped; no stored task goes with it.
    if (m_nuevaAbierta) {
        dejarNuevaTarea();
        return;
    }
    if (tareaactual <= 0 || numtareas <= 0)
        return;
    if (!m_tareaElegida || tareaactual > numtareas) {
        platform::Ui::current().showMessage(kEligeTarea);
        return;
    }
    // Kept aside because lista overwrites tareaactual.
    const int borrada = tareaactual;
    const int total = numtareas;
    numtareas = numtareas - 1;
    // Moves the later tasks one slot down, lowest first so that none is overwritten before it is
    // copied. Deleting 2 of 4 copies 3 to 2 and 4 to 3; slot 4 keeps its texts but is no longer
    // counted.
    for (int i = borrada + 1; i <= total; ++i)
        tabla.tareas[i - 1] = tabla.tareas[i];
    m_nuevaAbierta = false;
    lista(platform::Clock::today());
    // Replaces the row count that lista left here. m_tareaElegida stays false, so while tasks
    // remain another deletion asks for a new pick.
    tareaactual = borrada;
}
