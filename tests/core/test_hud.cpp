/*
 * Checks the heads-up display by setting the game's globals, drawing into the test screen and
 * reading single pixels back. The fixture gives each small-font glyph a solid colour made from its
 * character code, so one pixel tells which character was drawn; the medal test codes its images
 * the same way. The steps of the clear sequence are called apart from the drawing, and their
 * effect is read from the banners, bonus, score and counter.
 */
#include <cstdint>
#include <cstring>
#include <string>

#include "core/effects.h"
#include "core/font.h"
#include "core/game_state.h"
#include "core/graphics.h"
#include "core/hud.h"
#include "core/player.h"
#include "core/present.h"
#include "test_draw_fixture.h"

namespace {

constexpr unsigned int WHITE = 0xFFFFFF;

class HudTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    fastForwardPhase = 0;
    paused = 0;
    clearCounter = 0;
    stageNumber = 1;
    staffRollLines = 0;
    fadeAlpha = 0;
    shakeX = shakeY = 0;
    player = PlayerShip{};
    std::memset(banners, 0, sizeof banners);
    for (int c = 0; c < FONT_GLYPH_COUNT; ++c) fontSmallGraphs[c] = SolidImage(4, 4, CodeColour(c));
  }
  // The handles are only forgotten here, not deleted. Zeroing the tables keeps a later test from
  // drawing with images that belong to this one.
  void TearDown() override {
    for (int& g : fontSmallGraphs) g = 0;
    for (int& m : medalGraphs) m = 0;
    livesIconGraph = 0;
    clearCounter = 0;
    DrawingTest::TearDown();
  }
  int BannersInUse() {
    int n = 0;
    for (const Banner& b : banners) n += b.state != 0;
    return n;
  }
};

TEST_F(HudTest, ShakeBordersCoverWhatTheShakeUncovers) {
  DrawRect(0, 0, 768, 384, WHITE, true);
  // A shift of 3 px to the left uncovers columns 765 to 767, and 2 px down uncovers rows 0 and 1.
  // The white pixels checked next to them show that the borders are no wider than the shift, and
  // that the bottom row stays untouched.
  shakeX = -3;
  shakeY = 2;
  DrawShakeBorders();
  EXPECT_EQ(Pixel(765, 100), 0u);
  EXPECT_EQ(Pixel(764, 100), WHITE);
  EXPECT_EQ(Pixel(100, 1), 0u);
  EXPECT_EQ(Pixel(100, 2), WHITE);
  EXPECT_EQ(Pixel(100, 383), WHITE);
}

// What the clear sequence's steps touch, to see whether one ran.
struct StepState {
  int banners;
  int bannerKind;
  int32_t resultBonus;
  int32_t score;
  int clearCounter;
  bool operator==(const StepState&) const = default;
};

// Pause and aim frames draw the HUD at the counter the world stopped at: the
// drawing runs no step, in any frame's state; the steps run where they are
// called, once per call, undrawn fast-forward frames included.
TEST_F(HudTest, DrawingRunsNoClearStepAndEachStepRunsAtItsCounter) {
  struct Case {
    int counter;
    StepState after;  // after the step, from banners 0, bonus 500, score 1000
  };
  medalsCollected = 7;
  stageMedalTotal = 10;
  missCount = 0;
  bossBeatenInTime = 3;
  auto state = [&] {
    return StepState{BannersInUse(), banners[0].kind, resultBonus, score, clearCounter};
  };
  // Each row starts from bonus 500 and score 1000. At 280 the bonus grows by 70000 with 7 medals
  // collected, at 400 by 400000, and at 440 the bonus of 500 is added to the score while staying
  // in resultBonus. Rows 39, 41 and 739 must change nothing, which pins a step to its exact
  // counter value.
  const Case cases[] = {
      {39, {0, 0, 500, 1000, 39}},
      {40, {1, BANNER_VICTORY, 500, 1000, 40}},
      {41, {0, 0, 500, 1000, 41}},
      {280, {0, 0, 70500, 1000, 280}},
      {400, {0, 0, 400500, 1000, 400}},  // rank 4 of 7/10 medals, no miss, in time
      {440, {0, 0, 500, 1500, 440}},
      {739, {0, 0, 500, 1000, 739}},
      {741, {0, 0, 500, 1000, 9920}},
  };
  for (const Case& c : cases) {
    for (int16_t phase : {0, 1}) {
      for (uint8_t pause : {0, 1}) {
        SCOPED_TRACE("counter " + std::to_string(c.counter) + ", fast-forward " + std::to_string(phase) +
                     ", paused " + std::to_string(pause));
        std::memset(banners, 0, sizeof banners);
        resultBonus = 500;
        score = 1000;
        // Set again on every pass because a step may move it, as the one at 741 does by jumping to
        // 9920.
        clearCounter = c.counter;
        fastForwardPhase = phase;
        paused = pause;
        player.aiming = pause;
        const StepState before = state();
        DrawHud();
        DrawHud();
        EXPECT_EQ(state(), before) << "the drawing ran a step";
        // Pause and aiming end before the step runs, but the fast-forward phase stays as set, so
        // the same result is required in either phase.
        paused = 0;
        player.aiming = 0;
        RunClearSteps();
        EXPECT_EQ(state(), c.after);
      }
    }
  }
  // A clear that runs out of time shows the other banner.
  std::memset(banners, 0, sizeof banners);
  bossBeatenInTime = 0;
  clearCounter = 40;
  RunClearSteps();
  EXPECT_EQ(BannersInUse(), 1);
  EXPECT_EQ(banners[0].kind, BANNER_TIME_OVER);
  EXPECT_EQ(banners[0].x, 265);
  EXPECT_EQ(banners[0].y, 160);
}

