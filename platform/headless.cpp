// Selection and scripting of the headless back end.
#include "platform/headless.h"

#include <cstring>

#include "platform/backend_state.h"
#include "platform/raster.h"

// Stores the choice of back end and the scripted keys, pad, clock and closing frame in the shared
// headless state for other code to read.
void UseHeadlessPlatform(int closeAfterFrames) {
  headless.selected = true;
  headless.closeAfterFrames = closeAfterFrames;
  RasterSkipPixels(false);
}

void UseWindowPlatform() {
  headless.selected = false;
  headless.closeAfterFrames = 0;
  RasterSkipPixels(false);
}

// Has no effect while the window is selected, and both selecting functions turn drawing back on,
// so call it after them.
void SetHeadlessPixelsDrawn(bool drawn) { RasterSkipPixels(headless.selected && !drawn); }

int IsHeadlessPlatform() { return headless.selected ? 1 : 0; }

int GetHeadlessFrameCount() { return headless.frameCount; }

void SetHeadlessCloseAfterFrames(int frames) {
  // Stored as an absolute frame number: 5 more frames at frame 100 gives 105.
  headless.closeAfterFrames = frames > 0 ? headless.frameCount + frames : 0;
  backend.windowClosed = false;
}

void SetHeadlessFrameHook(HeadlessFrameHook hook) { headless.frameHook = hook; }

void SetHeadlessKeyState(int code, bool down) {
  if (code >= 0 && code < 256) headless.keys[code] = down ? 1 : 0;
}

void ClearHeadlessKeyStates() { std::memset(headless.keys, 0, sizeof headless.keys); }

void SetHeadlessPadState(int bits, int pov) {
  headless.padBits = bits;
  headless.padPov = pov;
}

void SetHeadlessMilliseconds(int ms) { headless.clockMs = ms; }
