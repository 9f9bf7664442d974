#pragma once

#include "platform/ui.h"

namespace platform {

// The boxes of the desktop: QMessageBox, QInputDialog and QFileDialog.
class WidgetUi : public Ui
{
public:
    void showMessage(const QString &text) override;
    bool inputQuery(const QString &caption, const QString &prompt, QString &value, int maxLength) override;
    QString openFile(const QString &filter) override;
};

} // namespace platform
