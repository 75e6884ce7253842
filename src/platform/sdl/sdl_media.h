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
// Lets the pictures' big buffers (a rasterised frame is some megabytes) come
// from the heap and stay mapped when freed, so the next picture reuses pages
// the process already holds rather than faulting fresh ones in one by one:
// the first frame at 1080x1920 takes about 2,800 fewer page faults. Peak
// memory stays the same. Called once, before the first picture.
void keep_picture_memory();

}  // namespace platform
