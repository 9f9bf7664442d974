/*
 * Creates buttons, edits, check boxes and labels at fixed positions inside a parent widget. The
 * parent owns and deletes each control, so callers may keep the plain pointer but must not outlive
 * the parent with it.
 */
#include "app/formwidgets.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace formwidgets {

QPushButton *button(QWidget *parent, const char *name, const QString &caption, int x, int y, int w, int h)
{
    auto *b = new QPushButton(caption, parent);
    // TForm1::bindClick files handlers under the object name, so it has to be set before a control
    // is bound.
    b->setObjectName(QLatin1String(name));
    b->setGeometry(x, y, w, h);
    return b;
}

QLineEdit *edit(QWidget *parent, const char *name, int x, int y, int w)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(x, y, w, 21);
    return e;
}

QCheckBox *check(QWidget *parent, const char *name, const QString &caption, int x, int y, int w)
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(QLatin1String(name));
    c->setGeometry(x, y, w, 17);
    return c;
}

QLabel *label(QWidget *parent, const QString &caption, int x, int y, int w, const char *name)
{
    auto *l = new QLabel(caption, parent);
    // A label without a name cannot be found by name later.
    if (name)
        l->setObjectName(QLatin1String(name));
    l->setGeometry(x, y, w, 16);
    return l;
}

} // namespace formwidgets
