// The default stage-2 map played through headless with a scripted pilot (the
// ship kept alive on the test side): every stage-2 kind comes into play, both
// mid-bosses and the boss are destroyed, the result is reached, and the
// recording plays back frame for frame.
#include <gtest/gtest.h>

#include "core/camera.h"
#include "core/game_state.h"
#include "core/records.h"
#include "support/stage_assist.h"
#include "support/stage_run.h"

namespace {

constexpr int32_t KIND_LAUNCHER = 29;
constexpr int32_t KIND_RELAY = 33;
constexpr double SCROLL_NEAR_LAUNCHERS = 4.0;

bool LauncherInPlay() {
  for (const Enemy& e : enemies)
    if (e.kind == KIND_LAUNCHER && e.state == 2) return true;
  return false;
}

// The common assist, but the scroll goes slower past a launcher, so that its
// drones come out before it leaves the view.
void AssistStageTwo() {
  AssistStageFrame();
  if (scrollSpeed > SCROLL_NEAR_LAUNCHERS && LauncherInPlay()) scrollSpeed = SCROLL_NEAR_LAUNCHERS;
}

void ExpectFullClear(int16_t onDifficulty) {
  StageRunScript script;
  script.stage = 2;
  script.difficulty = onDifficulty;
  script.assist = AssistStageTwo;
  // The relay ends at its first update (it is never active): it is counted
  // as it comes in.
  int relays = 0;
  script.observe = [&relays] {
    for (const Enemy& e : enemies) relays += e.kind == KIND_RELAY ? 1 : 0;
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
  EXPECT_GT(r.tally.enemiesDestroyed.count(26), 0u) << "the hub: " << tally;
  EXPECT_GT(r.tally.enemiesDestroyed.count(30), 0u) << "the second mid-boss: " << tally;
  EXPECT_GT(r.tally.enemiesDestroyed.count(24), 0u) << "the boss: " << tally;
  EXPECT_EQ(r.bossBeatenInTime, 3);
  EXPECT_EQ(r.mismatch, "");
  EXPECT_EQ(r.comparedFrames, r.stageFrames);
}

TEST(StageTwoRun, NormalMeetsEveryKindAndBeatsAllThreeBosses) { ExpectFullClear(1); }
TEST(StageTwoRun, HardMeetsEveryKindAndBeatsAllThreeBosses) { ExpectFullClear(2); }

}  // namespace
