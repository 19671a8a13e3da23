// What a player meets, over every recorded clear (tests/data/clears/) and
// both whole games (tests/data/games/), each enemy's life followed after
// every stage frame (player_meets.h):
//   - every kind a stage spawns is alive on screen in at least one of the
//     stage's clears, but for the kinds that are never drawn (UNSEEN_KINDS);
//   - stage 5's waterfalls let drops fall that are seen;
//   - no formation ends with all its members in rock or a solid enemy;
//   - stage 5's carrier, left alone (its core not shot), sails out of the
//     view to the left, once the view has passed the flooded section;
//   - each boss that comes into view has its boss track started within a
//     few seconds (BOSS_TRACK_GRACE_FRAMES);
//   - no stretch outside the boss fights and the clear sequence holds nothing
//     to meet for longer than 20 s.
// One test per stage over its five clears (the kinds are met across them),
// one per whole game and one per difficulty for the carrier, so that they
// run side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/camera.h"
#include "core/game_state.h"
#include "core/input.h"
#include "core/player.h"
#include "core/present.h"
#include "core/records.h"
#include "player_meets.h"
#include "stage_clear_playback.h"
#include "stages/stage5/stage5_kinds.h"
#include "support/run_folder.h"
#include "tools/recorded_game.h"

namespace fs = std::filesystem;

