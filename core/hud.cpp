/*
 * Draws the 2D layer over the finished playfield and runs the timed steps of a cleared stage.
 * DrawHud is the way in for drawing: clearCounter, fastForwardPhase, stageNumber and paused decide
 * which helpers run, and their order decides what covers what. RunClearSteps follows the same
 * clearCounter but changes state: banners, music, bonuses and the score. The two meet only through
 * shared globals, so the result page shows whatever the steps have computed by that frame.
 */
#include "core/hud.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/effects.h"
#include "core/font.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/graphics.h"
#include "core/player.h"
#include "core/present.h"
#include "core/sound.h"
#include "core/view.h"
#include "platform/platform.h"

Banner banners[BANNER_SLOT_COUNT];
int16_t bossGaugeShown;
int16_t bossGaugeValue;
int32_t resultBonus;

namespace {

constexpr int PLAYFIELD_W = 768;
constexpr int PLAYFIELD_H = 384;
constexpr int SCREEN_H = 432;
constexpr unsigned int GAUGE_BACKGROUND = GetColor(47, 47, 71);
constexpr unsigned int FLIT_COLOUR = GetColor(91, 163, 165);
constexpr unsigned int FLIT_LOW_COLOUR = GetColor(255, 0, 0);
constexpr int MAX_LIFE_ICONS = 8;
constexpr int CLEAR_BANNER_FRAME = 40;
constexpr int CLEAR_JINGLE_FRAME = 239;
constexpr int16_t CLEAR_JINGLE_TRACK = 3;
constexpr int RESULT_MEDALS_FRAME = 280;
constexpr int RESULT_MISSES_FRAME = 320;
constexpr int RESULT_BOSS_FRAME = 360;
constexpr int RESULT_RANK_FRAME = 400;
constexpr int RESULT_SCORE_FRAME = 440;
constexpr int RESULT_LEAVE_FRAME = 740;
constexpr int RESULT_SKIP_TO = 9920;
constexpr int MEDAL_BONUS = 10000;

// A text of a fixed-size buffer filled from a file, drawn even when it fills
// the whole buffer without a terminator.
template <size_t N>
const char* Terminated(const char (&text)[N], char (&out)[N + 1]) {
  // All N bytes are copied and the extra byte ends the text, so a full buffer cannot run on; a
  // terminator inside the text still ends it earlier.
  std::memcpy(out, text, N);
  out[N] = '\0';
  return out;
}

// Width of a gauge bar: at least 1 pixel while the gauge holds anything.
int BarWidth(int gauge, int full, int width) {
  // The division rounds down: gauge 1 of 1000 on a 134 pixel bar gives 0, which the next line
  // lifts to 1. A gauge above full is cut to the bar's width.
  int w = gauge * width / full;
  if (gauge > 0) w = std::max(w, 1);
  return std::min(w, width);
}

void DrawStaffRoll() {
  if (staffRollLines < 1) return;
  const int lines = std::min<int>(staffRollLines, 64);
  int16_t y = 0;
  for (int i = 0; i < lines; ++i) {
    y = static_cast<int16_t>(30 * i - staffRollScroll + 384);
    char line[65];
    if (y >= -9 && y <= 649) DrawBigText(32, y, Terminated(staffRollText[i], line), 1);
  }
  // y still holds the last line's place here. With 10 lines that is 654 - staffRollScroll, so the
  // roll ends when the scroll reaches 664.
  if (y <= -10) staffRollLines = 0;
  ++staffRollScroll;
}

void DrawAimDisplay() {
  const int32_t cx = ConvertXToInt(CONVERT_VIEW_TO_SCREEN, player.cursorX);
  const int32_t cy = ConvertYToInt(CONVERT_VIEW_TO_SCREEN, player.cursorY);
  DrawLineSegment(cx, cy, ConvertXToInt(CONVERT_MAP_TO_DRAW, player.mapX), ConvertYToInt(CONVERT_MAP_TO_DRAW, player.mapY),
                  FLIT_COLOUR, 1);
  // A gauge of 6400 draws the two images at full size, 3200 at half.
  const double scale = player.flitGauge / 6400.0;
  const int16_t a = static_cast<int16_t>((player.aimFrames * 8) % ANGLE_UNITS);
  DrawImageRotated(cx, cy, scale, ConvertAngleToRadians(a), flitGraphs[1], true);
  // Taking the angle from 1023 turns this image against the other one.
  DrawImageRotated(cx, cy, scale, ConvertAngleToRadians(static_cast<int16_t>(1023 - a)), flitGraphs[0], true);
  DrawImageRotated(cx, cy, 1.0, 0.0, cursorGraph, true);
}

void DrawBossGauge() {
  // Alpha 64 lets the playfield show through while both view coordinates are positive; the reset
  // at the end keeps later drawing from being blended too.
  if (player.viewX > 0 && player.viewY > 0) SetBlendMode(BLEND_ALPHA, 64);
  DrawRect(605, 363, 755, 375, GAUGE_BACKGROUND, true);
  if (bossGaugeValue > 0) {
    const int v = bossGaugeValue;
    // The colour follows the fill: 150 gives (105, 255, 155), 1 gives (254, 106, 155). The width
    // is not limited here, so values above 150 would run past the background.
    DrawRect(605, 363, 605 + v, 375, GetColor(std::clamp(255 - v, 0, 255), std::clamp(v + 105, 0, 255), 155), true);
  }
  DrawImage(516, 358, bossGaugeFrameGraph, true);
  DrawImage(524, 359, bossGaugeGraph, true);
  SetBlendMode(BLEND_NONE, 0);
}

void DrawBottomBand() {
  DrawRect(245, 416, 379, 422, GAUGE_BACKGROUND, true);
  const int shield = BarWidth(player.shieldGauge, SHIELD_GAUGE_FULL, 134);
  if (shield > 0) {
    // gaugeFlash 0 gives the plain (199, 82, 255) and 16 gives white; values between blend the
    // two.
    const unsigned int colour = GetColor(199 + 56 * gaugeFlash / 16, 82 + 173 * gaugeFlash / 16, 255);
    DrawRect(245, 416, 245 + shield, 422, colour, true);
  }
  DrawRect(391, 416, 593, 422, GAUGE_BACKGROUND, true);
  const int flit = BarWidth(player.flitGauge, FLIT_GAUGE_FULL, 202);
  if (flit > 0) {
    DrawRect(391, 416, 391 + flit, 422, player.flitGauge <= FLIT_AIM_MIN ? FLIT_LOW_COLOUR : FLIT_COLOUR, true);
  }
  SetBlendMode(BLEND_NONE, 100);
  // The frame comes after the bars so that its image lies over them.
  DrawImage(0, 384, hudFrameGraph, true);
  // One life fewer than livesShown is drawn: 3 gives two icons, 1 or 0 none, and 9 or more stay at
  // eight.
  const int icons = std::min(livesShown - 1, MAX_LIFE_ICONS);
  for (int i = 0; i < icons; ++i) DrawImage(6 + 28 * i, 392, livesIconGraph, true);
  DrawImage(611, 392, itemGraphs[0], true);
  DrawSmallNumber(661, 400, 2, medalsCollected);
  DrawSmallNumber(709, 400, 2, stageMedalTotal);
  DrawTopLine();
}

void DrawPauseMenu() {
  static const char* const kItems[PAUSE_ITEM_COUNT] = {"RESUME", "RESTART", "SAVE", "LOAD", "RETURN"};
  SetBlendMode(BLEND_ALPHA, 128);
  DrawRect(0, 0, PLAYFIELD_W, SCREEN_H, COLOR_BLACK, true);
  SetBlendMode(BLEND_NONE, 0);
  DrawBigText(45, 56, "PAUSE", 1);
  for (int i = 0; i < PAUSE_ITEM_COUNT; ++i) DrawBigText(45, 110 + 36 * i, kItems[i], pauseCursor == i ? 1 : 0);
  // A cursor outside the items highlights none and must not index the help texts.
  if (pauseCursor < 0 || pauseCursor >= PAUSE_ITEM_COUNT) return;
  for (int k = 0; k < 4; ++k) {
    char line[81];
    DrawTextAt(45, 300 + 20 * k, Terminated(pauseMenuText[pauseCursor][k], line), COLOR_WHITE, 0);
  }
}

// The result page of a cleared stage.
void DrawResultPage() {
  if (stageNumber == ENDING_STAGE || fastForwardPhase != 0) return;
  // Each block stays once its frame is reached, so at 330 the medals and misses show but not yet
  // the boss line.
  const int c = clearCounter;
  char text[64];
  DrawRect(0, 0, PLAYFIELD_W, SCREEN_H, COLOR_BLACK, true);
  DrawImage(0, 0, resultSheet, true);
  std::snprintf(text, sizeof text, "STAGE%d CLEARED", stageNumber);
  DrawBigText(100, 40, text, 1);
  if (c >= RESULT_MEDALS_FRAME) {
    DrawImage(93, 93, itemGraphs[0], true);
    std::snprintf(text, sizeof text, "%02d / %02d", medalsCollected, stageMedalTotal);
    DrawBigText(140, 90, text, 1);
    std::snprintf(text, sizeof text, "BONUS %dPTS", medalsCollected * MEDAL_BONUS);
    DrawBigText(140, 110, text, 1);
  }
  if (c >= RESULT_MISSES_FRAME) {
    std::snprintf(text, sizeof text, "MISS * %d", missCount);
    DrawBigText(100, 160, text, 1);
  }
  if (c >= RESULT_BOSS_FRAME) {
    DrawBigText(100, 210, "Destroy boss before time limit", 1);
    DrawBigText(100, 230, bossBeatenInTime != 0 ? "succeeded" : "failed", 1);
  }
  if (c >= RESULT_RANK_FRAME) {
    std::snprintf(text, sizeof text, "STAGE%d RESULT", stageNumber);
    DrawBigText(100, 280, text, 1);
    DrawBigText(100, 300, "RANK", 1);
    if (resultRank >= 0 && resultRank < MEDAL_GRAPH_COUNT) DrawImage(168, 297, medalGraphs[resultRank], true);
    std::snprintf(text, sizeof text, "BONUS %dPTS", rankBonus);
    DrawBigText(100, 320, text, 1);
  }
}

// The result page's steps: its bonuses, the score, and the jump to its end
// (at once after the ending, which has no page).
void RunResultSteps() {
  const int c = clearCounter;
  // Counters from 740 to 9919 jump to 9920; later ones are left to run on. The ending stage
  // returns here too, so it collects no bonus.
  if (stageNumber == ENDING_STAGE || (c >= RESULT_LEAVE_FRAME && c < RESULT_SKIP_TO)) {
    if (c < RESULT_SKIP_TO) clearCounter = RESULT_SKIP_TO;
    return;
  }
  // The steps test for equality, so each counter value must be seen exactly once. 12 medals add
  // 120000 here, the rank bonus joins at 400, and the sum is paid at 440.
  if (c == RESULT_MEDALS_FRAME) resultBonus += medalsCollected * MEDAL_BONUS;
  if (c == RESULT_RANK_FRAME) {
    ComputeResultRank();
    resultBonus += rankBonus;
  }
  if (c == RESULT_SCORE_FRAME) AddScore(resultBonus);
}

}  // namespace

