// A stage's first load in a process meets what no load touched before (its
// memory, the decoding ahead, no enemy set or map sheets loaded); a later one
// finds what the loads before it left. Both must start the same stage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/graphics.h"
#include "core/present.h"
#include "core/sound.h"
#include "platform/platform.h"
#include "support/headless_stage.h"

namespace {

std::vector<unsigned int> WorkScreenPixels() {
  std::vector<unsigned int> pixels(static_cast<size_t>(WORK_SCREEN_WIDTH) * WORK_SCREEN_HEIGHT);
  EXPECT_EQ(ReadDrawTargetPixels(workScreen, 0, 0, WORK_SCREEN_WIDTH, WORK_SCREEN_HEIGHT, pixels.data()), 0);
  return pixels;
}

// A new game at the stage loaded after whatever the loads before left, as the
// stage loop leaves a finished stage -> its first frame's pixels.
std::vector<unsigned int> FirstFrameOfAnotherLoad(int16_t stage, int16_t onDifficulty) {
  FreeStageSheets();
  FreeStageSounds();
  stageSheetsLoaded = 0;
  BeginNewNormalGame(stage, onDifficulty);
  std::string error;
  EXPECT_TRUE(LoadAndStartStage(&error)) << error;
  RunDrawnStageFrame();
  return WorkScreenPixels();
}

struct LoadCase {
  int16_t stage;
  int16_t between;  // the stage loaded in between: other sheets, maybe the other enemy set
};

class FirstStageLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(FirstStageLoad, DrawsTheFirstFrameALaterLoadDraws) {
  const LoadCase c = GetParam();
  StageInRunFolder game(FLIT_RUN_DIR, c.stage, 1);
  if (!game.started()) GTEST_SKIP() << game.error();
  RunDrawnStageFrame();
  const std::vector<unsigned int> first = WorkScreenPixels();
  size_t unlikeTheCorner = 0;
  for (unsigned int p : first) unlikeTheCorner += p != first[0] ? 1 : 0;
  ASSERT_GT(unlikeTheCorner, first.size() / 4) << "the first frame shows the stage";
  FirstFrameOfAnotherLoad(c.between, 1);
  const std::vector<unsigned int> later = FirstFrameOfAnotherLoad(c.stage, 1);
  size_t differing = 0;
  for (size_t i = 0; i < first.size(); ++i) differing += first[i] != later[i] ? 1 : 0;
  EXPECT_EQ(differing, 0u) << "pixels of stage " << c.stage << "'s first frame that differ";
}

// Stage 1 after a stage of the other enemy set, stage 4 (enemy set 1) after
// stage 1, stage 8 (which borrows stage 7's tile sheets) after stage 7.
INSTANTIATE_TEST_SUITE_P(Stages, FirstStageLoad,
                         ::testing::Values(LoadCase{1, 5}, LoadCase{4, 1}, LoadCase{8, 7}),
                         [](const ::testing::TestParamInfo<LoadCase>& info) {
                           return "Stage" + std::to_string(info.param.stage) + "After" +
                                  std::to_string(info.param.between);
                         });

}  // namespace
