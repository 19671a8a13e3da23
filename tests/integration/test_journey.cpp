// A whole NORMAL game, headless on the default data set: from the logo and
// the title through the skill screen and the frames of every stage, each
// stage cleared, into the ending, the GAME END menu and back to the title,
// then the window is closed and the game shuts down through its usual path.
//
// The journey is about the game flow, not about flying: the pilot keeps the
// ship alive from the test side (as the stage runs of the enemy tests do) and
// hurries the scroll, so that the long stage maps go by in a few thousand
// frames. Everything else (the camera's commands and loops, the boss group,
// the clear and result sequence, the stage advance, the automatic save, the
// skill screens, the records) runs as in any game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/camera.h"
#include "core/game_main.h"
#include "core/game_state.h"
#include "core/graphics.h"
#include "core/input.h"
#include "core/map.h"
#include "core/player.h"
#include "core/sound.h"
#include "platform/platform.h"
#include "stages/stage6/airship_pilot.h"
#include "support/stage_assist.h"
#include "support/stage_run.h"
#include "support/run_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr int TITLE_READY_FRAME = 400;      // logo and title intro are over
constexpr int FRAME_LIMIT = 60000;          // a journey that never ends fails instead of hanging
constexpr int STAGE_FRAME_LIMIT = 12000;    // a stage still not left after this is stuck (stage 1's
                                            // mid-boss and boss may each take their 3600 frames)
constexpr int SLOT_FIELD_DIFFICULTY = 5;    // save-slot line: date (5 fields), difficulty, stage, ...
constexpr int SLOT_FIELD_STAGE = 6;
constexpr const char* AUTO_SAVE = "Option/sav/save00.dat";

struct Journey {
  std::vector<int> stagesEntered;         // in the order their first frame ran
  std::map<int, int> enemySetAt;          // loadedEnemySet on the stage's first frame
  std::map<int, std::vector<int>> autoSaveAt;  // slot 0's fields on the stage's first frame (empty: none)
  std::map<int, int> skillPointsShown;    // most upgrade points on the skill screen before the stage
  std::map<int, int> pointsEarned;        // upgradePointsEarned once the stage was cleared
  std::map<int, int> framesInStage;
  int lastStageFrame = -1;
  int currentStage = 0;
  bool gameEndMenuSeen = false;
  int gameEndMenuFrames = 0;
  bool replaySaved = false;
  bool titleAgain = false;
  bool closing = false;
  int lastFrame = 0;
  std::string stuck;  // what the game looked like where the journey stopped
} journey;

void CloseWindow() {
  if (journey.closing) return;
  journey.closing = true;
  SetHeadlessCloseAfterFrames(1);
}

std::vector<int> ReadSlotFields(const char* path) {
  std::vector<int> fields;
  std::ifstream in(path);
  int value = 0;
  while (in >> value) fields.push_back(value);
  return fields;
}

std::string DescribeGame(const char* what) {
  char text[400];
  std::snprintf(text, sizeof text,
                "%s: stage %d, stage frame %d, camera (%.1f, %.1f), scroll %d at %.2f, checkpoint %d, "
                "loop %d, boss group %d/%d, cleared %d, clear counter %d, lives %d",
                what, stageNumber, stageFrame, cameraX, cameraY, scrollDirection, scrollSpeed, checkpointIndex,
                activeLoop, bossGroupGone, bossGroupSize, stageCleared, clearCounter, player.lives);
  return text;
}

bool InStageFrames() {
  return stageNumber >= 1 && stageNumber <= ENDING_STAGE && stageSheetsLoaded == 1 && leaveStageLoop == 0;
}

bool InGameEndMenu() { return stageEndAction == END_ACTION_GAME_END && leaveStageLoop == 1; }

// The skill screen (and the loading frame) of the next stage: its sheets are not loaded yet.
bool BeforeStage() { return stageNumber >= 1 && stageNumber < ENDING_STAGE && stageSheetsLoaded == 0; }

void NoteStageStart() {
  const int stage = stageNumber;
  journey.currentStage = stage;
  journey.stagesEntered.push_back(stage);
  journey.enemySetAt[stage] = loadedEnemySet;
  journey.autoSaveAt[stage] = fs::exists(AUTO_SAVE) ? ReadSlotFields(AUTO_SAVE) : std::vector<int>{};
}

// Lines up with the nearest hittable target ahead with the shot held (stage_run.h); the ship cannot die
// and the scroll is hurried (stage_assist.h).
void FlyStage() {
  // Flit-aim frames (the stage update stands) steer the cursor against the stage-6 airship.
  if (player.aiming == 1 && FlyAgainstAirship()) return;
  if (stageFrame == journey.lastStageFrame) return;  // the stage update did not run this frame
  journey.lastStageFrame = stageFrame;
  if (stageNumber != journey.currentStage) NoteStageStart();
  const int frames = ++journey.framesInStage[stageNumber];
  if (stageCleared == 1) journey.pointsEarned[stageNumber] = upgradePointsEarned;
  if (frames > STAGE_FRAME_LIMIT) {
    journey.stuck = DescribeGame("the stage was never left");
    CloseWindow();
    return;
  }
  AssistStageFrame();
  if (FlyAgainstAirship()) return;  // the stage-6 airship is hit only at its core
  // Once the stage is cleared the ship flies out on its own: no steering
  // that would carry over into the menus after the last stage.
  if (stageCleared == 1) SetHeadlessKeyState(keyShot, true);
  else FlyTowardNearestEnemy();
}

