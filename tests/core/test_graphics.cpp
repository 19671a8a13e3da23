#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/asset_table.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/graphics.h"
#include "core/present.h"
#include "platform/platform.h"
#include "support/headless_stage.h"
#include "support/run_folder.h"

namespace {

bool HasRunFolder() { return std::filesystem::exists(std::filesystem::path(FLIT_RUN_DIR) / "data"); }

TEST(GraphicsAssets, EveryImageIsListedOnceWithACellLayout) {
  std::set<std::string> paths;
  for (const ImageAsset& a : GraphicsImageAssets()) {
    EXPECT_TRUE(paths.insert(a.path).second) << "listed twice: " << a.path;
    EXPECT_EQ(std::string(a.path).rfind("data/", 0), 0u) << a.path;
    EXPECT_GE(a.cellWidth, 1) << a.path;
    EXPECT_GE(a.cellHeight, 1) << a.path;
    EXPECT_GE(a.columns, 1) << a.path;
    EXPECT_GE(a.rows, 1) << a.path;
    EXPECT_NE(a.look, nullptr) << a.path;
  }
  // Stage 8 borrows stage 7's tile sheets but has its own layer sheets.
  EXPECT_TRUE(paths.count("data/map/stage07/chikei.bmp"));
  EXPECT_FALSE(paths.count("data/map/stage08/chikei.bmp"));
  EXPECT_TRUE(paths.count("data/map/stage08/mapb2.bmp"));
  // A file loaded both whole and cut keeps the cut layout.
  for (const ImageAsset& a : GraphicsImageAssets()) {
    if (std::string(a.path) == "data/enemy/stage03/boss.bmp") {
      EXPECT_EQ(a.columns, 2);
      EXPECT_EQ(a.cellWidth, 80);
    }
  }
}

// Headless platform running in the built run folder (read only).
class GraphicsSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HasRunFolder()) GTEST_SKIP() << "no default data set at " << FLIT_RUN_DIR;
    cwd_ = std::make_unique<ScopedWorkingDirectory>(FLIT_RUN_DIR);
    ASSERT_TRUE(StartHeadlessLibrary());
    // As the game's set-up starts: no set marked loaded (a test before may
    // have shut its library down with sets still marked).
    ResetGameState();
  }
  void TearDown() override {
    if (!cwd_) return;
    FreeEverySet();
    ShutdownLibrary();
  }
  // Frees every set and starts the library afresh (without the game's
  // shutdown writes: the run folder is read only).
  void RestartLibrary() {
    FreeEverySet();
    ShutdownLibrary();
    ASSERT_TRUE(StartHeadlessLibrary());
  }
  static void FreeEverySet() {
    FreeStageSheets();
    FreeMapSheets();
    FreeGlobalGraphics();
  }
  std::unique_ptr<ScopedWorkingDirectory> cwd_;
};

TEST_F(GraphicsSetTest, EveryListedImageHasTheSizeOfItsCells) {
  for (const ImageAsset& a : GraphicsImageAssets()) {
    int image = LoadImageFile(a.path);
    ASSERT_GT(image, 0) << a.path;
    int w = 0, h = 0;
    GetImageSize(image, &w, &h);
    EXPECT_EQ(w, a.cellWidth * a.columns) << a.path;
    EXPECT_EQ(h, a.cellHeight * a.rows) << a.path;
    DeleteHandle(image);
  }
}

TEST_F(GraphicsSetTest, EnemySetSwitchesOnlyBetweenStagesThreeAndFourAndSixAndSeven) {
  const int probe = 1 * ENEMY_GRAPH_FRAMES;  // enemy kind 1, frame 0: in both sets
  int handle = 0;
  int switches = 0;
  for (int stage : {1, 2, 3, 4, 5, 6, 7, 8}) {
    LoadEnemySet(stage);
    EXPECT_EQ(loadedEnemySet, stage >= 4 && stage <= 6 ? 1 : 0) << stage;
    ASSERT_EQ(IsHandleValid(enemyGraphs[probe]), 1) << stage;
    if (enemyGraphs[probe] != handle) {
      if (handle != 0) {
        ++switches;
        EXPECT_EQ(IsHandleValid(handle), 0) << "the other set is freed first";
      }
      handle = enemyGraphs[probe];
    }
  }
  EXPECT_EQ(switches, 2);
}

