// Nothing of the play field is left undrawn where the stage draws its world:
// every recorded clear of tests/data/clears/ (each stage 1-7 on every
// difficulty, as the pilot flew it with nothing helped) is played back with
// its draws recorded, and on every sixth stage frame no square of the field
// as large as a tile (32x32 px, support/undrawn_field.h) lacks an opaque
// texel of the background layers, the back tiles or the terrain. Where the
// far layer is hidden (stage 4's climb, stage 5 between its first two bound
// points) the near layer alone must fill what the tiles leave open.
//
// The check itself is held to frames that show a known hole: chips made by
// hand over a field of opaque ones (a transparent chip, an opaque one, a
// chip whose transparent square lies just below and at the tile's size), and
// stage 5 between its first two bound points, where the far layer hides,
// drawn with its near layer as built and once without the fill the data set
// gives it there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/camera.h"
#include "core/game_state.h"
#include "core/graphics.h"
#include "core/map.h"
#include "core/present.h"
#include "platform/platform.h"
#include "support/drawn_frame.h"
#include "support/headless_stage.h"
#include "support/run_folder.h"
#include "support/undrawn_field.h"
#include "stage_clear_playback.h"
#include "tools/fmf.h"
#include "tools/maps.h"
#include "tools/raster.h"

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

// A hand-made frame: the field laid with opaque 64x64 chips of the far
// layer but for one cell, where the case's chip of the near layer stands.
constexpr int HAND_CHIP = 64;
constexpr int HAND_CELL_X = 320, HAND_CELL_Y = 128;  // the case's cell on the field

struct HandChip {
  const char* what;
  int clearX, clearY, clearW, clearH;  // its transparent rectangle in its own pixels (0 wide: none)
  bool hole;                           // reported as a hole in the picture
  int side;                            // the largest undrawn square, pixels a side
};

// A chip of the case's shape, loaded as a picture with alpha -> its handle.
int LoadHandChip(const std::string& path, const HandChip& c) {
  Canvas canvas = CreateCanvas(HAND_CHIP, HAND_CHIP, false);
  FillRect(canvas, 0, 0, HAND_CHIP, HAND_CHIP, Rgb{40, 90, 60});
  if (c.clearW > 0) ClearRect(canvas, c.clearX, c.clearY, c.clearW, c.clearH);
  const bool saved = SaveCanvas(canvas, path);
  FreeCanvas(canvas);
  return saved ? LoadImageFile(path.c_str()) : -1;
}

