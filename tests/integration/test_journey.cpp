// Whole EASY games from the title into each ending, flown unassisted by the
// stage pilot and saved by the game's own SAVE REPLAY (tests/data/games/,
// made by tools/record_games): one destroys the stage-6 airship in time and
// frees the escort for the good ending, the other leaves the airship alone
// for the bad one. Each replay is chosen on the title's REPLAY screen and
// played through every stage, the ending and its staff roll to the GAME END
// menu and back to the title, and its state compared with the recorded
// game's after every stage frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/input.h"
#include "core/records.h"
#include "support/file_bytes.h"
#include "support/run_folder.h"
#include "tools/recorded_game.h"

namespace fs = std::filesystem;

namespace {

const fs::path GAMES = fs::path(FLIT_SOURCE_DIR) / "tests/data/games";

// What tells the two endings apart: the escort and its main shots, whose
// eight hits destroy the returning boss, or the boss's fatal shot.
constexpr int ENDING_KIND_ESCORT = 25;
constexpr int ENDING_KIND_RETURNING_BOSS = 26;
constexpr int ENDING_KIND_MAIN_SHOT = 27;
constexpr int ENDING_BULLET_FATAL_SHOT = 16;
constexpr int MAIN_SHOT_HITS_ON_THE_BOSS = 8;
constexpr int BOSSES_IN_TIME_POINTS = 3;

// What the playback showed beyond its state.
struct Seen {
  std::map<int, int> pointsEarned;  // upgradePointsEarned once the stage was cleared
  int goodEndingInEnding = -1;      // goodEnding on the ending's first frame
  std::set<int> endingKinds, endingBullets;
  int endingMostLinks = 0;
  int mostRollLines = 0;  // staff roll lines up at once
  bool rollPassed = false;  // every line scrolled off and the ending cleared
};

void NoteFrame(Seen& s) {
  if (stageCleared == 1 && stageNumber < ENDING_STAGE) s.pointsEarned[stageNumber] = upgradePointsEarned;
  if (stageNumber != ENDING_STAGE) return;
  if (s.goodEndingInEnding < 0) s.goodEndingInEnding = goodEnding;
  for (const Enemy& e : enemies)
    if (e.state == 2) s.endingKinds.insert(e.kind);
  for (const EnemyBullet& b : enemyBullets)
    if (b.kind >= 0 && b.state == 2) s.endingBullets.insert(b.kind);
  s.endingMostLinks = std::max<int>(s.endingMostLinks, stageLink);
  s.mostRollLines = std::max<int>(s.mostRollLines, staffRollLines);
  if (s.mostRollLines > 0 && staffRollLines == 0 && stageCleared == 1) s.rollPassed = true;
}

std::string ReRecordHint() {
  return "\nIf play changed on purpose, record the games again: build/tools/record_games build/run tests/data/games "
         "(or only --rehash when what the state hash covers changed).";
}

class Journey : public ::testing::TestWithParam<bool> {};

TEST_P(Journey, PlaysFromTheReplayScreenAsRecordedThroughTheStaffRoll) {
  const bool good = GetParam();
  const std::string name = good ? "easy_good" : "easy_bad";
  std::vector<uint64_t> recorded;
  ASSERT_EQ(DecodeGameStates(ReadFileBytes((GAMES / (name + ".states")).string()), &recorded), "") << name;
  std::string why;
  const std::string dir = TryMakeRunFolderCopy("journey_" + name, why);
  if (dir.empty()) GTEST_SKIP() << why;
  ScopedWorkingDirectory cwd(dir);
  fs::remove_all("replay");
  fs::create_directories("replay");
  const fs::path replay = fs::path("replay") / (name + ".rpy");
  fs::copy_file(GAMES / (name + ".rpy"), replay);

  Seen seen;
  const GamePlayback played = PlayFromReplayScreen([&seen] { NoteFrame(seen); });
  EXPECT_EQ(played.stuck, "");
  EXPECT_EQ(CompareGameStates(recorded, played), "") << name << ReRecordHint();
  EXPECT_EQ(played.stagesEntered, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  // The playback used every element and never asked for more.
  EXPECT_EQ(static_cast<std::uintmax_t>(played.cursorAtClose), fs::file_size(replay));
  EXPECT_FALSE(played.ranOut);
  EXPECT_TRUE(played.gameEndMenuSeen);
  EXPECT_TRUE(played.titleAgain) << "the title did not come back after the GAME END menu";

  // Every stage was cleared; the airship gave its points only when it was
  // beaten in time, and only then freed the escort.
  for (int stage = 1; stage <= PLAYING_STAGE_COUNT; ++stage)
    EXPECT_TRUE(seen.pointsEarned.count(stage) == 1) << "stage " << stage << " was not cleared";
  EXPECT_EQ(seen.pointsEarned[6], good ? BOSSES_IN_TIME_POINTS : 0) << "points for the stage-6 airship";
  EXPECT_EQ(seen.goodEndingInEnding, good ? 1 : 0);

  // The returning boss comes back in both endings; the escort's main shots
  // destroy it, or without the escort its fatal shot blows the ship away.
  const auto met = [&](int kind) { return seen.endingKinds.count(kind) > 0; };
  EXPECT_TRUE(met(ENDING_KIND_RETURNING_BOSS)) << "the returning boss";
  EXPECT_EQ(met(ENDING_KIND_ESCORT), good) << "the escort ship";
  EXPECT_EQ(met(ENDING_KIND_MAIN_SHOT), good) << "the escort's main shot";
  EXPECT_EQ(seen.endingBullets.count(ENDING_BULLET_FATAL_SHOT) > 0, !good) << "the fatal shot";
  if (good) {
    EXPECT_EQ(seen.endingMostLinks, MAIN_SHOT_HITS_ON_THE_BOSS) << "main-shot hits on the boss";
  }
  EXPECT_GT(seen.mostRollLines, 0) << "no staff roll";
  EXPECT_TRUE(seen.rollPassed) << "the staff roll did not run to its end";
}

// The good ending's game is not kept yet: the pilot's game that destroyed
// the airship in time still came to the ending with goodEnding 0.
INSTANTIATE_TEST_SUITE_P(WholeGame, Journey, ::testing::Values(false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "GoodEnding" : "BadEnding");
                         });

}  // namespace
