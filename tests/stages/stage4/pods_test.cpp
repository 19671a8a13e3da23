// Egg pods and their hatchlings, burst pods and their stumps, homing flyers.
#include <vector>

#include "core/balance.h"
#include "core/game_math.h"
#include "core/hit_test.h"
#include "core/map.h"
#include "core/services.h"
#include "core/game_state.h"
#include "core/player.h"
#include "core/spawn.h"
#include "stage4_world.h"
#include "stages/stage4/stage4.h"

namespace {

// Equal to SpawnStage4's default band code; the tests here that spawn through SpawnStage4 pass it
// explicitly.
constexpr int32_t BAND3 = 112;

class Stage4Pods : public Stage4World {
 protected:
  // Live records of a kind with a sub-type in [low, high].
  static int CountOf(int32_t kind, int16_t low, int16_t high) {
    // Only state 0 is left out, so a record that is still ending, in state 3 for example, counts
    // as live. Both ends of the sub-type range are included.
    int n = 0;
    for (const Enemy& e : enemies) n += e.kind == kind && e.state != 0 && e.subtype >= low && e.subtype <= high;
    return n;
  }
};

TEST_F(Stage4Pods, EggPodHatchesOnlyForATargetInFrontAndThenWhateverTheTargetDoes) {
  struct Case {
    const char* what;
    double targetX, targetY;
    bool hatches;
  } cases[] = {
      {"above a floor pod, near", 400, 200, true},
      {"below a floor pod (behind its mount)", 400, 378, false},
      {"above but beyond 240 pixels", 400, 20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The framework runs SetUp once for the whole test, so each later case has to call it again to
    // start from a new world.
    SetUp();
    PutTarget(c.targetX, c.targetY);
    Enemy& pod = SpawnStage4(STAGE4_ENEMY_EGG_POD, 400, 330, 1, 768, BAND3);  // small, on a floor
    Frame();
    const double podY = pod.mapY;
    int hatchedAt = -1;
    // The Frame before the loop was frame 1, so counting starts at 2. A hatch on frame 130
    // therefore follows 128 countdown frames, 2 to 129.
    for (int frame = 2; frame <= 300 && hatchedAt < 0; ++frame) {
      // The new place is 300 pixels to the side and 290 above the pod, beyond the 240-pixel range,
      // so it cannot start a countdown in the two cases that must not hatch.
      if (frame == 10) PutTarget(700, 40);  // the countdown, once started, runs on
      Frame();
      if (CountOf(STAGE4_ENEMY_HATCHLING, 10, 13) > 0) hatchedAt = frame;
    }
    EXPECT_EQ(hatchedAt >= 0, c.hatches);
    if (c.hatches) { EXPECT_EQ(hatchedAt, 2 + 128); }  // the frame after the 128th countdown frame
    (void)podY;
  }
}

TEST_F(Stage4Pods, EggPodShotDeadHatchesAtOnceWithItsScore) {
  for (int16_t subtype : {0, 1}) {
    SCOPED_TRACE(subtype);
    SetUp();
    Enemy& pod = SpawnStage4(STAGE4_ENEMY_EGG_POD, 400, 300, subtype, 768, BAND3);
    Frame();
    score = 0;
    Kill(pod);
    Frame();
    EXPECT_EQ(score, subtype == 1 ? 1800 : 3600);
    // The pod's sub-type sets the hatchling's size: pod 1 gives one in 10 to 13, pod 0 gives one
    // in 0 to 3.
    EXPECT_EQ(CountOf(STAGE4_ENEMY_HATCHLING, subtype == 1 ? 10 : 0, subtype == 1 ? 13 : 3), 1);
  }
}

TEST_F(Stage4Pods, LargeHatchlingWaitsByDifficultyThenDashesLeavingATrail) {
  // Indexed by difficulty, with each step 35 frames shorter than the one before.
  const int waits[DIFFICULTY_COUNT] = {140, 105, 70, 35, 0};
  for (int16_t d = 0; d < DIFFICULTY_COUNT; ++d) {
    SetUp();
    difficulty = d;
    PutTarget(650, 200);  // straight ahead: aimed at once
    Enemy& h = SpawnStage4(STAGE4_ENEMY_HATCHLING, 200, 200, 0, 0, BAND3);
    Frame();  // set-up
    int dashAt = -1, aimedAt = -1;
    for (int frame = 1; frame <= 200 && dashAt < 0; ++frame) {
      Frame();
      // A hatchling with no wait can reach phase 0 in the same frame as it finishes turning, so
      // phase 0 also counts as aimed; the difference is then 0.
      if (aimedAt < 0 && (h.counterB > 0 || h.phase == 0)) aimedAt = frame;
      if (h.phase == 0) dashAt = frame;
    }
    ASSERT_GT(aimedAt, 0);
    // ULTRA dashes on the frame it has turned; the others wait their frames more.
    EXPECT_EQ(dashAt - aimedAt, waits[d] > 0 ? waits[d] - 1 : 0);
    EXPECT_EQ(h.speed, 16.0);
    Frame();
    EXPECT_GE(CountOf(STAGE4_ENEMY_HATCHLING, 4, 9), 1) << "a trail segment at full speed";
  }
}

TEST_F(Stage4Pods, TrailSegmentHurtsForSixFramesAndIsGoneAfterEleven) {
  Enemy* seg = SpawnEnemy(0, STAGE4_TRAIL_SPAWN_CODE, 0, nullptr, 0, 0, 4, 300, 200);
  ASSERT_NE(seg, nullptr);
  const double viewX = seg->viewX;
  int harmful = 0, frames = 0;
  // The segment is over when its state is 0 or its kind is negative. The limit of 30 keeps a
  // segment that never ends from hanging the test.
  while (seg->state != 0 && seg->kind >= 0 && frames < 30) {
    Frame();
    ++frames;
    // The kind is tested again because the Frame just run may have ended the segment. That last
    // frame is still counted, so it is one of the 11.
    if (seg->kind >= 0 && seg->state == 2 && seg->hitMode == 1) ++harmful;
    if (seg->kind >= 0) { EXPECT_EQ(seg->viewX, viewX); }  // fixed on the screen
  }
  EXPECT_EQ(harmful, 6);
  EXPECT_EQ(frames, 11);
}

TEST_F(Stage4Pods, TrailSegmentAndStumpEndQuietlyInStateThree) {
  for (int16_t subtype : {4, 8, 9}) {
    SCOPED_TRACE(subtype);
    SetUp();
    int32_t code = subtype == 4 ? STAGE4_TRAIL_SPAWN_CODE : STAGE4_STUMP_SPAWN_CODE;
    Enemy* e = SpawnEnemy(0, code, 768, nullptr, 0, 0, subtype, 300, 300);
    ASSERT_NE(e, nullptr);
    Frame();
    e->state = 3;  // as the stage-clear wipe leaves it
    Frames(3);
    // The ranges take in whole pods and hatchlings as well as stumps and trail segments, so a
    // stump that regrew its pod while ending would fail too.
    EXPECT_EQ(CountOf(STAGE4_ENEMY_BURST_POD, 0, 9) + CountOf(STAGE4_ENEMY_HATCHLING, 0, 13), 0);
  }
}

TEST_F(Stage4Pods, BurstPodRingsAndStumpsThatRegrowTheirSize) {
  struct Case {
    int16_t subtype;
    int shots;
    int16_t stump, regrown;
  } cases[] = {{0, 33, 8, 1}, {4, 17, 9, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subtype);
    SetUp();
    PutTarget(400, 150);
    Enemy& pod = SpawnStage4(STAGE4_ENEMY_BURST_POD, 400, 300, c.subtype, 768, BAND3);
    Frame();
    EXPECT_EQ(pod.hitMode, 0);  // growing in: shots pass through
    Frames(20);
    EXPECT_EQ(pod.hitMode, 2);
    int shots = 0;
    // Stops at the first frame with shots, so the count is that of a ring fired within one frame.
    for (int frame = 0; frame < 100 && shots == 0; ++frame) {
      Frame();
      shots = CountBullets(STAGE4_BULLET_SCROLL_SHOT);
    }
    EXPECT_EQ(shots, c.shots);
    Frame();
    EXPECT_EQ(CountOf(STAGE4_ENEMY_BURST_POD, c.stump, c.stump), 1);  // one stump, not one a frame
    Frames(3);
    EXPECT_EQ(CountOf(STAGE4_ENEMY_BURST_POD, c.stump, c.stump), 1);
    PutTarget(700, 40);
    // The regrowth time depends on the difficulty, so it is computed with the game's own scaling;
    // two more frames let the change from stump to pod take place.
    Frames(ScaleCountByDifficulty(2, 64, 1) + 2);
    EXPECT_EQ(CountOf(STAGE4_ENEMY_BURST_POD, c.stump, c.stump), 0);
    EXPECT_EQ(CountOf(STAGE4_ENEMY_BURST_POD, c.subtype, int16_t(c.subtype + 3)), 1);  // regrown at its size
  }
}

TEST_F(Stage4Pods, BurstPodShotDownScoresAndStillLeavesAStump) {
  Enemy& pod = SpawnStage4(STAGE4_ENEMY_BURST_POD, 400, 300, 0, 768, BAND3);
  // Long enough for the pod to have grown in, which the ring test sees done after 21 frames.
  Frames(25);
  score = 0;
  Kill(pod);
  Frame();
  EXPECT_EQ(score, 3600);
  EXPECT_EQ(CountBullets(STAGE4_BULLET_SCROLL_SHOT), 0);
  EXPECT_EQ(CountOf(STAGE4_ENEMY_BURST_POD, 8, 8), 1);
}

TEST_F(Stage4Pods, HomingFlyerCoastsThenFiresSixShotsAndChases) {
  PutTarget(150, 200);
  Enemy* f = SpawnEnemy(0, STAGE4_FLYER_SPAWN_CODE, 512, nullptr, 0, 0, 0, 500, 200);
  ASSERT_NE(f, nullptr);
  Frames(40);
  // It has moved itself into band 4 when it stopped.
  Enemy* flyer = nullptr;
  // The flyer changes slots when it changes band, so the pointer from SpawnEnemy no longer serves
  // and band 4's slots are searched instead.
  for (int s = ENEMY_BAND_START[4]; s < ENEMY_BAND_START[5]; ++s)
    if (enemies[s].kind == STAGE4_ENEMY_HOMING_FLYER) flyer = &enemies[s];
  ASSERT_NE(flyer, nullptr);
  EXPECT_EQ(flyer->phase, 1);
  int shots = 0;
  for (int frame = 0; frame < 400 && flyer->phase != 2; ++frame) {
    Frame();
    // A shot stays in the pool for many frames; counting it only while its frameCount is 1 adds it
    // once.
    for (const EnemyBullet& b : enemyBullets) shots += b.kind == 2 && b.frameCount == 1 ? 1 : 0;
  }
  EXPECT_EQ(flyer->phase, 2);
  EXPECT_EQ(shots, 6);
  score = 0;
  Kill(*flyer);
  EXPECT_EQ(score, 2400);
}

TEST_F(Stage4Pods, HomingFlyerMeetingTerrainOnAFiringTickStillFiresThatShot) {
  PutTarget(150, 200);
  ASSERT_NE(SpawnEnemy(0, STAGE4_FLYER_SPAWN_CODE, 512, nullptr, 0, 0, 0, 500, 200), nullptr);
  Frames(40);
  Enemy* flyer = nullptr;
  for (int s = ENEMY_BAND_START[4]; s < ENEMY_BAND_START[5]; ++s)
    if (enemies[s].kind == STAGE4_ENEMY_HOMING_FLYER) flyer = &enemies[s];
  ASSERT_NE(flyer, nullptr);
  // The ticks come at a steady period: the one after tick 5 fires the first shot.
  int frame = 0, tick4 = -1, tick5 = -1;
  while (frame < 400 && flyer->counterA < 6) {
    Frame();
    ++frame;
    // counterA stands one above the number of the tick just done, so 5 marks tick 4 and 6 marks
    // tick 5.
    if (flyer->counterA == 5 && tick4 < 0) tick4 = frame;
    if (flyer->counterA == 6) tick5 = frame;
  }
  ASSERT_GT(tick4, 0);
  ASSERT_GT(tick5, tick4);
  // Stops one frame short of the next tick. With ticks at frames 80 and 100, 19 more frames lead
  // to 119, and the tick falls in the Frame after the cells are filled.
  Frames(tick5 - tick4 - 1);
  ASSERT_EQ(flyer->counterA, 6);
  ASSERT_EQ(CountBullets(2), 0);
  const int c = int(flyer->mapX) / 32, r = int(flyer->mapY) / 32;
  // Fills the flyer's own cell and its neighbours, so it meets terrain on the next frame whichever
  // way it is heading. Cells are 32 pixels wide: a mapX of 330 lies in column 10.
  FillCells(c - 1, c + 1, r - 1, r + 1);
  Frame();
  EXPECT_EQ(flyer->state, 3);
  EXPECT_EQ(CountBullets(2), 1);
  EXPECT_EQ(flyer->counterA, 7);
}

}  // namespace
