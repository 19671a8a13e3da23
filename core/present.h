// Frame presentation: the 768x432 work screen scaled into the window,
// frames-per-second count, message pump, 17 ms pacing and screenshots.
#pragma once

#include <cstdint>

constexpr int WORK_SCREEN_WIDTH = 768;
constexpr int WORK_SCREEN_HEIGHT = 432;
constexpr int PLAYFIELD_HEIGHT = 384;
constexpr int16_t FRAME_PERIOD_MS = 17;
// A frame's wait sleeps whole milliseconds until its last one, which passes
// in naps of this many microseconds, so that the frame starts within one nap
// of the deadline without spinning.
constexpr int FRAME_NAP_US = 200;
constexpr int FAST_FORWARD_PHASES = 8;  // a fast-forwarded replay presents one frame in eight

extern int workScreen;          // draw target of every frame
extern int screenshotScreen;    // draw target a screenshot is composed in
extern int16_t framePeriodMs;   // minimum time between presented frames
extern int lastFrameTime;       // clock after the last wait
extern int framesThisSecond;
extern int fpsSecondStart;
extern int fpsValue;            // frames counted in the last second (shown by the HUD)
extern uint8_t frameDrawn;      // the work screen holds a frame not yet presented
extern int screenshotCounter;   // number of the next ScreenShots/SS%04d.bmp; negative: none
extern uint8_t screenshotsBlocked;  // 1 while the key or pad configuration page is up
extern int16_t fastForwardPhase;    // 0-7; while non-zero nothing is drawn or presented

struct WindowLayout {
  int width, height;      // window size
  int x1, y1, x2, y2;     // where the work screen goes, letterboxed
};
// Window size and work-screen rectangle of a resolution mode.
WindowLayout GetWindowLayout(int mode);

// Ends a frame; 0 when the window was closed or a screen-mode restart is pending.
int EndFrame();
// The work screen stretched into the back buffer.
void PresentWorkScreen();
// Saves the work screen on the frame the screenshot button goes down.
void SaveScreenshotIfRequested();
// Makes the cleared work screen the drawing target (after set-up).
void BeginWorkScreenFrame();
