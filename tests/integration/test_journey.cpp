// Whole NORMAL games, headless on the default data set: from the logo and
// the title through the skill screen and the frames of every stage, each
// stage cleared, into the ending, the GAME END menu and back to the title,
// then the window is closed and the game shuts down through its usual path.
// One game frees the escort from the stage-6 airship and sees the good
// ending, the other leaves the airship alone and sees the bad one. Each game
// saves its replay in the GAME END menu; the replay is then chosen on the
// title's REPLAY screen and played back, and the game state compared with
// the recording's on every stage frame.
//
// The journey is about the game flow, not about flying: the pilot keeps the
// ship alive from the test side (as the stage runs of the enemy tests do) and
// hurries the scroll, so that the long stage maps go by in a few thousand
// frames; the playback gets the same help on the same frames. Everything else
// (the camera's commands and loops, the boss group, the clear and result
// sequence, the stage advance, the automatic save, the skill screens, the
// records) runs as in any game.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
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
#include "integration/ending_seen.h"
#include "platform/platform.h"
#include "stages/stage6/airship_pilot.h"
#include "support/replay_check.h"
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
constexpr int SKILL_LEVELS = 7;             // replay elements of each skill screen
constexpr const char* AUTO_SAVE = "Option/sav/save00.dat";

struct Journey {
  bool leaveAirshipAlone = false;         // the pilot never hurts the stage-6 airship
  std::vector<int> stagesEntered;         // in the order their first frame ran
  std::map<int, int> enemySetAt;          // loadedEnemySet on the stage's first frame
  std::map<int, std::vector<int>> autoSaveAt;  // slot 0's fields on the stage's first frame (empty: none)
  std::map<int, int> skillPointsShown;    // most upgrade points on the skill screen before the stage
  std::map<int, int> pointsEarned;        // upgradePointsEarned once the stage was cleared
  std::map<int, int> framesInStage;
  std::map<int, int> elementsByStage;     // replay elements of the stage frames (one per frame)
  EndingSeen ending;
  int lastStageFrame = -1;
  int lastCursor = -1;
  int currentStage = 0;
  bool gameEndMenuSeen = false;
  int gameEndMenuFrames = 0;
  bool replaySaved = false;
  bool titleAgain = false;
  bool closing = false;
  int cursorAtClose = 0;
  bool playbackRanOut = false;
  int lastFrame = 0;
  ReplayStateCheck state;
  std::string stuck;  // what the game looked like where the journey stopped
} journey;

