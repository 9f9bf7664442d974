#pragma once

#include <QStringList>

class QWidget;

// Whether a shown window looks finished: every visible label, button, check box, radio button,
// group caption and tab shows its whole text with the fonts in use, and no control sticks out
// of the page or group that holds it. Returns one line per fault, each naming the control.
QStringList misfits(QWidget *window);
