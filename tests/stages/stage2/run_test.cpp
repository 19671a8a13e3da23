// The default stage-2 map played through headless with a scripted pilot,
// helped on the test side (the ship kept alive, the scroll hurried), so the
// runs show the stage's mechanics: every stage-2 kind comes into play, the
// pilot's shots destroy both mid-bosses and the boss before their time runs
// out, the result is reached, and the recording plays back frame for frame.
#include <gtest/gtest.h>

#include "core/camera.h"
#include "core/input.h"
#include "core/player.h"
#include "core/game_state.h"
#include "core/records.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "support/stage_assist.h"
#include "support/stage_run.h"
#include "stages/stage2/stage2_kinds.h"

namespace {

constexpr double SCROLL_NEAR_LAUNCHERS = 4.0;
constexpr double HUB_SHOOTING_DISTANCE = 120.0;

bool LauncherInPlay() {
  for (const Enemy& e : enemies)
    if (e.kind == STAGE2_ENEMY_DRONE_LAUNCHER && e.state == 2) return true;
  return false;
}

// The common assist, but the scroll goes slower past a launcher, so that its
// drones come out before it leaves the view.
void AssistStageTwo() {
  AssistStageFrame();
  if (scrollSpeed > SCROLL_NEAR_LAUNCHERS && LauncherInPlay()) scrollSpeed = SCROLL_NEAR_LAUNCHERS;
}

// The hub once its core is open: the ring of blocks stops shots from
// outside, so the pilot stays inside it, level with the core at a short
// distance to its left, shooting (the bars sweep by; the ship is kept alive).
const Enemy* OpenHub() {
  for (const Enemy& e : enemies)
    if (e.kind == STAGE2_ENEMY_MIDBOSS && e.state == 2 && e.parent == nullptr && e.hp > 0 && e.timeLimit > 0) return &e;
  return nullptr;
}

void PilotStageTwo() {
  const Enemy* hub = OpenHub();
  if (hub == nullptr) {
    FlyTowardNearestEnemy();
    return;
  }
  HoldKeysToward(player.viewX, player.viewY, hub->viewX - HUB_SHOOTING_DISTANCE, hub->viewY + hub->yOffset, 6, 4);
  SetHeadlessKeyState(keyShot, true);
}

void ExpectFullClear(int16_t onDifficulty) {
  StageRunScript script;
  script.stage = 2;
  script.difficulty = onDifficulty;
  script.assist = AssistStageTwo;
  script.pilot = PilotStageTwo;
  // The relay ends at its first update (it is never active): it is counted
  // as it comes in.
  int relays = 0;
  script.observe = [&relays] {
    for (const Enemy& e : enemies) relays += e.kind == STAGE2_ENEMY_EXTRA_SPAWNER ? 1 : 0;
  };
  const StageRunResult r = RunScriptedStage(script);
  if (!r.error.empty()) GTEST_SKIP() << r.error;
  const std::string tally = r.tally.Describe();
  EXPECT_FALSE(r.timedOut) << tally;
  EXPECT_TRUE(r.cleared) << tally;
  EXPECT_TRUE(r.resultReached);
  for (int kind = 24; kind <= 32; ++kind)
    EXPECT_GT(r.tally.enemiesMet.count(kind), 0u) << "enemy kind " << kind << ": " << tally;
  EXPECT_GT(relays, 0);
  for (int part = 24; part <= 30; ++part)
    EXPECT_GT(r.tally.partsMet.count(part), 0u) << "part kind " << part << ": " << tally;
  EXPECT_GT(r.tally.bossesDestroyed.count(26), 0u) << "the hub: " << tally;
  EXPECT_GT(r.tally.bossesDestroyed.count(30), 0u) << "the second mid-boss: " << tally;
  EXPECT_GT(r.tally.bossesDestroyed.count(24), 0u) << "the boss: " << tally;
  EXPECT_EQ(r.bossBeatenInTime, 3);
  EXPECT_EQ(r.mismatch, "");
}

TEST(StageTwoHelpedRun, NormalMeetsEveryKindAndBeatsAllThreeBossesInTime) { ExpectFullClear(1); }
TEST(StageTwoHelpedRun, HardMeetsEveryKindAndBeatsAllThreeBossesInTime) { ExpectFullClear(2); }

}  // namespace