void JourneyHook(int frame) {
  journey.lastFrame = frame;
  ClearHeadlessKeyStates();
  if (journey.closing) return;
  if (frame >= FRAME_LIMIT) {
    journey.stuck = DescribeGame("out of frames");
    CloseWindow();
    return;
  }
  if (InGameEndMenu()) {
    // SAVE REPLAY first (the cursor starts there in a normal game), then EXIT.
    journey.gameEndMenuSeen = true;
    journey.replaySaved = !fs::is_empty("replay");
    if (++journey.gameEndMenuFrames % 8 == 0) SetHeadlessKeyState(KEY_RETURN, true);
    return;
  }
  if (journey.gameEndMenuSeen) {
    // Back through the logo: the title menu loads its music on entry.
    if (stageNumber == 0 && musicSet == 0) {
      journey.titleAgain = true;
      CloseWindow();
    }
    return;
  }
  if (InStageFrames()) {
    FlyStage();
    return;
  }
  if (BeforeStage()) {
    int& shown = journey.skillPointsShown[stageNumber];
    shown = std::max<int>(shown, upgradePoints);
    // Buy a level, then look at the next skill (some are not open yet).
    if (frame % 6 == 0) SetHeadlessKeyState(keyShot, true);
    if (frame % 6 == 3) SetHeadlessKeyState(KEY_DOWN, true);
    return;
  }
  // The title: NEW GAME, then the preselected NORMAL.
  if (frame >= TITLE_READY_FRAME && frame % 10 == 0) SetHeadlessKeyState(keyShot, true);
}

int ReadNumberFile(const char* path) {
  std::ifstream in(path);
  int value = -1;
  in >> value;
  return value;
}

TEST(Journey, NormalGameFromTitleThroughEveryStageToGameEndAndBack) {
  std::string why;
  const std::string dir = TryMakeRunFolderCopy("journey", why);
  if (dir.empty()) GTEST_SKIP() << why;
  ScopedWorkingDirectory cwd(dir);
  fs::create_directories("Option/sav");
  fs::remove_all("replay");
  fs::create_directories("replay");
  fs::remove(AUTO_SAVE);
  for (const char* record : {"Option/score1.dat", "Option/start1.dat", "Option/rank1.dat"}) fs::remove(record);
  // The smallest window (640x480, windowed): presenting each frame costs least.
  std::ofstream("Option/screen.dat") << "1\n";

  journey = Journey{};
  UseHeadlessPlatform(0);
  SetHeadlessFrameHook(JourneyHook);
  const int result = GameMain();
  SetHeadlessFrameHook(nullptr);
  ClearHeadlessKeyStates();

  EXPECT_EQ(result, 0);
  EXPECT_EQ(journey.stuck, "");
  EXPECT_EQ(journey.stagesEntered, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));

  // "standard1" for stages 1-3, 7 and the ending; "standard2" for 4-6.
  const std::map<int, int> expectedSets = {{1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 1}, {6, 1}, {7, 0}, {8, 0}};
  EXPECT_EQ(journey.enemySetAt, expectedSets);

  // Slot 0 is written at the start of each playing stage after a clear: none
  // before stage 1, and the ending keeps the save of stage 7.
  EXPECT_TRUE(journey.autoSaveAt[1].empty()) << "an automatic save before the first clear";
  for (int stage = 2; stage <= ENDING_STAGE; ++stage) {
    const std::vector<int>& fields = journey.autoSaveAt[stage];
    ASSERT_GT(fields.size(), static_cast<size_t>(SLOT_FIELD_STAGE)) << "no automatic save at stage " << stage;
    EXPECT_EQ(fields[SLOT_FIELD_DIFFICULTY], 1) << "stage " << stage;
    EXPECT_EQ(fields[SLOT_FIELD_STAGE], stage == ENDING_STAGE ? 7 : stage) << "stage " << stage;
  }

  // Every stage was cleared: 3 points for a boss group beaten in time, none
  // for one that left after its time limit (the journey's pilot does not aim
  // at a real boss's weak points); the next skill screen shows what was earned.
  for (int stage = 1; stage <= 7; ++stage) {
    const int earned = journey.pointsEarned[stage];
    EXPECT_TRUE(earned == 3 || earned == 0) << "points earned on stage " << stage << ": " << earned;
    const int before = stage == 1 ? 3 : journey.pointsEarned[stage - 1];
    EXPECT_GE(journey.skillPointsShown[stage], before) << "skill screen before stage " << stage;
  }

  EXPECT_TRUE(journey.gameEndMenuSeen);
  EXPECT_TRUE(journey.replaySaved) << "SAVE REPLAY in the GAME END menu wrote nothing";
  EXPECT_TRUE(journey.titleAgain) << "the title did not come back after the GAME END menu";

  // Records of NORMAL: the hi-score (the result bonuses alone make one), the
  // start stage (the last playing stage) and a rank digit for every stage.
  EXPECT_GT(ReadNumberFile("Option/score1.dat"), 0);
  EXPECT_EQ(ReadNumberFile("Option/start1.dat"), 7);
  const int ranks = ReadNumberFile("Option/rank1.dat");
  EXPECT_GE(ranks, 1111111) << "a stage without a rank record";

  std::string frames;
  for (const auto& [stage, n] : journey.framesInStage) frames += " " + std::to_string(stage) + ":" + std::to_string(n);
  std::printf("stage frames by stage:%s; %d frames in all\n", frames.c_str(), journey.lastFrame);
}

}  // namespace
