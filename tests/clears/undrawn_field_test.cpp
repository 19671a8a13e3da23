// Nothing of the play field is left undrawn where the stage draws its world:
// every recorded clear of tests/data/clears/ (each stage 1-7 on every
// difficulty, as the pilot flew it with nothing helped) is played back with
// its draws recorded, and on every sixth stage frame no square of the field
// as large as a tile (32x32 px, support/undrawn_field.h) lacks an opaque
// texel of the background layers, the back tiles or the terrain. Where the
// far layer is hidden (stage 4's climb, stage 5 between its first two bound
// points) the near layer alone must fill what the tiles leave open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/camera.h"
#include "core/game_state.h"
#include "support/drawn_frame.h"
#include "support/undrawn_field.h"
#include "stage_clear_playback.h"

namespace {

constexpr int FIELD_CHECK_PERIOD = 6;  // stage frames between two looks at the field

struct FieldCase {
  int stage;
  int difficulty;
};

// The holes a playback showed: the first and the largest, with the stage
// frame and the view's left map x at each.
struct UndrawnTally {
  int checkedFrames = 0, framesWithHoles = 0;
  int firstFrame = 0, firstMapX = 0, worstFrame = 0, worstMapX = 0;
  UndrawnField first, worst;

  void Add(int frame, const UndrawnField& u) {
    ++checkedFrames;
    if (u.side < UNDRAWN_SIDE_LIMIT) return;
    const int mapX = static_cast<int>(-cameraX);
    if (framesWithHoles++ == 0) first = u, firstFrame = frame, firstMapX = mapX;
    if (u.side > worst.side || (u.side == worst.side && u.percent > worst.percent))
      worst = u, worstFrame = frame, worstMapX = mapX;
  }
  std::string Describe() const {
    return std::to_string(framesWithHoles) + " of " + std::to_string(checkedFrames) +
           " checked frames show a hole; the first at stage frame " + std::to_string(firstFrame) + " (view from map x " +
           std::to_string(firstMapX) + "): " + first.Describe() + "; the largest at stage frame " +
           std::to_string(worstFrame) + " (map x " + std::to_string(worstMapX) + "): " + worst.Describe();
  }
};

class ClearedField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(ClearedField, NoAreaOfThePlayFieldIsLeftUndrawn) {
  const FieldCase c = GetParam();
  const StageClearPlayback clear(c.stage, c.difficulty, "cleared_field");
  if (!clear.skip.empty()) GTEST_SKIP() << clear.skip;
  ASSERT_EQ(clear.error, "");
  DrawnFrames drawn;
  UndrawnTally tally;
  int frame = 0;

  const PilotTally played = clear.Play([&] {
    if (++frame % FIELD_CHECK_PERIOD == 0 && FieldCheckedThisFrame()) tally.Add(frame, MeasureUndrawnField(drawn));
    drawn.NextFrame();
  });

  ASSERT_TRUE(played.resultReached) << "the recording no longer plays through its stage";
  EXPECT_GT(tally.checkedFrames, 100);
  EXPECT_EQ(tally.framesWithHoles, 0) << tally.Describe();
}

std::vector<FieldCase> EveryClear() {
  std::vector<FieldCase> cases;
  for (int stage = 1; stage <= 7; ++stage)
    for (int difficulty = 0; difficulty < DIFFICULTY_COUNT; ++difficulty) cases.push_back({stage, difficulty});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryStageAndDifficulty, ClearedField, ::testing::ValuesIn(EveryClear()),
                         [](const ::testing::TestParamInfo<FieldCase>& info) {
                           return "Stage" + std::to_string(info.param.stage) + DifficultyCaseName(info.param.difficulty);
                         });

}  // namespace
