#pragma once

#include "agenda/tasks.h"

#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;

namespace platform {
class MaskEdit;
class UpDown;
} // namespace platform

// The alarm dialog of one reminder: it shows the task and lets the user postpone it by some
// minutes, finish it or just close it. The task is found again by its date and time texts as
// they were when the reminder fired. A closed dialog is released at once.
class TForm2 : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kAncho = 262;
    static constexpr int kAlto = 204;

    TForm2(agenda::TaskTable &tabla, QWidget *owner);

    void FormCreate();
    void Set_DATOS(const QString &tarea, const QString &fecha, const QString &hora);
    void Button2Click(); // "&Aplazar"
    void Button1Click(); // "&Terminar"
    void Button3Click(); // "&Períodica"

    QString tarea() const { return m_tarea; }
    QString fecha() const { return m_fecha; }
    QString hora() const { return m_hora; }
    Q_INVOKABLE QString printable() const;

    QLabel *Label1 = nullptr;
    QFrame *Panel1 = nullptr;
    QLabel *Label2 = nullptr;
    platform::MaskEdit *MaskEdit1 = nullptr;
    platform::UpDown *UpDown1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button3 = nullptr;

private:
    agenda::TaskTable &m_tabla;
    QString m_tarea;
    QString m_fecha;
    QString m_hora;
};