namespace {

constexpr int DIFFICULTY_COUNT = 5;
constexpr int STAGE_COUNT = 7;

// What every play of a stage must show, whatever the others show.
void ExpectWhatEveryPlayMeets(const MeetingLog& log, const std::string& name) {
  std::printf("%s: %d frames, kinds spawned %s, met %s; longest empty stretch %d frames from %d", name.c_str(),
              log.frames, KindList(log.KindsSpawned()).c_str(), KindList(log.KindsMet()).c_str(), log.longestEmpty,
              log.longestEmptyFrom);
  if (log.stage == 5) std::printf("; drops made %d, met %d", log.DropsMade(), log.DropsMet());
  std::printf("\n");
  if (log.stage == 5) {
    EXPECT_GT(log.DropsMet(), 0) << name << ": no waterfall drop is seen falling (" << log.DropsMade() << " made)";
  }
  for (const std::string& f : log.FormationsAllCrashed())
    ADD_FAILURE() << name << ": a formation ends all in rock or a solid enemy: " << f;
  for (const std::string& b : log.BossesWithoutTheirTrack())
    ADD_FAILURE() << name << ": a boss comes without its track: " << b;
  EXPECT_LE(log.longestEmpty, EMPTY_STRETCH_FRAMES)
      << name << ": nothing to meet for " << log.longestEmpty << " frames from stage frame " << log.longestEmptyFrom;
}

class PlayerMeetsOnStage : public ::testing::TestWithParam<int> {};

TEST_P(PlayerMeetsOnStage, EveryKindAndStretchOfItsClears) {
  const int stage = GetParam();
  std::set<int32_t> spawned, met;
  int played = 0;
  for (int difficulty = 0; difficulty < DIFFICULTY_COUNT; ++difficulty) {
    const StageClearPlayback clear(stage, difficulty, "player_meets_s" + std::to_string(stage));
    if (!clear.skip.empty()) continue;
    ASSERT_EQ(clear.error, "");
    MeetingLog log(stage);
    clear.Play([&log] { log.Note(); });
    ExpectWhatEveryPlayMeets(log, "s" + std::to_string(stage) + "_" + DifficultyCaseName(difficulty));
    const std::set<int32_t> s = log.KindsSpawned(), m = log.KindsMet();
    spawned.insert(s.begin(), s.end());
    met.insert(m.begin(), m.end());
    played += 1;
  }
  if (played == 0) GTEST_SKIP() << "no recording of stage " << stage;
  for (const std::string& k : KindsNotMetAsListed(stage, spawned, met, "any of its clears"))
    ADD_FAILURE() << k;
}

INSTANTIATE_TEST_SUITE_P(Clears, PlayerMeetsOnStage, ::testing::Range(1, STAGE_COUNT + 1),
                         [](const ::testing::TestParamInfo<int>& info) { return "Stage" + std::to_string(info.param); });

class PlayerMeetsOnWholeGame : public ::testing::TestWithParam<std::string> {};

TEST_P(PlayerMeetsOnWholeGame, EveryStretchOfEachStage) {
  const std::string name = GetParam();
  const fs::path game = fs::path(FLIT_SOURCE_DIR) / "tests/data/games" / (name + ".rpy");
  if (!fs::exists(game)) GTEST_SKIP() << "no game " << game;
  std::string why;
  const std::string dir = TryMakeRunFolderCopy("player_meets_" + name, why);
  if (dir.empty()) GTEST_SKIP() << why;
  ScopedWorkingDirectory cwd(dir);
  PutTheOnlyReplay(game.string());
  std::vector<MeetingLog> logs;
  const GamePlayback played = PlayFromReplayScreen([&logs] {
    if (stageNumber < 1 || stageNumber > STAGE_COUNT) return;
    if (logs.empty() || logs.back().stage != stageNumber) logs.emplace_back(stageNumber);
    logs.back().Note();
  });
  ASSERT_EQ(played.stuck, "");
  ASSERT_EQ(logs.size(), size_t{STAGE_COUNT});
  for (const MeetingLog& log : logs) ExpectWhatEveryPlayMeets(log, name + " stage " + std::to_string(log.stage));
}

INSTANTIATE_TEST_SUITE_P(Games, PlayerMeetsOnWholeGame, ::testing::Values("easy_good", "easy_bad"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// Stage 5's carrier left alone: its clear is played back up to the carrier's
// coming, and from then on the ship holds its fire (no shot, no flit) and
// cannot be hurt, while the scroll goes on as the stage drives it. The
// carrier must not be destroyed, by the ship or by rock, and must leave the
// view on its left.
class CarrierLeftAlone : public ::testing::TestWithParam<int> {};

// Whether the carrier sails; its core, once open, is kept at full strength,
// so that not even a ram of the ship, which goes on flying the recording's
// way, wears it down. The carrier's parts are in its back list; both lists
// are looked through.
bool CarrierSailsUnhurt() {
  for (Enemy& e : enemies) {
    if (e.kind != STAGE5_ENEMY_CARRIER || e.state != 2) continue;
    const struct {
      const int16_t* slots;
      int16_t count;
    } lists[] = {{e.backParts, e.backPartCount}, {e.frontParts, e.frontPartCount}};
    for (const auto& list : lists)
      for (int i = 0; i < list.count && i < ENEMY_PART_LIST_SIZE; ++i) {
        const int16_t part = list.slots[i];
        if (part < 0 || part >= ENEMY_PART_POOL_SIZE) continue;
        EnemyPart& core = enemyParts[part];
        if (core.kind == STAGE5_PART_CARRIER_CORE && core.hp > 0) core.hp = core.maxHp;
      }
    return true;
  }
  return false;
}

TEST_P(CarrierLeftAlone, SailsOutOfTheViewToTheLeft) {
  const StageClearPlayback clear(5, GetParam(), "carrier_left_alone");
  if (!clear.skip.empty()) GTEST_SKIP() << clear.skip;
  ASSERT_EQ(clear.error, "");
  MeetingLog log(5);
  int came = 0;
  double viewLeftMapX = 0;  // while it last sailed
  clear.Play([&] {
    log.Note();
    const bool sails = CarrierSailsUnhurt();
    if (came == 0 && !sails) return;
    if (came == 0) came = log.frames;
    // From here on the recording's buttons move the ship but no longer fire.
    for (size_t i = static_cast<size_t>(std::max(replayCursor, 0)); i < replayBuffer.size(); ++i)
      replayBuffer[i] &= ~(REPLAY_SHOT | REPLAY_FLIT);
    player.invulnerableFrames = 2;
    if (sails) viewLeftMapX = -cameraX;
  });
  ASSERT_NE(came, 0) << "no carrier came";
  const auto carrier = std::find_if(log.lives.begin(), log.lives.end(),
                                    [](const EnemyLife& l) { return l.kind == STAGE5_ENEMY_CARRIER; });
  ASSERT_TRUE(carrier != log.lives.end());
  const bool ended = carrier->lastFrame < log.frames;
  std::printf("the carrier came at stage frame %d and %s at %d, last at view (%.0f, %.0f), the view's left edge at "
              "map x %.0f\n",
              came, carrier->destroyed ? "was destroyed" : ended ? "left" : "was still there", carrier->lastFrame,
              carrier->lastViewX, carrier->lastViewY, viewLeftMapX);
  EXPECT_TRUE(ended) << "the carrier was still there when the stage ended";
  EXPECT_FALSE(carrier->destroyed) << "the carrier left alone was destroyed at view (" << carrier->lastViewX << ", "
                                   << carrier->lastViewY << "), the view's left edge at map x " << viewLeftMapX;
  EXPECT_LT(carrier->lastViewX, -WORK_SCREEN_WIDTH / 2.0) << "the carrier did not leave the view on its left";
}

INSTANTIATE_TEST_SUITE_P(Clears, CarrierLeftAlone, ::testing::Range(0, DIFFICULTY_COUNT), DifficultyParamName);

}  // namespace
