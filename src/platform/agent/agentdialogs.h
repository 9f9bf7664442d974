#pragma once

#include <QString>

class QDialog;

namespace platform::agent {

class Agent;

// The audio settings window: output device and volume, applied to the control on OK.
QDialog *createPropertySheet(Agent &agent);
// The gallery of the characters of a folder, with a preview of the chosen one.
QDialog *createGallery(const QString &folder);

} // namespace platform::agent