TEST_F(HudTest, ResultRankOutsideTheMedalImagesDrawsNoImage) {
  for (int d = 0; d < MEDAL_GRAPH_COUNT; ++d) medalGraphs[d] = SolidImage(24, 24, CodeColour(d));
  clearCounter = 401;
  // Rank 4 has an image, while 9 and -1 lie outside the table and must leave the pixel without a
  // code.
  for (int16_t rank : {4, 9, -1}) {
    ClearScreen();
    resultRank = rank;
    DrawHud();
    EXPECT_EQ(CodeOf(Pixel(180, 309)), rank == 4 ? 4 : -1) << rank;
  }
}

TEST_F(HudTest, BottomBandShowsLivesAndGaugeBars) {
  livesIconGraph = SolidImage(20, 20, WHITE);
  struct Case {
    int16_t lives;
    int icons;
  };
  // The icons show the lives left besides the current one, at most 8: 3 lives give 2 icons, 12
  // give 8 and 1 gives none.
  for (const Case& c : {Case{3, 2}, Case{12, 8}, Case{1, 0}}) {
    ClearScreen();
    livesShown = c.lives;
    DrawHud();
    int shown = 0;
    // Ten places 28 px apart are sampled, two more than the limit, so a ninth icon would be
    // counted.
    for (int i = 0; i < 10; ++i) shown += Pixel(6 + 28 * i + 10, 402) == WHITE;
    EXPECT_EQ(shown, c.icons) << c.lives << " lives";
  }

  const unsigned int background = GetColor(47, 47, 71);
  gaugeFlash = 0;
  player.shieldGauge = 10;
  // 640 is the highest gauge value still drawn red; 641 below takes the other colour.
  player.flitGauge = 640;
  ClearScreen();
  DrawHud();
  EXPECT_EQ(Pixel(245, 418), GetColor(199, 82, 255));
  EXPECT_EQ(Pixel(246, 418), background);
  EXPECT_EQ(Pixel(391, 418), GetColor(255, 0, 0)) << "too little to aim";
  player.shieldGauge = SHIELD_GAUGE_FULL;
  player.flitGauge = 641;
  ClearScreen();
  DrawHud();
  EXPECT_EQ(Pixel(378, 418), GetColor(199, 82, 255));
  EXPECT_EQ(Pixel(391, 418), GetColor(91, 163, 165));
}

TEST_F(HudTest, TopLineHiScoreFollowsTheScoreOnceItPassesIt) {
  difficulty = 1;
  hiScores[1] = 500;
  score = 700;
  // With 700 against a stored 500 the line must show 700, so cell 15, the hundreds, reads 7. A
  // stored 900 stays ahead of the score and reads 9.
  DrawTopLine();
  // The hi-score's last digit sits in cell 17 from x 240.
  auto digitAt = [&](int cell) { return CodeOf(Pixel(240 + 11 * cell + 5, 13)); };
  EXPECT_EQ(digitAt(15), '7');
  EXPECT_EQ(digitAt(17), '0');
  hiScores[1] = 900;
  ClearScreen();
  DrawTopLine();
  EXPECT_EQ(digitAt(15), '9');
}

}  // namespace
