#pragma once

#include "report/pageproducer.h"

#include <QWidget>

class QFrame;
class QPlainTextEdit;
class QPushButton;

namespace platform::browser {
class EmbeddedWB;
}

// The report window: the task list as an HTML page with the month calendar, printed from the
// browser's print preview. Made hidden at start; closing it hides it.
class TReport : public QWidget
{
    Q_OBJECT
public:
    explicit TReport(QWidget *parent = nullptr);
    ~TReport() override;

    // Produces the page from the task grid as it stands and shows it.
    void reporttareas();
    void PageProducer1HTMLTag(const QString &tag, QString &replaceText);
    void Button2Click(); // "&Imprimir": print preview
    void Button3Click(); // "&Leer": the page's text into the hidden memo

    QFrame *Panel1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    platform::browser::EmbeddedWB *RWB1 = nullptr;
    report::PageProducer PageProducer1;
};

extern TReport *Report;
