#pragma once

#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The controls of the main window's pages, placed where they were designed and named after
// their designer names.
namespace formwidgets {

QPushButton *button(QWidget *parent, const char *name, const QString &caption, int x, int y, int w, int h = 25);
QLineEdit *edit(QWidget *parent, const char *name, int x, int y, int w);
QCheckBox *check(QWidget *parent, const char *name, const QString &caption, int x, int y, int w);
QLabel *label(QWidget *parent, const QString &caption, int x, int y, int w, const char *name = nullptr);

} // namespace formwidgets
