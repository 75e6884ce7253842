#pragma once
// Start and end of the picture services under the engine (SDL core for the
// software renderer and the SVG loader; the font library starts by itself on
// the first text). For programs that draw without going through run_app:
// tools and tests.
namespace platform {

// Starts SDL's core once (no subsystems); false with a log line on failure.
bool init_media();
// Closes the fonts and the font library (the next text opens them again).
void shutdown_media();

}  // namespace platform
