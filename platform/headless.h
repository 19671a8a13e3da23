#pragma once
// The headless back end for tests and benchmarks: our software rasterizer
// drawing into pixel arrays (readable), no audio device, a virtual clock,
// scripted input and a window that "closes" after a given number of frames.

// Selects the headless back end for the next InitLibrary. closeAfterFrames:
// PumpMessages reports the window closed from that call on (counting from 1);
// 0 or less never closes. Call before InitLibrary; ShutdownLibrary keeps the
// choice, so the next InitLibrary is headless again.
void UseHeadlessPlatform(int closeAfterFrames);

// Selects the window back end again for the next InitLibrary (the default).
void UseWindowPlatform();

// 1 while the headless back end is selected.
int IsHeadlessPlatform();

// Frames counted by PumpMessages since InitLibrary (headless, or in a window
// with a frame hook).
int GetHeadlessFrameCount();

// Sets how many frames until the headless window closes, counted from now
// (0 or less: never).
void SetHeadlessCloseAfterFrames(int frames);

// Called by PumpMessages once per frame with the frame number (1, 2, ...);
// a test sets the keys and pad for the next frame from it. nullptr: none.
// A window calls it too, and then also counts its frames and closes as
// SetHeadlessCloseAfterFrames says: a tool looks at a playback in a real
// window that way (its keys stay the keyboard's).
using HeadlessFrameHook = void (*)(int frame);
void SetHeadlessFrameHook(HeadlessFrameHook hook);

// Scripted input (headless): a key held or released, the pad's bits (as
// GetPadInputBits) and its direction-pad POV (hundredths of a degree, -1 centred).
void SetHeadlessKeyState(int code, bool down);
void ClearHeadlessKeyStates();
void SetHeadlessPadState(int bits, int pov);

// A headless run that needs only the game's state (a scripted stage, a
// replay played back) can leave the pixels alone: the game draws as always
// and nothing is written. UseHeadlessPlatform draws them again, and a window
// always does.
void SetHeadlessPixelsDrawn(bool drawn);

// Sets the virtual clock (headless) to ms.
void SetHeadlessMilliseconds(int ms);
