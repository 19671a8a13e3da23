// Stage 2's recorded clears are full clears: on every difficulty the pilot
// destroyed the hub, the second mid-boss and the boss before their time
// limits. The hub takes only the flit's slash and round attack (the main
// shot passes through it), so a pilot that stops cutting through it leaves
// it to its time limit, and the recording made with it shows that here.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/game_state.h"
#include "support/file_bytes.h"
#include "support/run_folder.h"
#include "tools/pilot.h"
#include "tools/record_clears_file.h"

namespace fs = std::filesystem;

namespace {

class StageTwoClear : public ::testing::TestWithParam<int> {};

TEST_P(StageTwoClear, BeatsTheHubTheSecondMidBossAndTheBossInTime) {
  const fs::path file = fs::path(FLIT_SOURCE_DIR) / "tests/data/clears" / ClearFileName(2, GetParam());
  if (!fs::exists(file)) GTEST_SKIP() << "no recording " << file;
  ClearRecording recording;
  ASSERT_EQ(DecodeClearRecording(ReadFileBytes(file.string()), &recording), "");
  std::string why;
  const std::string dir = TryMakeRunFolderCopy("stage2_fights_" + std::to_string(GetParam()), why);
  if (dir.empty()) GTEST_SKIP() << why;
  ScopedWorkingDirectory cwd(dir);
  PilotFlight flight;
  flight.stage = 2;
  flight.difficulty = GetParam();

  const PilotTally t = PlayBackStage(flight, recording.replay, {});

  EXPECT_EQ(t.fightsMet, 3);
  EXPECT_EQ(t.fightsBeaten, 3);
  EXPECT_EQ(t.bossBeatenInTime, 3);
}

INSTANTIATE_TEST_SUITE_P(EveryDifficulty, StageTwoClear, ::testing::Range(0, DIFFICULTY_COUNT),
                         [](const ::testing::TestParamInfo<int>& info) {
                           std::string name = difficultyNames[info.param];
                           for (size_t i = 1; i < name.size(); ++i) name[i] = static_cast<char>(name[i] - 'A' + 'a');
                           return name;
                         });

}  // namespace
