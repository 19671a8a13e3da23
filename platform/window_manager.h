#pragma once
// What the game's window asks of an X window manager: showing the window,
// full screen, placing its frame, and each manager's answers and quirks.
// Every wait on the manager is bounded: a manager that does not answer
// costs a moment, never a hang. Internal to platform/: the window back end's
// set-up (platform/window.cpp) calls it; off X11 the library is asked alone.

#include <SDL.h>

// Where the window is made in the current mode: the display's bounds in
// full screen, else the screen size centred on the display.
SDL_Rect WantedWindowRect();

// Whether the manager (on X11) keeps windows in a full screen of its own.
bool ManagerHasFullScreen();

// Shows the window made hidden and waits until it is mapped, asking again a
// few times where no map comes (a manager still starting drops a map asked
// for then, and takes one asked again once it runs). False when the window
// was never mapped; the reason is then SDL's error.
bool ShowWindowMapped();

// Puts the window where the current mode and size want it (see
// ChangeWindowMode in platform/window.h).
void PlaceWindow();

// Forgets where the window was: the next window is placed as a new one.
void ForgetWindowPlace();