// The check samples every 4 px and calls an undrawn square of 32x32 px or
// more a hole; a chip's transparent texels leave the field undrawn, however
// large the box it is drawn in.
TEST(UndrawnFieldCheck, FindsTheHolesOfHandMadeFrames) {
  // The transparent squares lie on the sample grid: 28 px are 7 samples, 32 px 8.
  const HandChip cases[] = {
      {"a fully transparent chip", 0, 0, HAND_CHIP, HAND_CHIP, true, 64},
      {"an opaque chip", 0, 0, 0, 0, false, 0},
      {"a chip with a transparent 28x28 px square", 16, 16, 28, 28, false, 28},
      {"a chip with a transparent 32x32 px square", 16, 16, 32, 32, true, 32},
  };
  const std::string scratch = MakeScratchFolder("undrawn_field_hand_made");
  ASSERT_TRUE(StartHeadlessLibrary());
  const int16_t stageBefore = stageNumber;
  const int farBefore = farChipGraphs[0], nearBefore = nearChipGraphs[0];
  stageNumber = 1;
  workScreen = CreateDrawTarget(WORK_SCREEN_WIDTH, WORK_SCREEN_HEIGHT, false);
  ASSERT_GT(workScreen, 0);
  const HandChip ground{"ground", 0, 0, 0, 0, false, 0};
  farChipGraphs[0] = LoadHandChip(scratch + "/ground.png", ground);
  ASSERT_GT(farChipGraphs[0], 0);
  int n = 0;
  for (const HandChip& c : cases) {
    nearChipGraphs[0] = LoadHandChip(scratch + "/chip" + std::to_string(n++) + ".png", c);
    ASSERT_GT(nearChipGraphs[0], 0) << c.what;
    DrawnFrames drawn;
    SetDrawTarget(workScreen);
    ClearDrawTarget();
    for (int y = 0; y < PLAYFIELD_HEIGHT; y += HAND_CHIP)
      for (int x = 0; x < WORK_SCREEN_WIDTH; x += HAND_CHIP)
        DrawImage(x, y, x == HAND_CELL_X && y == HAND_CELL_Y ? nearChipGraphs[0] : farChipGraphs[0], true);
    const UndrawnField u = MeasureUndrawnField(drawn);
    EXPECT_EQ(u.side >= UNDRAWN_SIDE_LIMIT, c.hole) << c.what << ": " << u.Describe();
    EXPECT_EQ(u.side, c.side) << c.what << ": " << u.Describe();
    if (c.side > 0 && u.side == c.side) {
      EXPECT_TRUE(u.x == HAND_CELL_X + c.clearX && u.y == HAND_CELL_Y + c.clearY) << c.what << ": " << u.Describe();
    }
  }
  farChipGraphs[0] = farBefore;
  nearChipGraphs[0] = nearBefore;
  workScreen = 0;
  stageNumber = stageBefore;
  ShutdownLibrary();
}

// Stage 5 between its first two bound points hides its far layer: there the
// near layer, filled whole in that variant, is all that lies behind the
// tiles. Built without that fill, a restart at the checkpoint in that stretch
// shows a hole; as built, none.
TEST(UndrawnFieldCheck, FindsStageFivesHoleWithoutItsNearLayerFill) {
  constexpr int16_t CHECKPOINT_IN_STRETCH = 2;  // the shaft down
  constexpr int SETTLE_FRAMES = 10;             // the layers follow the restarted view
  struct Case {
    const char* what;
    bool filled;
    bool hole;
  };
  const Case cases[] = {{"near layer as built", true, false}, {"near layer without its fill", false, true}};
  if (!std::filesystem::exists(std::filesystem::path(FLIT_RUN_DIR) / "data"))
    GTEST_SKIP() << "no default data set at " << FLIT_RUN_DIR;
  StageInRunFolder stage(FLIT_RUN_DIR, 5, 1);
  ASSERT_TRUE(stage.started()) << stage.error();
  ASSERT_GE(checkpointX[CHECKPOINT_IN_STRETCH], 0);
  for (const Case& c : cases) {
    StageDescription d = DescribeStage(5);
    if (!c.filled) d.nearLayerOnlyVariant = -1;
    const std::vector<uint8_t> bytes = EncodeFmf(BuildBackgroundMap(d));
    MapFile background;
    std::string error;
    ASSERT_TRUE(DecodeMapFile(bytes.data(), bytes.size(), background, &error)) << error;
    DecodeBackgroundMap(background);
    FreeMapFile(background);
    checkpointIndex = CHECKPOINT_IN_STRETCH;
    StartAtCheckpoint();
    DrawnFrames drawn;
    for (int frame = 0; frame < SETTLE_FRAMES; ++frame) {
      drawn.NextFrame();
      RunDrawnStageFrame();
    }
    ASSERT_TRUE(FieldCheckedThisFrame()) << c.what;
    ASSERT_EQ(backgroundVariant, 1) << c.what << ": the view is between the first two bound points";
    ASSERT_EQ(bgLayerShown[0], 0) << c.what << ": the far layer hides";
    const UndrawnField u = MeasureUndrawnField(drawn);
    EXPECT_EQ(u.side >= UNDRAWN_SIDE_LIMIT, c.hole) << c.what << ": " << u.Describe();
  }
}

}  // namespace