void ShowBanner(int kind, int x, int y) {
  if (kind < 0) return;
  for (Banner& b : banners) {
    if (b.state == 0) {
      b = Banner{1, 0, kind, static_cast<int16_t>(x), static_cast<int16_t>(y)};
      // Leaving after the first free slot keeps one request from filling both.
      return;
    }
  }
}

void DrawShakeBorders() {
  if (fastForwardPhase != 0) return;
  if (shakeX > 0) DrawRect(0, 0, shakeX, PLAYFIELD_H, COLOR_BLACK, true);
  // A negative shift uncovers the right edge: -6 blackens x 762 to 768.
  if (shakeX < 0) DrawRect(PLAYFIELD_W + shakeX, 0, PLAYFIELD_W, PLAYFIELD_H, COLOR_BLACK, true);
  if (shakeY > 0) DrawRect(0, 0, PLAYFIELD_W, shakeY, COLOR_BLACK, true);
  if (shakeY < 0) DrawRect(0, PLAYFIELD_H + shakeY, PLAYFIELD_W, PLAYFIELD_H, COLOR_BLACK, true);
}

void RunClearSteps() {
  // DrawHud makes the same comparison, so the page and its steps begin on the same counter value.
  if (clearCounter > CLEAR_RESULT_FRAME) return RunResultSteps();
  if (clearCounter == CLEAR_BANNER_FRAME) ShowBanner(bossBeatenInTime > 0 ? BANNER_VICTORY : BANNER_TIME_OVER, 265, 160);
  if (clearCounter == CLEAR_JINGLE_FRAME) {
    StopMusic();
    PlayMusicTrack(CLEAR_JINGLE_TRACK);
  }
}

