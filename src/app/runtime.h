#pragma once

class AssistantInstance;
class QApplication;

// What must be set before the application object exists (the web engine's sandbox as root).
void prepareRuntime();
// Creates the main window and the report window, starts in the tray and runs the message loop.
// Once the window is up, the instance (if any) brings it forward for every later start.
int arranque(QApplication &app, AssistantInstance *instance = nullptr);
