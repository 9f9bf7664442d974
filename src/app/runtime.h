#pragma once

class QApplication;

// What must be set before the application object exists (the web engine's sandbox as root).
void prepareRuntime();
// Creates the main window and the report window, starts in the tray and runs the message loop.
int arranque(QApplication &app);