void DrawHud() {
  SetClipRect(0, 0, PLAYFIELD_W, SCREEN_H);
  // Drawn before the early returns, so the roll also advances during the result page and
  // fast-forward.
  DrawStaffRoll();
  if (clearCounter > CLEAR_RESULT_FRAME) return DrawResultPage();
  if (fastForwardPhase != 0) return;
  if (player.aiming == 1) DrawAimDisplay();
  if (bossGaugeShown == 1) DrawBossGauge();
  // The fade darkens the aim display and boss gauge, while the bottom band and pause menu come
  // later and keep their brightness.
  if (fadeAlpha > 0) {
    SetBlendMode(BLEND_ALPHA, fadeAlpha);
    DrawRect(0, 0, PLAYFIELD_W, SCREEN_H, COLOR_BLACK, true);
    SetBlendMode(BLEND_NONE, 100);
  }
  if (stageNumber >= 1 && stageNumber <= PLAYING_STAGE_COUNT) {
    DrawBottomBand();
  } else if (stageNumber == ENDING_STAGE) {
    // These bands come after the staff roll, so its lines slide out from behind the lower one and
    // vanish under the upper one.
    DrawRect(0, 0, PLAYFIELD_W, 48, COLOR_BLACK, true);
    DrawRect(0, PLAYFIELD_H, PLAYFIELD_W, SCREEN_H, COLOR_BLACK, true);
  }
  if (paused == 1) DrawPauseMenu();
}

void DrawTopLine() {
  if (fastForwardPhase != 0) return;
  if (player.viewY < -96) SetBlendMode(BLEND_ALPHA, 128);
  if (framePeriodMs <= FRAME_PERIOD_MS) {
    DrawSmallText(610, 5, "FPS+");
    DrawSmallNumber(610, 5, 6, fpsValue + 1);
  }
  // An unknown difficulty falls back to 0 for both the label and the hi-score.
  const int d = difficulty >= 0 && difficulty < DIFFICULTY_COUNT ? difficulty : 0;
  DrawSmallText(690, 5, difficultyLabels[d]);
  DrawSmallText(240, 5, "HI-SCORE+");
  // A score above the stored record shows as the hi-score at once; the record itself is not
  // changed here.
  DrawSmallNumber(240, 5, 17, std::max(hiScores[d], score));
  DrawSmallText(5, 5, "SCORE+");
  DrawSmallNumber(5, 5, 14, score);
  SetBlendMode(BLEND_NONE, 100);
}
