#pragma once

#include <QWidget>

// The report window: the task list as an HTML page with the month calendar.
class TReport : public QWidget
{
    Q_OBJECT
public:
    explicit TReport(QWidget *parent = nullptr);
};

extern TReport *Report;
