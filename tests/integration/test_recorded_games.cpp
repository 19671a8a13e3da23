// Whole EASY games from the title into each ending, flown unassisted by the
// stage pilot and saved by the game's own SAVE REPLAY (tests/data/games/,
// made by tools/record_games): one destroys the stage-6 airship's core while
// the arm still holds the captured ship and frees the escort for the good
// ending, the other leaves the airship alone for the bad one. Each replay is
// chosen on the title's REPLAY screen and played through every stage, the
// ending and its staff roll to the GAME END menu and back to the title, and
// its state compared with the recorded game's after every stage frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/records.h"
#include "integration/ending_seen.h"
#include "support/file_bytes.h"
#include "support/run_folder.h"
#include "tools/fight_limits.h"
#include "tools/recorded_game.h"

namespace fs = std::filesystem;

namespace {

const fs::path GAMES = fs::path(FLIT_SOURCE_DIR) / "tests/data/games";

constexpr int BOSSES_IN_TIME_POINTS = 3;

// Counts per stage the mid-bosses and bosses whose time limit ran out while
// they still fought.
struct FightTimeOuts {
  std::map<int, int> perStage;
  FightLimits limits;

  void Note() { perStage[stageNumber] += limits.Note(0).timedOut; }
};

// The games kept: "easy_good.rpy" frees the escort, "easy_bad.rpy" does not,
// each with its ".states" beside it.
struct WholeGame {
  std::string name;
  bool escortFreed;
};

void PrintTo(const WholeGame& game, std::ostream* os) { *os << game.name; }

std::vector<WholeGame> KeptGames() {
  std::vector<WholeGame> games;
  for (const WholeGame& game : {WholeGame{"easy_good", true}, WholeGame{"easy_bad", false}})
    if (fs::exists(GAMES / (game.name + ".rpy"))) games.push_back(game);
  return games;
}

std::string ReRecordHint() {
  return "\nIf play changed on purpose, record the games again: build/tools/record_games build/run tests/data/games "
         "(or only --rehash when what the state hash covers changed).";
}

class RecordedJourney : public ::testing::TestWithParam<WholeGame> {};

TEST_P(RecordedJourney, PlaysFromTheReplayScreenAsRecordedThroughTheStaffRollBeatingItsFightsInTime) {
  const WholeGame game = GetParam();
  const std::string& name = game.name;
  std::vector<uint64_t> recorded;
  ASSERT_EQ(DecodeGameStates(ReadFileBytes((GAMES / (name + ".states")).string()), &recorded), "") << name;
  std::string why;
  const std::string dir = TryMakeRunFolderCopy("recorded_journey_" + name, why);
  if (dir.empty()) GTEST_SKIP() << why;
  ScopedWorkingDirectory cwd(dir);
  const fs::path replay = PutTheOnlyReplay((GAMES / (name + ".rpy")).string());

  std::map<int, int> pointsEarned;  // upgradePointsEarned once the stage was cleared
  std::map<int, int> inTime;        // bossBeatenInTime then
  FightTimeOuts timeOuts;
  EndingSeen ending;
  const GamePlayback played = PlayFromReplayScreen([&] {
    if (stageNumber <= PLAYING_STAGE_COUNT) timeOuts.Note();
    if (stageCleared == 1 && stageNumber < ENDING_STAGE) {
      pointsEarned[stageNumber] = upgradePointsEarned;
      inTime[stageNumber] = bossBeatenInTime;
    }
    if (stageNumber == ENDING_STAGE) ending.Note();
  });
  EXPECT_EQ(played.stuck, "");
  EXPECT_EQ(CompareGameStates(recorded, played), "") << name << ReRecordHint();
  EXPECT_EQ(played.stagesEntered, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  // The playback used every element and never asked for more.
  EXPECT_EQ(static_cast<std::uintmax_t>(played.cursorAtClose), fs::file_size(replay));
  EXPECT_FALSE(played.ranOut);
  EXPECT_TRUE(played.gameEndMenuSeen);
  EXPECT_TRUE(played.titleAgain) << "the title did not come back after the GAME END menu";

  // Every stage was cleared, each of its mid-bosses and bosses beaten by
  // the ship's shots before its time limit; only the bad game leaves the
  // airship to its limit. The airship gave its points only when it was beaten in time, and
  // freed the escort only when its core died before the arm swung.
  for (int stage = 1; stage <= PLAYING_STAGE_COUNT; ++stage) {
    EXPECT_TRUE(pointsEarned.count(stage) == 1) << "stage " << stage << " was not cleared";
    const bool leftOnPurpose = stage == 6 && !game.escortFreed;
    EXPECT_EQ(inTime[stage], leftOnPurpose ? 0 : BOSSES_IN_TIME_POINTS) << "stage " << stage << "'s boss group";
    if (!leftOnPurpose) {
      EXPECT_EQ(timeOuts.perStage[stage], 0) << "fights left to their time limit in stage " << stage;
    }
  }
  EXPECT_EQ(pointsEarned[6], game.escortFreed ? BOSSES_IN_TIME_POINTS : 0) << "points for the stage-6 airship";
  ExpectTheEnding(ending, game.escortFreed);
}

// A game whose replay is not kept is not played (see the README on record_games).
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RecordedJourney);
INSTANTIATE_TEST_SUITE_P(WholeGame, RecordedJourney, ::testing::ValuesIn(KeptGames()),
                         [](const ::testing::TestParamInfo<WholeGame>& info) {
                           return std::string(info.param.escortFreed ? "GoodEnding" : "BadEnding");
                         });

}  // namespace
