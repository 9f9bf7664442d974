#pragma once

#include <QIcon>

// The three 16 x 16 pictures of the tray icon: 0 the assistant's figure, 1 a closed yellow
// envelope, 2 an open yellow envelope.
QIcon trayImage(int index);
// The assistant's figure at the sizes windows and the about box show it.
QIcon assistantIcon();
