// The ending: its staff roll read from the file, the stage's end without a
// roll, and the whole scripted scene in both endings, played headless from
// the stage start to the GAME END menu and played back frame for frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/camera.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/player.h"
#include "core/records.h"
#include "core/services.h"
#include "stages/ending/ending.h"
#include "support/run_folder.h"
#include "support/stage_run.h"
#include "support/world_reset.h"

namespace fs = std::filesystem;

namespace {

constexpr int ROLL_START_FRAME = 1400;

// The controller's first update reads data/end/staff.txt of the working folder.
int ReadRollFrom(const std::string& text) {
  const std::string dir = MakeScratchFolder("ending_roll");
  ScopedWorkingDirectory cwd(dir);
  fs::create_directories("data/end");
  if (!text.empty()) std::ofstream("data/end/staff.txt", std::ios::binary) << text;
  ResetEnemyPools();
  staffRollLines = 0;
  std::memset(staffRollText, 0, sizeof staffRollText);
  Enemy controller{};
  controller.state = 1;
  controller.kind = STAGE8_ENEMY_STAFF_ROLL;
  UpdateStage8StaffRoll(controller);
  autoPilot = 0;
  return staffRollLines;
}

std::string Line(int bytes, char c) { return std::string(static_cast<size_t>(bytes), c); }

TEST(EndingStaffRoll, LinesAreReadAsTheRollNeedsThem) {
  // An empty line ends the list; a line end is CR LF or LF.
  EXPECT_EQ(ReadRollFrom("A\r\nB\r\n\r\nC\r\n"), 2);
  EXPECT_STREQ(staffRollText[1], "B");
  // A line of exactly 63 bytes is one roll line and the roll goes on after it.
  EXPECT_EQ(ReadRollFrom(Line(63, 'x') + "\r\nNEXT\r\n"), 2);
  EXPECT_STREQ(staffRollText[1], "NEXT");
  // A longer line goes on in the next roll line.
  EXPECT_EQ(ReadRollFrom(Line(70, 'y') + "\r\nEND\r\n"), 3);
  EXPECT_EQ(std::strlen(staffRollText[0]), 63u);
  EXPECT_STREQ(staffRollText[1], "yyyyyyy");
  // A two-byte character across byte 63 moves whole to the next roll line.
  EXPECT_EQ(ReadRollFrom(Line(62, 'z') + "\x82\xa0" + "Q\r\n"), 2);
  EXPECT_EQ(std::strlen(staffRollText[0]), 62u);
  EXPECT_STREQ(staffRollText[1], "\x82\xa0Q");
  // At most 64 lines.
  std::string many;
  for (int i = 0; i < 80; ++i) many += "L\r\n";
  EXPECT_EQ(ReadRollFrom(many), 64);
  // No file, or an empty first line: no roll.
  EXPECT_EQ(ReadRollFrom(""), 0);
  EXPECT_EQ(ReadRollFrom("\r\nA\r\n"), 0);
}

// Without a roll the stage still ends, when a roll of one line would have.
TEST(EndingStaffRoll, AnEmptyRollStillEndsTheStage) {
  ReadRollFrom("");
  Enemy controller{};
  controller.state = 2;
  controller.phase = 1;
  stageCleared = 0;
  for (int frame = ROLL_START_FRAME; frame < ROLL_START_FRAME + 404 && stageCleared == 0; ++frame) {
    controller.frameCount = frame;
    UpdateStage8StaffRoll(controller);
  }
  EXPECT_EQ(stageCleared, 0) << "ended before a one-line roll would have";
  controller.frameCount = ROLL_START_FRAME + 404;
  UpdateStage8StaffRoll(controller);
  EXPECT_EQ(stageCleared, 1);
  EXPECT_EQ(clearCounter, 240);
  stageCleared = 0;
  clearCounter = 0;
}

struct SceneLog {
  int clearFrame = -1;        // controller frame on which the stage cleared
  int whiteFades = 0;         // white-fade records seen
  double shipViewXMax = -1e9;  // after the returning boss stopped
  int rollLines = 0;
};

StageRunResult PlayEnding(int16_t ending, SceneLog& log) {
  StageRunScript script;
  script.stage = 8;
  script.difficulty = 1;
  script.maxStageFrames = 5000;
  script.beforeStage = [ending] { goodEnding = ending; };
  script.assist = [] {};           // the ship is on auto-pilot; the scene runs at its own pace
  script.pilot = [] {};
  script.observe = [&log] {
    log.rollLines = std::max<int>(log.rollLines, staffRollLines);
    int fades = 0;
    for (const Enemy& e : enemies) {
      if (e.kind == STAGE8_ENEMY_WHITEOUT && e.state > 0) ++fades;
      if (e.kind == STAGE8_ENEMY_STAFF_ROLL && e.state == 2 && stageCleared == 1 && log.clearFrame < 0)
        log.clearFrame = e.frameCount;
      if (e.kind == STAGE8_ENEMY_RETURNING_BOSS && e.state == 2 && e.phase == 1)
        log.shipViewXMax = std::max(log.shipViewXMax, player.viewX);
    }
    log.whiteFades = std::max(log.whiteFades, fades);
  };
  return RunScriptedStage(script);
}

void ExpectSceneCommonToBoth(const StageRunResult& r, const SceneLog& log) {
  EXPECT_FALSE(r.timedOut);
  EXPECT_TRUE(r.cleared);
  EXPECT_TRUE(r.resultReached) << "the ending did not lead to the GAME END menu";
  for (int kind : {STAGE8_ENEMY_STAFF_ROLL, STAGE8_ENEMY_RETURNING_BOSS, STAGE8_ENEMY_FIRE_WALL, STAGE8_ENEMY_WHITEOUT,
                   STAGE8_ENEMY_PLANET, STAGE8_ENEMY_BOMBARDMENT})
    EXPECT_GT(r.tally.enemiesMet.count(kind), 0u) << "enemy " << kind << "; " << r.tally.Describe();
  for (int kind : {STAGE8_PART_FIRE, STAGE8_PART_BOSS, STAGE8_PART_RUINED_PLANET})
    EXPECT_GT(r.tally.partsMet.count(kind), 0u) << "part " << kind;
  EXPECT_EQ(log.whiteFades, 1) << "one white fade only";
  // The roll of n lines passes in 404 + 30 (n - 1) frames from frame 1400; the
  // stage clears on the controller's next update.
  ASSERT_GT(log.rollLines, 0);
  EXPECT_NEAR(log.clearFrame, ROLL_START_FRAME + 404 + 30 * (log.rollLines - 1), 2);
  EXPECT_EQ(r.mismatch, "");
  EXPECT_EQ(r.comparedFrames, r.stageFrames);
}

TEST(EndingScene, GoodEndingTheEscortDestroysTheBoss) {
  SceneLog log;
  const StageRunResult r = PlayEnding(1, log);
  if (!r.error.empty()) GTEST_SKIP() << r.error;
  ExpectSceneCommonToBoth(r, log);
  ASSERT_GT(r.tally.enemiesMet.count(25), 0u) << "no escort ship";
  ASSERT_GT(r.tally.enemiesMet.count(27), 0u) << "no main shot";
  EXPECT_GE(r.tally.enemiesMet.at(25), 2) << "no second escort ship after the white fade";
  EXPECT_GE(r.tally.enemiesMet.at(27), 8) << "fewer than eight main shots";
  EXPECT_EQ(r.tally.bulletsMet.count(16), 0u) << "the fatal shot was fired in the good ending";
  EXPECT_LT(log.shipViewXMax, 500.0);
}

TEST(EndingScene, BadEndingTheBossShootsTheShipDown) {
  SceneLog log;
  const StageRunResult r = PlayEnding(0, log);
  if (!r.error.empty()) GTEST_SKIP() << r.error;
  ExpectSceneCommonToBoth(r, log);
  EXPECT_EQ(r.tally.enemiesMet.count(25), 0u) << "an escort ship without the good ending";
  EXPECT_EQ(r.tally.enemiesMet.count(27), 0u);
  EXPECT_GT(r.tally.bulletsMet.count(16), 0u) << "no fatal shot";
  EXPECT_GE(log.shipViewXMax, 512.0) << "the ship was not blown off the screen";
}

}  // namespace
