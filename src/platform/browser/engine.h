#pragma once

namespace platform::browser {

// The web engine's drawing contexts are shared with the widgets'. Under X without a GPU, making
// the shared context maps the software rasteriser (some 50 MB) and takes a good part of the
// start-up, so the program only registers an empty one before the application object exists and
// the first browser to show a page makes it real.
void prepareEngine();
// Called by a browser before its first page; every later call does nothing.
void startEngine();

} // namespace platform::browser
