// What a player meets who presses nothing: every stage on every difficulty
// flown from its start with no shot and no flit, the ship kept alive
// (left_alone.h) and each enemy's life followed (player_meets.h), to the
// stage's end (its bosses leave at their time limit):
//   - every formation (weaving pairs, looping and zigzag flyers, big weaving
//     flyers, orbit gunships) flies its whole pattern without a member ending
//     in rock or on a solid object;
//   - stage 5's floor water stays below the view, where its setter puts it,
//     and no water covers the whole view;
//   - each swimmer a waterfall lets go reaches the water and swims before it
//     can burst on rock;
//   - every kind the stage spawns is alive on screen (some kinds come only
//     where nothing is shot before it comes in), but for the kinds never
//     drawn, and the kinds of LONG_MEETINGS long enough to do what they do.
// One test per stage and difficulty, so that they run side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <tuple>

#include "core/records.h"
#include "left_alone.h"
#include "player_meets.h"
#include "stage_clear_playback.h"

namespace {

// Kinds a player must meet for longer than a glimpse: one of the stage's
// records of the kind alive on screen for this many frames at least.
struct LongMeeting {
  int stage;
  int32_t kind;
  int frames;
  const char* why;
};
const LongMeeting LONG_MEETINGS[] = {
    {2, ENEMY_KIND_BURST_GUN_WALKER, 64, "the burst-gun walker fires a burst once in 64 frames, walking"},
};

int LongestOnScreen(const MeetingLog& log, int32_t kind) {
  int longest = 0;
  for (const EnemyLife& l : log.lives)
    if (l.kind == kind) longest = std::max(longest, l.framesOnScreen);
  return longest;
}

class PlayerMeetsLeftAlone : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(PlayerMeetsLeftAlone, FormationsWaterAndSwimmers) {
  const auto [stage, difficulty] = GetParam();
  const LeftAloneFlight flight(stage, difficulty, "left_alone");
  if (!flight.skip.empty()) GTEST_SKIP() << flight.skip;
  ASSERT_EQ(flight.error, "");
  MeetingLog log(stage);
  const PilotTally tally = flight.Fly([&log] {
    log.Note();
    KeepShipAlive();
    return true;
  });
  const std::string name = "s" + std::to_string(stage) + "_" + DifficultyCaseName(difficulty) + " left alone";
  std::printf("%s: %d frames, cleared %d; kinds spawned %s, met %s", name.c_str(), log.frames, tally.cleared ? 1 : 0,
              KindList(log.KindsSpawned()).c_str(), KindList(log.KindsMet()).c_str());
  if (stage == 5) std::printf("; swimmers made %d", log.SwimmersMade());
  std::printf("\n");
  EXPECT_TRUE(tally.cleared) << name << ": the stage did not come to its end in " << log.frames << " frames";
  for (const std::string& f : log.FormationMembersCrashed()) ADD_FAILURE() << name << ": a formation crashes: " << f;
  for (const std::string& w : log.WaterFaults()) ADD_FAILURE() << name << ": " << w;
  for (const std::string& s : log.SwimmersBurstBeforeSwimming()) ADD_FAILURE() << name << ": " << s;
  for (const std::string& k : KindsNotMetAsListed(stage, log.KindsSpawned(), log.KindsMet(), name)) ADD_FAILURE() << k;
  for (const LongMeeting& m : LONG_MEETINGS) {
    if (m.stage != stage) continue;
    EXPECT_GE(LongestOnScreen(log, m.kind), m.frames)
        << name << ": no record of kind " << m.kind << " is alive on screen for " << m.frames << " frames (" << m.why
        << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(Stages, PlayerMeetsLeftAlone, EveryStageAndDifficulty(), StageAndDifficultyName);

}  // namespace
