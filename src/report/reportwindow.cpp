#include "report/reportwindow.h"

TReport *Report = nullptr;

TReport::TReport(QWidget *parent)
    : QWidget(parent)
{
    Report = this;
    setObjectName(QStringLiteral("Report"));
    setWindowTitle(QStringLiteral("Report"));
}
