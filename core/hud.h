// Everything drawn over the playfield after the world: the top line, aim
// display, boss gauge, bottom band, fade, staff roll, the stage-clear sequence
// with its result page, and the pause menu; the stage-clear banners and the
// clear sequence's timed steps.
#pragma once
#include <cstdint>

constexpr int BANNER_SLOT_COUNT = 2;

enum BannerKind : int {
  BANNER_VICTORY = 0,
  BANNER_TIME_OVER = 1,
  BANNER_UPGRADE_3 = 2,
  BANNER_UPGRADE_0 = 3,
};

struct Banner {
  int state;  // 0 free, 1 new, 2 shown
  int age;    // frames since shown, modulo 0xFFFF
  int kind;   // BannerKind
  int16_t x;  // text left and top on the work screen
  int16_t y;
};

extern Banner banners[BANNER_SLOT_COUNT];

// The boss gauge: boss code raises them each frame, the camera clears them at
// the start of every frame, the stage load resets them.
extern int16_t bossGaugeShown;
extern int16_t bossGaugeValue;  // fill width in pixels, up to 150
// Bonus points of the result page, added to the score at its end.
extern int32_t resultBonus;

// Nothing for a negative kind or when both slots are busy.
void ShowBanner(int kind, int x, int y);
// Black boxes over what the screen shake uncovers at the playfield's edges.
void DrawShakeBorders();
// The timed one-time steps of the clear sequence: the VICTORY or TIME OVER
// banner, the music's stop and the jingle, the result page's bonuses and its
// end. Only frames that update the world run them (the clear counter moves on
// those alone), so a pause or aim frame at a step's counter neither runs it
// early nor twice, and a replay meets every step on its recorded frame.
void RunClearSteps();
// The HUD pass of a frame, the same on every kind of frame: it draws only.
void DrawHud();
void DrawTopLine();