// The global set loaded in steps, as the logo's frames load it, fills every
// entry of its tables with an image of the size the load in one go gives.
TEST_F(GraphicsSetTest, GlobalSetLoadedInStepsMatchesTheLoadInOneGo) {
  struct Table {
    const int* entries;
    int size;
  };
  const Table tables[] = {{shipGraphs, SHIP_GRAPH_COUNT},
                          {shieldGraphs, SHIELD_GRAPH_COUNT},
                          {fontGraphs, FONT_GLYPH_COUNT},
                          {fontSmallGraphs, FONT_GLYPH_COUNT},
                          {fontHighlightGraphs, FONT_GLYPH_COUNT},
                          {medalGraphs, MEDAL_GRAPH_COUNT},
                          {itemGraphs, ITEM_GRAPH_KINDS * ITEM_GRAPH_FRAMES},
                          {shotGraphs, SHOT_GRAPH_KINDS * SHOT_GRAPH_FRAMES},
                          {effectGraphs, FIRST_STAGE_EFFECT_KIND * EFFECT_GRAPH_FRAMES},
                          {&hudFrameGraph, 1},
                          {&saveSelectGraph, 1}};
  auto sizes = [&tables] {
    std::vector<std::pair<int, int>> all;
    for (const Table& t : tables) {
      for (int i = 0; i < t.size; ++i) {
        int w = 0, h = 0;
        GetImageSize(t.entries[i], &w, &h);
        all.emplace_back(w, h);
      }
    }
    return all;
  };
  LoadGlobalGraphics();
  const std::vector<std::pair<int, int>> inOneGo = sizes();
  EXPECT_EQ(IsHandleValid(hudFrameGraph), 1);
  FreeGlobalGraphics();
  BeginGlobalGraphicsLoad();
  int steps = 1;
  while (!ContinueGlobalGraphicsLoad(0)) ++steps;  // a deadline already past: a row a step
  EXPECT_GT(steps, 20);
  EXPECT_EQ(sizes(), inOneGo);
}

TEST_F(GraphicsSetTest, SetsLoadTheirTablesAndFreeingTwiceFreesNothing) {
  LoadGlobalGraphics();
  LoadMapSheets(8);
  LoadEnemySet(1);
  LoadStageSheets(1);
  EXPECT_EQ(IsHandleValid(shipGraphs[16]), 1);
  EXPECT_EQ(IsHandleValid(fontGraphs[static_cast<unsigned char>('A')]), 1);
  EXPECT_EQ(IsHandleValid(effectGraphs[29 * EFFECT_GRAPH_FRAMES + 5]), 1);
  EXPECT_EQ(IsHandleValid(partGraphs[4 * PART_GRAPH_FRAMES + 15]), 1) << "leg sheet kept whole";
  EXPECT_EQ(IsHandleValid(partGraphs[4 * PART_GRAPH_FRAMES + 5]), 1) << "leg sheet cut";
  EXPECT_EQ(IsHandleValid(enemyGraphs[21 * ENEMY_GRAPH_FRAMES + 7]), 1) << "ship after-image";
  EXPECT_EQ(IsHandleValid(enemyGraphs[32 * ENEMY_GRAPH_FRAMES + 5]), 1) << "stage 1 boulders";
  EXPECT_EQ(IsHandleValid(terrainChipGraphs[255]), 1);
  EXPECT_EQ(mapSheetsStage, 8);
  EXPECT_EQ(stageKindSheetsLoaded, 1);

  const int stageHandle = enemyGraphs[24 * ENEMY_GRAPH_FRAMES];
  const int enemyHandle = enemyGraphs[1 * ENEMY_GRAPH_FRAMES];
  FreeEnemySet();  // frees the stage kinds too
  EXPECT_EQ(IsHandleValid(stageHandle), 0);
  EXPECT_EQ(IsHandleValid(enemyHandle), 0);
  for (int h : enemyGraphs) ASSERT_EQ(h, 0);

  // Whatever is loaded now must survive the repeated frees.
  const int other = LoadImageFile("data/font.png");
  ASSERT_GT(other, 0);
  FreeStageSheets();
  FreeEnemySet();
  FreeMapSheets();
  FreeMapSheets();
  FreeGlobalGraphics();
  FreeGlobalGraphics();
  EXPECT_EQ(IsHandleValid(other), 1);
  EXPECT_EQ(stageKindSheetsLoaded, 0);
  EXPECT_EQ(mapSheetsLoaded, 0);
  EXPECT_EQ(mapSheetsStage, -1);
  EXPECT_EQ(loadedEnemySet, -1);
  for (int h : shipGraphs) EXPECT_EQ(h, 0);
  for (int h : effectGraphs) EXPECT_EQ(h, 0);
  for (int h : terrainChipGraphs) EXPECT_EQ(h, 0);
  DeleteHandle(other);
}

