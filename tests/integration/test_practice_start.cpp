// The clears of tests/data/clears/ are recorded by the pilot from the
// title's hand-over of a stage (the points a practice start grants for it).
// The same stage started through the title's PRACTICE menu, its recorded
// buttons pressed as keys, computes the same frames: a practice game records
// no replay, so its frames are counted one by one and hashed as the clear's
// playback hashes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/input.h"
#include "platform/headless.h"
#include "support/file_bytes.h"
#include "support/run_folder.h"
#include "support/state_hash.h"
#include "tools/pilot.h"
#include "tools/pilot_menus.h"
#include "tools/record_clears_file.h"

namespace fs = std::filesystem;

namespace {

const fs::path CLEARS = fs::path(FLIT_SOURCE_DIR) / "tests/data/clears";

struct PracticeRun {
  std::vector<int> buttons;  // the recording's stage-frame bytes
  std::vector<uint32_t> hashes;
  bool started = false;
  bool resultLeft = false;
  bool closing = false;
  std::vector<int> levelsAtStart;
  SkillBuyer skills;
} practice;

bool InPracticeStage() { return stageSheetsLoaded == 1 && paused == 0 && leaveStageLoop == 0 && stageNumber >= 1; }

// The stage's frames count one by one (a practice game records no replay),
// each hashed as the clear's playback hashes it, then the next byte's
// buttons held; the skill screen buys the recording's levels as the pilot
// buys.
void PracticeHook(int frame) {
  if (practice.closing) return;
  if (InPracticeStage()) {
    if (!practice.started) practice.levelsAtStart.assign(std::begin(skillLevels), std::end(skillLevels));
    practice.started = true;
    practice.hashes.push_back(FrameStateHash(HashGameState()));
    if (practice.hashes.size() < practice.buttons.size()) PressReplayButtons(practice.buttons[practice.hashes.size()]);
    return;
  }
  if (practice.started) {
    // A practice stage ends in the GAME END menu.
    practice.resultLeft = stageEndAction == END_ACTION_GAME_END;
    practice.closing = true;
    SetHeadlessCloseAfterFrames(1);
    return;
  }
  practice.skills.Press(frame);
}

class PracticeJourney : public ::testing::TestWithParam<std::string> {};

TEST_P(PracticeJourney, ComputesTheFramesOfTheHandOver) {
  ClearRecording r;
  ASSERT_EQ(DecodeClearRecording(ReadFileBytes((CLEARS / (GetParam() + ".clear")).string()), &r), "");
  std::string why;
  const std::string dir = TryMakeRunFolderCopy("practice_" + GetParam(), why);
  if (dir.empty()) GTEST_SKIP() << why;
  ScopedWorkingDirectory cwd(dir);
  // The stage was reached before on this difficulty, so the practice page offers it.
  fs::create_directories("Option");
  std::ofstream("Option/start" + std::to_string(r.difficulty) + ".dat") << PLAYING_STAGE_COUNT << "\n";

  practice = PracticeRun{};
  practice.buttons.assign(r.replay.begin() + 1 + SKILL_COUNT, r.replay.end());
  practice.skills.upTo.assign(r.replay.begin() + 1, r.replay.begin() + 1 + SKILL_COUNT);
  GameRoute route;
  route.choice = TitleChoice::PRACTICE;
  route.difficulty = r.difficulty;
  route.stage = r.stage;
  ASSERT_TRUE(PlayThroughTitle(route, GameSoFar{}, PracticeHook));
  EXPECT_EQ(practice.levelsAtStart, std::vector<int>(r.replay.begin() + 1, r.replay.begin() + 1 + SKILL_COUNT))
      << "the skill screen bought other levels";
  ASSERT_EQ(practice.hashes.size(), r.hashes.size());
  const auto differs = std::mismatch(r.hashes.begin(), r.hashes.end(), practice.hashes.begin());
  EXPECT_TRUE(differs.first == r.hashes.end())
      << "the game state differs after stage frame " << (differs.first - r.hashes.begin() + 1);
  EXPECT_TRUE(practice.resultLeft);
}

// The shortest clears: the last stage and the one before, reached by the
// practice page's stage row.
INSTANTIATE_TEST_SUITE_P(Clear, PracticeJourney, ::testing::Values("s6_easy", "s7_easy"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
