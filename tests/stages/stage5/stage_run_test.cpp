// The default stage-5 map played headless on NORMAL and on HARD with the
// scripted pilot, helped on the test side (the ship kept alive, the scroll
// hurried but past the waterfalls), so the runs show the stage's mechanics: every stage-5 kind is
// met, gravity turns both ways, the water rises, the carrier sails into the
// view and swimmers reach the water, the pilot's shots destroy the carrier,
// and the mid-boss and the boss in time, the result is reached, and the
// recording plays back frame for frame.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/camera.h"
#include "core/game_state.h"
#include "core/input.h"
#include "core/player.h"
#include "core/records.h"
#include "platform/headless.h"
#include "stages/stage5/stage5_kinds.h"
#include "platform/input.h"
#include "support/stage_run.h"
#include "support/stage_assist.h"

namespace {

struct Lived {
  bool gravityDown = false, gravityUp = false, underWater = false, dashers = false;
  bool carrierSailed = false, swimmerSwam = false;
};
Lived lived;

void Observe() {
  if (stageNumber != 5) return;
  if (gravity > 0) lived.gravityDown = true;
  if (gravity < 0) lived.gravityUp = true;
  if ((waterMode < 0 && player.viewY < waterLevel) || (waterMode > 0 && player.viewY > waterLevel))
    lived.underWater = true;
  for (const Enemy& e : enemies) {
    if (e.kind == STAGE5_ENEMY_GRAVITY_DASHER && e.state == 2) lived.dashers = true;
    // Not ended by the terrain where they come in: the carrier sails into
    // the view, and swimmers come down their waterfalls into the water.
    if (e.kind == STAGE5_ENEMY_CARRIER && e.state == 2 && e.phase >= 1) lived.carrierSailed = true;
    if (e.kind == STAGE5_ENEMY_SWIMMER && e.state == 2 && e.phase == 1) lived.swimmerSwam = true;
  }
}

// The flooded section's own scroll, in pixels a frame.
constexpr double FLOOD_SCROLL_SPEED = 1.0;
constexpr int16_t WATERFALL = 1;  // the map's waterfalls (kind 27, sub-type 1)

// The common help, but the scroll keeps the flooded section's own speed
// while a waterfall lives: hurried, the view would pass the waterfalls
// before the water had risen into the view for their swimmers to reach.
void Assist() {
  AssistStageFrame();
  if (stageNumber != 5) return;
  for (const Enemy& e : enemies)
    if (e.kind == STAGE5_ENEMY_WATER && e.state == 2 && e.subtype == WATERFALL && scrollSpeed > 0)
      scrollSpeed = FLOOD_SCROLL_SPEED;
}

int bodyOpenFrames = 0;
// Frames the opened body is left to its ring gun before the pilot shoots it.
constexpr int RING_GUN_FRAMES = 200;

// The mid-boss's core while it is open, as a target point.
bool OpenMidBossCore(double& x, double& y) {
  for (const Enemy& e : enemies) {
    if (e.kind != STAGE5_ENEMY_MIDBOSS || e.state != 2 || e.backParts[0] < 0) continue;
    const EnemyPart& core = enemyParts[e.backParts[0]];
    if (core.state != 2 || core.hp <= 0) continue;
    x = core.viewX, y = core.viewY;
    return true;
  }
  return false;
}

// The generic pilot, but once the mid-boss has let out its dashers it lines
// up left of the mid-boss's open core, and
// during the boss fight it goes for the nearest open claw tip (or the opened
// body) wherever it is, from its left; it gives the opened core time for a
// ring or two before it shoots at the body.
void Pilot() {
  const Enemy* boss = nullptr;
  for (const Enemy& e : enemies)
    if (e.kind == STAGE5_ENEMY_BOSS && e.state == 2 && e.inBossGroup == 1) boss = &e;
  double tx = 0, ty = 0;
  if (stageNumber == 5 && lived.dashers && OpenMidBossCore(tx, ty)) {
    HoldKeysToward(player.viewX, player.viewY, std::clamp(tx - 110, -360.0, 300.0), ty, 8, 4);
    SetHeadlessKeyState(keyShot, true);
    return;
  }
  if (stageNumber != 5 || boss == nullptr || boss->phase < 0) {
    FlyTowardNearestEnemy();
    return;
  }
  double bestD = 1e18;
  tx = boss->viewX, ty = boss->viewY;
  auto consider = [&](double x, double y) {
    double d = (x - player.viewX) * (x - player.viewX) + (y - player.viewY) * (y - player.viewY);
    if (d < bestD) bestD = d, tx = x, ty = y;
  };
  bodyOpenFrames = boss->hp > 0 ? bodyOpenFrames + 1 : 0;
  if (boss->hp > 0) consider(boss->viewX, boss->viewY);
  for (const EnemyPart& p : enemyParts)
    if (p.kind == STAGE5_PART_BOSS_ARM && p.owner == boss && p.state == 2 && p.hp > 0) consider(p.viewX, p.viewY);
  double goalX = std::clamp(tx - 110, -360.0, 300.0);
  if (bodyOpenFrames > 0 && bodyOpenFrames <= RING_GUN_FRAMES) {
    // Away from the opened body while its ring gun gets going: ramming it
    // would do the shooting.
    goalX = boss->viewX > 0 ? -340 : 340;
    ty = boss->viewY > 0 ? -170 : 170;
  }
  HoldKeysToward(player.viewX, player.viewY, goalX, ty, 8, 4);
  SetHeadlessKeyState(keyShot, bodyOpenFrames == 0 || bodyOpenFrames > RING_GUN_FRAMES);
}

void RunStage5(int onDifficulty) {
  lived = Lived{};
  bodyOpenFrames = 0;
  StageRunScript script;
  script.stage = 5;
  script.difficulty = onDifficulty;
  script.assist = Assist;
  script.observe = Observe;
  script.pilot = Pilot;
  StageRunResult r = RunScriptedStage(script);
  ASSERT_EQ(r.error, "");
  const std::string tally = r.tally.Describe();
  EXPECT_FALSE(r.timedOut) << tally;
  EXPECT_TRUE(r.cleared) << tally;
  EXPECT_TRUE(r.resultReached) << tally;
  for (int kind = 24; kind <= 34; ++kind) EXPECT_GT(r.tally.enemiesMet[kind], 0) << "enemy " << kind << "; " << tally;
  EXPECT_GT(r.tally.enemiesDestroyed[33], 0) << "the carrier; " << tally;
  for (int kind : {28, 24}) EXPECT_GT(r.tally.bossesDestroyed[kind], 0) << "boss " << kind << "; " << tally;
  EXPECT_EQ(r.bossBeatenInTime, 3);
  for (int kind = 16; kind <= 19; ++kind) EXPECT_GT(r.tally.bulletsMet[kind], 0) << "bullet " << kind;
  EXPECT_TRUE(lived.gravityDown);
  EXPECT_TRUE(lived.gravityUp);
  EXPECT_TRUE(lived.underWater);
  EXPECT_TRUE(lived.carrierSailed) << "the carrier never sailed into the view";
  EXPECT_TRUE(lived.swimmerSwam) << "no swimmer reached the water";
  EXPECT_GT(r.comparedFrames, 0);
  EXPECT_EQ(r.mismatch, "");
  std::printf("stage 5 on %d: %d frames; %s\n", onDifficulty, r.stageFrames, tally.c_str());
}

TEST(Stage5HelpedRun, NormalMeetsEveryKindAndDestroysMidBossAndBossInTime) { RunStage5(1); }
TEST(Stage5HelpedRun, HardMeetsEveryKindAndDestroysMidBossAndBossInTime) { RunStage5(2); }

}  // namespace