TEST_F(GraphicsSetTest, NextStageSheetsReplaceTheLastAndMapSheetsStayUntilFreed) {
  LoadStageSheets(1);
  const int stage1 = enemyGraphs[24 * ENEMY_GRAPH_FRAMES];
  LoadStageSheets(2);
  EXPECT_EQ(IsHandleValid(stage1), 0);
  EXPECT_EQ(IsHandleValid(effectGraphs[30 * EFFECT_GRAPH_FRAMES]), 1);
  LoadStageSheets(3);
  EXPECT_EQ(effectGraphs[30 * EFFECT_GRAPH_FRAMES], 0) << "stage 3 has no effect sheets";

  LoadMapSheets(1);
  const int chip = backChipGraphs[0];
  LoadMapSheets(2);  // nothing while loaded
  EXPECT_EQ(backChipGraphs[0], chip);
  EXPECT_EQ(mapSheetsStage, 1);
}

// Sheets the next set loads again stay loaded instead of being freed and
// decoded again: stage 8 takes stage 7's two tile sheets, and the two enemy
// sets share some files. Whatever the next set does not take is freed.
TEST_F(GraphicsSetTest, SheetsTheNextSetLoadsAgainAreKept) {
  LoadMapSheets(7);
  const int tile = backChipGraphs[5], terrain = terrainChipGraphs[200], layer = farChipGraphs[5];
  stageNumber = 8;  // the stage being loaded frees the map sheets of another
  FreeMapSheets();
  EXPECT_EQ(backChipGraphs[5], 0);
  EXPECT_EQ(IsHandleValid(layer), 0) << "stage 7's own layers are freed at once";
  LoadMapSheets(8);
  EXPECT_EQ(backChipGraphs[5], tile);
  EXPECT_EQ(terrainChipGraphs[200], terrain);
  EXPECT_NE(farChipGraphs[5], layer);
  EXPECT_EQ(IsHandleValid(farChipGraphs[5]), 1);
  EXPECT_EQ(mapSheetsStage, 8);

  // Freed with stage 7 to follow (a retry from its start): its own layer
  // sheets are not waiting, and the tile sheets wait only until the next
  // free or load of any set.
  stageNumber = 7;
  FreeMapSheets();
  EXPECT_EQ(IsHandleValid(tile), 1);
  FreeStageSheets();
  EXPECT_EQ(IsHandleValid(tile), 0);
  stageNumber = 0;  // the title: nothing follows
  LoadMapSheets(7);
  const int next = backChipGraphs[5];
  FreeMapSheets();
  EXPECT_EQ(IsHandleValid(next), 0);

  // Bullet kind 3 comes from the same file in both enemy sets.
  LoadEnemySet(3);
  const int shared = bulletGraphs[3 * BULLET_GRAPH_FRAMES + 11], own = enemyGraphs[1 * ENEMY_GRAPH_FRAMES];
  LoadEnemySet(4);
  EXPECT_EQ(bulletGraphs[3 * BULLET_GRAPH_FRAMES + 11], shared);
  EXPECT_EQ(IsHandleValid(own), 0);
  LoadEnemySet(7);
  EXPECT_EQ(bulletGraphs[3 * BULLET_GRAPH_FRAMES + 11], shared);
  FreeEnemySet();
  EXPECT_EQ(IsHandleValid(shared), 0);
}

// The first frame of a stage loaded after the one before it, with the
// sheets the two share kept, is the frame of the same stage loaded afresh.
TEST_F(GraphicsSetTest, AStageLoadedAfterTheLastDrawsAsALoneLoadDoes) {
  auto firstFrame = [](int16_t stage) {
    InitPlayerForNewGame();
    stageNumber = stage;
    stageFrame = 0;
    clearCounter = 0;
    stageEndAction = END_ACTION_NONE;
    GameSrand(1);
    std::string error;
    EXPECT_TRUE(LoadAndStartStage(&error)) << error;
    RunDrawnStageFrame();
    std::vector<unsigned int> pixels(static_cast<size_t>(WORK_SCREEN_WIDTH) * WORK_SCREEN_HEIGHT);
    EXPECT_EQ(ReadDrawTargetPixels(workScreen, 0, 0, WORK_SCREEN_WIDTH, WORK_SCREEN_HEIGHT, pixels.data()), 0);
    return pixels;
  };
  for (const int16_t stage : {4, 8}) {  // an enemy-set switch; the borrowed tile sheets
    SCOPED_TRACE(stage);
    BeginNewNormalGame(stage - 1, 1);
    firstFrame(stage - 1);
    const std::vector<unsigned int> after = firstFrame(stage);
    RestartLibrary();
    BeginNewNormalGame(stage, 1);
    EXPECT_TRUE(firstFrame(stage) == after);
    RestartLibrary();
  }
}

}  // namespace
