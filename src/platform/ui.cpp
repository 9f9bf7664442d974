#include "platform/ui.h"

#include <cstdio>

namespace platform {
namespace {
class ConsoleUi : public Ui
{
public:
    void showMessage(const QString &text) override
    {
        std::fprintf(stderr, "%s: %s\n", kApplicationTitle, text.toLocal8Bit().constData());
    }
    bool inputQuery(const QString &, const QString &, QString &, int) override { return false; }
    QString openFile(const QString &) override { return {}; }
};

Ui *&installed()
{
    static Ui *ui = nullptr;
    return ui;
}
} // namespace

// A box that nobody sees closes as soon as it is shown.
void Ui::showTimedMessage(const QString &text, int)
{
    showMessage(text);
}

void Ui::closeTimedMessage()
{
}

// Without a desktop there is nothing to show or start.
void Ui::showAbout(const QString &, const QString &)
{
}

void Ui::openAddress(const QString &)
{
}

void Ui::startProgram(const QString &)
{
}

Ui &Ui::current()
{
    static ConsoleUi console;
    return installed() ? *installed() : console;
}

void Ui::install(Ui *ui)
{
    installed() = ui;
}

} // namespace platform