void CloseWindow() {
  if (journey.closing) return;
  journey.closing = true;
  journey.cursorAtClose = replayCursor;
  journey.playbackRanOut = replayEnded == 1;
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

// After every frame in a stage, in the recording and the playback alike: the
// state is hashed under each new replay element (or compared with the
// recording's), and on each frame the stage update ran the ship is kept alive
// and the scroll hurried (stage_assist.h). True when the stage update ran.
bool AfterStageFrame() {
  if (replayCursor != journey.lastCursor) {
    journey.lastCursor = replayCursor;
    journey.elementsByStage[stageNumber] += 1;
    journey.state.Take("stage " + std::to_string(stageNumber) + ", stage frame " + std::to_string(stageFrame));
  }
  if (stageFrame == journey.lastStageFrame) return false;  // the stage update did not run this frame
  journey.lastStageFrame = stageFrame;
  if (stageNumber != journey.currentStage) NoteStageStart();
  const int frames = ++journey.framesInStage[stageNumber];
  if (stageCleared == 1) journey.pointsEarned[stageNumber] = upgradePointsEarned;
  if (stageNumber == ENDING_STAGE) journey.ending.Note();
  if (frames > STAGE_FRAME_LIMIT) {
    journey.stuck = DescribeGame("the stage was never left");
    CloseWindow();
    return false;
  }
  AssistStageFrame();
  return true;
}

// The airship's fight waited out far below and left of it, without a shot:
// it leaves at its time limit with the escort still held.
bool KeepAwayFromAirship() {
  if (!journey.leaveAirshipAlone || stageNumber != 6 || bossPresent != 1) return false;
  SetHeadlessKeyState(KEY_DOWN, player.viewY < 150);
  SetHeadlessKeyState(KEY_LEFT, player.viewX > -300);
  return true;
}

// Lines up with the nearest hittable target ahead with the shot held (stage_run.h).
void FlyStage(bool stageUpdateRan) {
  if (KeepAwayFromAirship()) return;
  // Flit-aim frames (the stage update stands) steer the cursor against the stage-6 airship.
  if (player.aiming == 1 && FlyAgainstAirship()) return;
  if (!stageUpdateRan) return;
  if (FlyAgainstAirship()) return;  // the stage-6 airship is hit only at its core
  // Once the stage is cleared the ship flies out on its own: no steering
  // that would carry over into the menus after the last stage.
  if (stageCleared == 1) SetHeadlessKeyState(keyShot, true);
  else FlyTowardNearestEnemy();
}

// The start of every hook call: the keys let go; false once the window is
// closing (or made to close because the frames ran out).
bool HookFrameGoesOn(int frame) {
  journey.lastFrame = frame;
  ClearHeadlessKeyStates();
  if (journey.closing) return false;
  if (frame < FRAME_LIMIT) return true;
  journey.stuck = DescribeGame("out of frames");
  CloseWindow();
  return false;
}

void RecordingHook(int frame) {
  if (!HookFrameGoesOn(frame)) return;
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
    const bool ran = AfterStageFrame();
    if (!journey.closing) FlyStage(ran);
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

void Tap(int frame, int at, int key) {
  if (frame == at) SetHeadlessKeyState(key, true);
}

// No key goes down in the stages: the flit button would leave the playback,
// and the shot button would fast-forward it, which skips the window's
// message pump (and so this hook, and the assist) on seven frames in eight.
void PlaybackHook(int frame) {
  if (!HookFrameGoesOn(frame)) return;
  if (InStageFrames() && IsReplayPlayback()) {
    AfterStageFrame();
    return;
  }
  // The playback is over once the ending has left its frames.
  if (journey.lastCursor >= 0 && (InGameEndMenu() || stageNumber == 0)) {
    CloseWindow();
    return;
  }
  if (journey.lastCursor >= 0) return;
  // Down twice to REPLAY, then the first (only) file.
  const int t = frame - TITLE_READY_FRAME;
  Tap(t, 0, KEY_DOWN);
  Tap(t, 4, KEY_DOWN);
  Tap(t, 8, KEY_RETURN);
  Tap(t, 16, KEY_RETURN);
}

// The game from its start to its shutdown; `seconds` gets the time it took.
int RunGame(void (*hook)(int), double& seconds) {
  const auto start = std::chrono::steady_clock::now();
  UseHeadlessPlatform(0);
  SetHeadlessPixelsDrawn(false);  // the journey is judged by the game's state alone
  SetHeadlessFrameHook(hook);
  const int result = GameMain();
  SetHeadlessFrameHook(nullptr);
  ClearHeadlessKeyStates();
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return result;
}

int ReadNumberFile(const char* path) {
  std::ifstream in(path);
  int value = -1;
  in >> value;
  return value;
}

std::vector<std::string> ReplayFiles() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator("replay")) names.push_back(entry.path().string());
  return names;
}

std::string FramesText(const std::map<int, int>& byStage) {
  std::string text;
  for (const auto& [stage, n] : byStage) text += " " + std::to_string(stage) + ":" + std::to_string(n);
  return text;
}

