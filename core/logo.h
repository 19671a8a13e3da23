// The logo splash shown before each visit of the title screen.
#pragma once

constexpr int LOGO_FRAMES = 160;      // without input
constexpr int LOGO_CUT_FRAME = 128;   // a press jumps here (the fade-out still plays)

// Shows the logo fading in and out; 1 when it ran to its end, 0 when the
// window was closed.
int RunLogoSplash();
// Black cover alpha of logo frame t; 255 or more ends the splash.
int LogoCoverAlpha(int t);
