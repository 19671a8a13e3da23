/*
 * Drives the effect pool and the screen shake one update at a time and checks lifetimes, frames,
 * fading, motion, sounds and random draws. The fixture empties the pool before each test, so slot
 * numbers can be predicted: layer 0 fills from slot 0 and layer 1 from EFFECT_TOP_LAYER_FIRST.
 * Effects live in global state, so SetUp also fixes the camera, stage, gravity and random seed
 * they may depend on. Random use is measured by comparing the generator state before and after a
 * step.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/camera.h"
#include "core/effects.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/present.h"
#include "core/sound.h"
#include "test_draw_fixture.h"
#include "support/generator_steps.h"
#include "support/world_reset.h"

namespace {

class EffectTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    BuildTrigTables();
    ResetAllEffects();
    // Requests are taken only for slots that hold a sound (a failed load counts).
    FillSoundSlots(-1);
    cameraX = cameraY = 0;
    scrollSpeed = 0;
    scrollDirection = 0;
    screenLocked = 0;
    gravity = 0.24;
    waterMode = 0;
    stageNumber = 1;
    clearCounter = 0;
    fastForwardPhase = 0;
    GameSrand(99);
  }

  void TearDown() override {
    ClearSoundSlots();
    DrawingTest::TearDown();
  }

  // Updates the top layer until the slot is freed; returns the update that freed it.
  int UpdatesUntilFreed(int16_t slot, int limit = 1000) {
    // The slot number picks the layer to update, so this serves layer 0 as well. Counting starts
    // at 1 to include the freeing update; -1 means the slot outlived the limit.
    for (int n = 1; n <= limit; ++n) {
      UpdateEffects(slot >= EFFECT_TOP_LAYER_FIRST ? 1 : 0);
      if (effects[slot].state == 0) return n;
    }
    return -1;
  }
};

TEST_F(EffectTest, EachLayerFillsOnItsOwn) {
  for (int i = 0; i < EFFECT_TOP_LAYER_FIRST; ++i) ASSERT_EQ(SpawnEffect(0, 0, 0, 0, 0, 0, 0, 1.0), i);
  EXPECT_EQ(SpawnEffect(0, 0, 0, 0, 0, 0, 0, 1.0), -1);
  EXPECT_EQ(SpawnEffect(0, 0, 0, 1, 0, 0, 0, 1.0), EFFECT_TOP_LAYER_FIRST);
  ResetAllEffects();
  for (int i = EFFECT_TOP_LAYER_FIRST; i < EFFECT_POOL_SIZE; ++i) ASSERT_EQ(SpawnEffect(0, 0, 0, 1, 0, 0, 0, 1.0), i);
  EXPECT_EQ(SpawnEffect(0, 0, 0, 1, 0, 0, 0, 1.0), -1);
  // Layer 1 is full here, so a result of 0 can only come from layer 0. The next call fails for its
  // kind of -1 although layer 0 still has room.
  EXPECT_EQ(SpawnEffect(0, 0, 0, 7, 0, 0, 0, 1.0), 0) << "any layer but 1 is layer 0";
  EXPECT_EQ(SpawnEffect(-1, 0, 0, 0, 0, 0, 0, 1.0), -1);
}

TEST_F(EffectTest, KindsEndAfterTheirLifetimes) {
  struct Case {
    int16_t kind;
    double speed;
    int freedOn;
  };
  // Kind 9 is listed at two speeds with the same 12 updates: its speed selects the pictures, not
  // the length.
  const Case cases[] = {
      {0, 0, 48}, {1, 0, 48}, {3, 0, 48}, {8, 0, 60}, {10, 0, 72}, {16, 0, 40}, {27, 0, 40},
      {9, 0, 12}, {9, 1, 12}, {25, 1, 12}, {21, 0, 12}, {19, 0, 30}, {20, 0, 24}, {26, 0, 24},
      {28, 0, 18}, {29, 0, 18},
  };
  for (const Case& c : cases) {
    ResetAllEffects();
    int16_t slot = SpawnEffect(c.kind, 0, 0, 1, 400, 200, c.speed, 1.0);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(UpdatesUntilFreed(slot), c.freedOn) << "kind " << c.kind << " speed " << c.speed;
  }
}

TEST_F(EffectTest, FlashKindShowsTheHalfOfItsStripChosenBySpeed) {
  for (double speed : {0.0, 1.0}) {
    ResetAllEffects();
    int16_t slot = SpawnEffect(9, 0, 0, 0, 400, 200, speed, 1.0);
    std::set<int> frames;
    while (true) {
      UpdateEffects(0);
      // The state is checked before the frame is read, so the freeing update adds nothing to the
      // set.
      if (effects[slot].state == 0) break;
      frames.insert(effects[slot].frame);
    }
    int first = speed > 0 ? 6 : 0;
    EXPECT_EQ(frames, (std::set<int>{first, first + 1, first + 2, first + 3, first + 4, first + 5}));
    EXPECT_EQ(soundRequests[13], 1);
  }
}

TEST_F(EffectTest, CloudFadesInItsLastTwoFrames) {
  int16_t slot = SpawnEffect(0, 0, 0, 0, 400, 200, 0, 1.0);
  // Indexed by update number, so entry 0 stays unused. A frame lasts 4 updates: frame 10 covers
  // updates 40 to 43, frame 11 covers 44 to 47, and the 48th frees the slot.
  std::vector<int> blend(48);
  for (int n = 1; n <= 47; ++n) {
    UpdateEffects(0);
    blend[n] = effects[slot].blendParam;
  }
  EXPECT_EQ(blend[39], 255);
  // The value falls by 16 an update, from 255 to 191 over frame 10 and on to 127 over frame 11, so
  // neither target is reached before the end.
  EXPECT_EQ(blend[40], 239);  // frame 10: toward 160
  EXPECT_EQ(blend[43], 191);
  EXPECT_EQ(blend[44], 175);  // frame 11: toward 64
  EXPECT_EQ(blend[47], 127);
}

TEST_F(EffectTest, SlowingParticleBrakesRestsAndDriftsBack) {
  // Adding 100 to a kind makes it slow down. The brake is 8.0 / 32 = 0.25, so the speed reaches 0
  // on update 32. The brake then halves, and after a rest it pulls the speed below 0 from update
  // 56.
  int16_t slot = SpawnEffect(108, 0, 0, 0, 400, 200, 8.0, 1.0);  // kind 8 lives 60 updates
  ASSERT_EQ(effects[slot].kind, 8);
  EXPECT_DOUBLE_EQ(effects[slot].deceleration, 0.25);
  for (int n = 1; n <= 31; ++n) UpdateEffects(0);
  EXPECT_GT(effects[slot].speed, 0);
  UpdateEffects(0);  // 32nd
  EXPECT_DOUBLE_EQ(effects[slot].speed, 0);
  EXPECT_DOUBLE_EQ(effects[slot].deceleration, 0.125);
  for (int n = 33; n <= 55; ++n) UpdateEffects(0);
  EXPECT_DOUBLE_EQ(effects[slot].speed, 0);
  UpdateEffects(0);  // 56th
  EXPECT_DOUBLE_EQ(effects[slot].speed, -0.125);
}

TEST_F(EffectTest, StageKindsDoNothingOnOtherStages) {
  stageNumber = 1;
  // The 200 updates on stage 1 must not age the effect: once the stage is 2 it still needs its
  // full 24 updates.
  int16_t slot = SpawnEffect(30, 0, 0, 0, 400, 200, 0, 1.0);
  for (int n = 0; n < 200; ++n) UpdateEffects(0);
  EXPECT_EQ(effects[slot].state, 1);
  stageNumber = 2;
  EXPECT_EQ(UpdatesUntilFreed(slot), 24);  // as kind 20 there
}

// Draw counts are pinned because the generator state is shared: one draw more or fewer shifts the
// random numbers that follow.
TEST_F(EffectTest, RandomDrawsOfSpawnsAndSparks) {
  uint32_t before = randomState;
  SpawnShipExplosion(400, 200);
  EXPECT_EQ(GeneratorDrawsBetween(before, randomState), 1);
  EXPECT_EQ(effects[0].kind, 8);
  EXPECT_EQ(soundRequests[7], 1);

  ResetAllEffects();
  int16_t spark = SpawnEffect(18, 0, 0, 0, 400, 200, 0, 1.0);
  before = randomState;
  UpdateEffects(0);
  EXPECT_EQ(GeneratorDrawsBetween(before, randomState), 3);
  EXPECT_EQ(effects[spark].visibleRadius, static_cast<int16_t>(effects[spark].scale * 480));

  // A puff throws one spark (one draw) on every fourth update while bright,
  // and each spark draws three times when it first updates.
  ResetAllEffects();
  SpawnEffect(4, 0, 0, 0, 400, 200, 1.0, 1.0);
  before = randomState;
  for (int n = 0; n < 4; ++n) UpdateEffects(0);
  // The sum of 4 means that the spark in slot 1 has had its own first update within the same four
  // updates that threw it.
  EXPECT_EQ(GeneratorDrawsBetween(before, randomState), 1 + 3);
  EXPECT_EQ(effects[0].tintG, 0) << "speed above 0 tints the puff red";
  EXPECT_EQ(effects[1].kind, 18);
  EXPECT_EQ(effects[1].tintB, 0);
}

TEST_F(EffectTest, ScreenShakeRisesHoldsEndsAndDecays) {
  StartScreenShake(10);
  std::vector<int> amplitudes;
  for (int n = 1; n <= 10; ++n) {
    UpdateScreenShake();
    amplitudes.push_back(shakeAmplitude);
    EXPECT_EQ(shakeActive, 1);
    int half = shakeAmplitude / 2;
    EXPECT_GE(shakeX, -half);
    // An even amplitude reaches one step less on the positive side: 8 gives -4 to 3, and 2 gives
    // -1 to 0.
    EXPECT_LE(shakeX, half - (shakeAmplitude % 2 == 0 ? 1 : 0));
    EXPECT_GE(shakeY, -half);
  }
  EXPECT_EQ(amplitudes, (std::vector<int>{2, 4, 6, 8, 8, 8, 8, 8, 8, 8}));
  uint32_t before = randomState;
  UpdateScreenShake();  // the 11th update ends it
  // The ending update still draws twice although both offsets come out as 0; the decay updates
  // after it draw nothing.
  EXPECT_EQ(GeneratorDrawsBetween(before, randomState), 2);
  EXPECT_EQ(shakeActive, 0);
  EXPECT_EQ(shakeX, 0);
  EXPECT_EQ(shakeY, 0);
  before = randomState;
  for (int n = 0; n < 8; ++n) UpdateScreenShake();
  EXPECT_EQ(shakeAmplitude, 0);
  EXPECT_EQ(GeneratorDrawsBetween(before, randomState), 0);
}

TEST_F(EffectTest, ShakeOffsetsCoverTheirRange) {
  std::set<int> seen;
  for (int n = 0; n < 400; ++n) {
    // Starting at the peak lets a single update cover the full range. Growing from 0, the first
    // update would reach only 2 and give -1 or 0.
    shakeAmplitude = 8;
    StartScreenShake(1);
    UpdateScreenShake();
    seen.insert(shakeX);
    seen.insert(shakeY);
  }
  // Within -4..3; -4 needs a draw that is a multiple of 10000.
  EXPECT_GE(*seen.begin(), -4);
  EXPECT_LE(*seen.begin(), -3);
  EXPECT_EQ(*seen.rbegin(), 3);
}

TEST(EffectKindMap, MapsToTheEnemySetLook) {
  struct Case {
    int16_t kind, look, mapped;
  };
  // In these cases plain kinds 0 to 3 change only for look 1, while slowing kinds also change for
  // look 2: kind 1 with look 2 stays 1, but 101 becomes 117. The added 100 survives the mapping.
  const Case cases[] = {
      {0, 1, 16},    {1, 1, 17},    {2, 1, 27},    {3, 1, 27},   {4, 1, 4},    {0, 0, 0},
      {3, 2, 3},     {101, 1, 117}, {102, 1, 127}, {103, 2, 127}, {101, 2, 117}, {101, 0, 101},
      {1, 2, 1},     {5, 1, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MapEffectKindToEnemySet(c.kind, c.look), c.mapped) << c.kind << " look " << c.look;
  }
}

}  // namespace