// What every journey to the GAME END menu shows, whichever the ending.
void ExpectTheWholeGame(const Journey& j, bool escortFreed) {
  EXPECT_EQ(j.stuck, "");
  EXPECT_EQ(j.stagesEntered, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));

  // "standard1" for stages 1-3, 7 and the ending; "standard2" for 4-6.
  const std::map<int, int> expectedSets = {{1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 1}, {6, 1}, {7, 0}, {8, 0}};
  EXPECT_EQ(j.enemySetAt, expectedSets);

  // Slot 0 is written at the start of each playing stage after a clear: none
  // before stage 1, and the ending keeps the save of stage 7.
  const auto noSave = j.autoSaveAt.find(1);
  EXPECT_TRUE(noSave != j.autoSaveAt.end() && noSave->second.empty()) << "an automatic save before the first clear";
  for (int stage = 2; stage <= ENDING_STAGE; ++stage) {
    const auto found = j.autoSaveAt.find(stage);
    ASSERT_TRUE(found != j.autoSaveAt.end() && found->second.size() > static_cast<size_t>(SLOT_FIELD_STAGE))
        << "no automatic save at stage " << stage;
    EXPECT_EQ(found->second[SLOT_FIELD_DIFFICULTY], 1) << "stage " << stage;
    EXPECT_EQ(found->second[SLOT_FIELD_STAGE], stage == ENDING_STAGE ? 7 : stage) << "stage " << stage;
  }

  // Every stage was cleared: 3 points for a boss group beaten in time, none
  // for one that left after its time limit (the journey's pilot does not aim
  // at a real boss's weak points); the next skill screen shows what was earned.
  // The airship freed the escort only if it was beaten in time.
  std::map<int, int> earned = j.pointsEarned, shown = j.skillPointsShown;
  for (int stage = 1; stage <= 7; ++stage) {
    EXPECT_TRUE(earned[stage] == 3 || earned[stage] == 0) << "points earned on stage " << stage << ": " << earned[stage];
    const int before = stage == 1 ? 3 : earned[stage - 1];
    EXPECT_GE(shown[stage], before) << "skill screen before stage " << stage;
  }
  EXPECT_EQ(earned[6], escortFreed ? 3 : 0) << "points for the stage-6 airship";

  EXPECT_TRUE(j.gameEndMenuSeen);
  EXPECT_TRUE(j.replaySaved) << "SAVE REPLAY in the GAME END menu wrote nothing";
  EXPECT_TRUE(j.titleAgain) << "the title did not come back after the GAME END menu";
}

// A NORMAL game from the title to the GAME END menu and back, its replay
// saved there and played back from the REPLAY screen.
void JourneyAndPlayBack(const char* folder, bool escortFreed) {
  std::string why;
  const std::string dir = TryMakeRunFolderCopy(folder, why);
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
  journey.leaveAirshipAlone = !escortFreed;
  double recordingSeconds = 0, playbackSeconds = 0;
  EXPECT_EQ(RunGame(RecordingHook, recordingSeconds), 0);
  const Journey recorded = journey;
  ExpectTheWholeGame(recorded, escortFreed);
  ExpectTheEnding(recorded.ending, escortFreed);

  // Records of NORMAL: the hi-score (the result bonuses alone make one), the
  // start stage (the last playing stage) and a rank digit for every stage.
  EXPECT_GT(ReadNumberFile("Option/score1.dat"), 0);
  EXPECT_EQ(ReadNumberFile("Option/start1.dat"), 7);
  EXPECT_GE(ReadNumberFile("Option/rank1.dat"), 1111111) << "a stage without a rank record";

  // The difficulty, the skill levels before each playing stage and one
  // element for every stage frame, the ending's included.
  const std::vector<std::string> files = ReplayFiles();
  ASSERT_EQ(files.size(), 1u) << "SAVE REPLAY should write one file";
  int elements = 1 + SKILL_LEVELS * (ENDING_STAGE - 1);
  for (const auto& [stage, n] : recorded.elementsByStage) elements += n;
  EXPECT_EQ(fs::file_size(files[0]), static_cast<std::uintmax_t>(elements));

  journey = Journey{};
  journey.state.expected = &recorded.state.hashes;
  EXPECT_EQ(RunGame(PlaybackHook, playbackSeconds), 0);
  EXPECT_EQ(journey.stuck, "");
  EXPECT_EQ(journey.state.Verdict(), "");
  EXPECT_EQ(journey.elementsByStage, recorded.elementsByStage);
  EXPECT_EQ(journey.ending.goodEndingInEnding, recorded.ending.goodEndingInEnding);
  // The playback used every element and never asked for more.
  EXPECT_EQ(journey.cursorAtClose, elements);
  EXPECT_FALSE(journey.playbackRanOut);

  std::printf("stage frames by stage:%s; %d frames in all (%.0f s); playback %d frames (%.0f s)\n",
              FramesText(recorded.framesInStage).c_str(), recorded.lastFrame, recordingSeconds, journey.lastFrame,
              playbackSeconds);
}

TEST(Journey, NormalGameFreesTheEscortIntoTheGoodEndingAndPlaysBack) { JourneyAndPlayBack("journey_good", true); }

TEST(Journey, NormalGameLeavesTheAirshipIntoTheBadEndingAndPlaysBack) { JourneyAndPlayBack("journey_bad", false); }

}  // namespace
