// Replays hold only input bytes, so a playback must compute exactly what the
// recording did. Scripted games are played through the real game loop
// (headless, default data set), saved as replay files from the GAME OVER
// menu, chosen on the title's REPLAY screen and played back, and a hash of
// the game state is compared on every stage frame. A committed replay with
// its recorded end state guards against an accidental change of game logic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/camera.h"
#include "core/effects.h"
#include "core/game_main.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/hud.h"
#include "core/input.h"
#include "core/map.h"
#include "core/medals.h"
#include "core/player.h"
#include "core/records.h"
#include "core/terrain.h"
#include "core/weapons.h"
#include "platform/platform.h"
#include "support/replay_check.h"
#include "support/run_folder.h"
#include "support/stage_assist.h"

namespace fs = std::filesystem;

namespace {

constexpr int TITLE_READY_FRAME = 400;  // logo and title intro are over
constexpr int FRAME_LIMIT = 40000;      // a run that never ends fails instead of hanging
constexpr uint32_t FIXTURE_SEED = 3;    // the scripted game kept as tests/data/replay_stage1_game_over.rpy

// ---- One run of the game, recording or playing back ----

struct EndState {
  int score;
  int stage;
  int lives;
  int frames;  // stage frames played (one input byte each)
};

struct GameRun {
  // The state after each stage frame's input, hashed (recording) or compared (playback).
  ReplayStateCheck state;
  int lastCursor = -1;
  int stageFrames = 0;                        // all stages
  std::map<int, int> framesByStage;           // recorded input bytes per stage
  int deaths = 0;
  int16_t lastDeathTimer = 0;
  int highestStage = 0;
  int lastStageSeen = 0;
  bool clearSeen = false;
  bool closing = false;
  int gameOverFrames = 0;
  EndState end{};
  int cursorAtClose = 0;
  bool playbackRanOut = false;
  // Stage 1 is assisted (stage_assist.h) in the recording and the playback alike.
  bool assistStageOne = false;
  // Scripted input: the test's own generator, never the game's.
  uint32_t inputState = 0;
  int segmentLeft = 0;
  int segmentKeys = 0;
  // Pauses opened and closed by the recording (see PausePlan below).
  bool pausing = false;
  std::size_t nextPause = 0;
  int pauseFrames = 0;     // frames of the open pause menu so far
  int shotHeldUntil = 0;   // stage frame up to which the shot key stays held after a pause
  int pausesClosed = 0;
  uint32_t randomAfterStageOne = 0;  // the generator on the last frame of stage 1
} run;

uint32_t NextInput(uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

void CloseWindow() {
  if (run.closing) return;
  run.closing = true;
  run.cursorAtClose = replayCursor;
  run.playbackRanOut = replayEnded == 1;
  SetHeadlessCloseAfterFrames(1);
}

bool InStageFrames() { return stageNumber > 0 && stageSheetsLoaded == 1 && paused == 0; }

bool InGameOverMenu() {
  return stageEndAction == END_ACTION_GAME_OVER && leaveStageLoop == 1 && stageSheetsLoaded == 1;
}

constexpr int DIRECTION_COUNT = 9;
const int DIRECTIONS[DIRECTION_COUNT][2] = {
    {0, 0},          {KEY_UP, 0},       {KEY_DOWN, 0},       {KEY_LEFT, 0},      {KEY_RIGHT, 0},
    {KEY_UP, KEY_RIGHT}, {KEY_DOWN, KEY_RIGHT}, {KEY_UP, KEY_LEFT}, {KEY_DOWN, KEY_LEFT}};
constexpr int SEGMENT_SHOT = 0x100;
constexpr int SEGMENT_FLIT = 0x200;

// Segments of ten to forty frames: a direction (or none), the shot held most
// of the time, and now and then a flit aimed with the direction.
void PressStageKeys() {
  if (run.segmentLeft <= 0) {
    const uint32_t r = NextInput(run.inputState);
    run.segmentLeft = 10 + static_cast<int>(r % 31);
    run.segmentKeys = static_cast<int>((r >> 5) % DIRECTION_COUNT);
    if ((r >> 9) % 10 < 8) run.segmentKeys |= SEGMENT_SHOT;
    if ((r >> 13) % 8 == 0) run.segmentKeys |= SEGMENT_FLIT;
  }
  const int d = run.segmentKeys & 0xFF;
  for (int key : DIRECTIONS[d]) {
    if (key != 0) SetHeadlessKeyState(key, true);
  }
  if ((run.segmentKeys & SEGMENT_SHOT) != 0) SetHeadlessKeyState(keyShot, true);
  // A flit: held for the first twelve frames of the segment, then let go.
  if ((run.segmentKeys & SEGMENT_FLIT) != 0 && run.segmentLeft > 12) SetHeadlessKeyState(keyFlit, true);
  run.segmentLeft -= 1;
}

void CountStageFrame() {
  if (replayCursor == run.lastCursor) return;
  run.lastCursor = replayCursor;
  run.stageFrames += 1;
  run.framesByStage[stageNumber] += 1;
  run.highestStage = std::max<int>(run.highestStage, stageNumber);
  run.clearSeen = run.clearSeen || stageCleared == 1;
  if (deathTimer != 0 && run.lastDeathTimer == 0) run.deaths += 1;
  run.lastDeathTimer = deathTimer;
  run.end = {score, stageNumber, player.lives, run.stageFrames};
  if (stageNumber == 1) run.randomAfterStageOne = randomState;

  run.state.Take("stage " + std::to_string(stageNumber) + ", stage frame " + std::to_string(stageFrame));
  if (run.assistStageOne && stageNumber == 1) AssistStageFrame();
}

void Tap(int frame, int at, int key) {
  if (frame == at) SetHeadlessKeyState(key, true);
}

// ---- Pauses in a recorded game ----

// How a pause is opened and left. Keys listed as held are held on every frame
// of the menu and on the frame that closes it.
enum class PauseClose { RESUME_BY_RETURN, RESUME_BY_SHOT, PAUSE_KEY, ESCAPE_KEY };

constexpr int THE_PAUSE_KEY = -1;  // the configured pause key (keyPause)

struct PausePlan {
  int atStageFrame;  // the pause key goes down after this many stage frames
  int openKey;       // KEY_ESCAPE or THE_PAUSE_KEY
  PauseClose close;
  int closeAt;  // menu frame of the closing key
  std::vector<int> held;
  bool visitMenu;  // the cursor goes down to RESTART and back before the close
};

// RESUME by RETURN after a visit of the menu; the pause key with the ship
// steering and firing; a flit button pressed inside the menu and held as it
// closes; RESUME by the shot button (the weapon then waits for its release)
// and, while it still waits, a second pause; a bare open and close.
std::vector<PausePlan> PauseScript() {
  return {
      {60, KEY_ESCAPE, PauseClose::RESUME_BY_RETURN, 14, {}, true},
      {150, THE_PAUSE_KEY, PauseClose::PAUSE_KEY, 10, {KEY_RIGHT, KEY_Z}, false},
      {240, KEY_ESCAPE, PauseClose::ESCAPE_KEY, 8, {KEY_X, KEY_LEFT}, false},
      {330, THE_PAUSE_KEY, PauseClose::RESUME_BY_SHOT, 9, {}, true},
      {345, THE_PAUSE_KEY, PauseClose::PAUSE_KEY, 5, {KEY_Z, KEY_UP}, false},
      {420, KEY_ESCAPE, PauseClose::PAUSE_KEY, 6, {}, false},
  };
}

bool InPauseMenu() { return stageNumber > 0 && stageSheetsLoaded == 1 && paused == 1; }

// Keys for the next frame of the open pause menu.
void PressPauseMenuKeys(const PausePlan& plan) {
  const int k = ++run.pauseFrames;
  for (int key : plan.held) {
    // Up moves the menu cursor: it is held only on the closing frame.
    if (key != KEY_UP || k == plan.closeAt) SetHeadlessKeyState(key, true);
  }
  if (plan.visitMenu && k == 3) SetHeadlessKeyState(KEY_DOWN, true);
  if (plan.visitMenu && k == 6) SetHeadlessKeyState(KEY_UP, true);
  if (plan.close == PauseClose::RESUME_BY_SHOT && k < plan.closeAt - 3) SetHeadlessKeyState(KEY_Z, true);
  if (k != plan.closeAt) return;
  switch (plan.close) {
    case PauseClose::RESUME_BY_RETURN: SetHeadlessKeyState(KEY_RETURN, true); break;
    case PauseClose::RESUME_BY_SHOT:
      SetHeadlessKeyState(KEY_Z, true);
      run.shotHeldUntil = run.stageFrames + 40;  // still held well after the menu
      break;
    case PauseClose::PAUSE_KEY: SetHeadlessKeyState(keyPause, true); break;
    case PauseClose::ESCAPE_KEY: SetHeadlessKeyState(KEY_ESCAPE, true); break;
  }
}

// Called on every recording frame when the game is paused or in a stage.
void RunPauseScript() {
  const std::vector<PausePlan> script = PauseScript();
  if (InPauseMenu()) {
    if (run.nextPause < script.size()) PressPauseMenuKeys(script[run.nextPause]);
    return;
  }
  if (run.pauseFrames > 0) {  // the menu has just closed
    run.pauseFrames = 0;
    run.pausesClosed += 1;
    run.nextPause += 1;
  }
  if (run.stageFrames < run.shotHeldUntil) SetHeadlessKeyState(KEY_Z, true);
  if (run.nextPause < script.size() && run.stageFrames == script[run.nextPause].atStageFrame) {
    // Keys held in the menu go down with the pause key already, so that
    // none of them confirms an item by going down inside it.
    // The frame that opens the menu runs the menu's cursor too: the ship's
    // direction keys are let go for it.
    const PausePlan& plan = script[run.nextPause];
    ClearHeadlessKeyStates();
    SetHeadlessKeyState(plan.openKey == THE_PAUSE_KEY ? keyPause : plan.openKey, true);
    for (int key : plan.held) {
      if (key != KEY_UP) SetHeadlessKeyState(key, true);
    }
    if (plan.close == PauseClose::RESUME_BY_SHOT) SetHeadlessKeyState(KEY_Z, true);
  }
}

void RecordingHook(int frame) {
  ClearHeadlessKeyStates();
  if (frame >= FRAME_LIMIT) CloseWindow();
  if (run.closing) return;
  if (InStageFrames()) CountStageFrame();
  if (InGameOverMenu()) {
    // SAVE REPLAY is the first item; once the file is there the window closes.
    if (!fs::is_empty("replay")) {
      CloseWindow();
    } else if (++run.gameOverFrames % 8 == 0) {
      SetHeadlessKeyState(KEY_RETURN, true);
    }
    return;
  }
  if (run.pausing && (InStageFrames() || InPauseMenu())) {
    if (InStageFrames()) PressStageKeys();
    RunPauseScript();
    return;
  }
  if (InStageFrames()) {
    PressStageKeys();
    return;
  }
  // The title (NEW GAME, then the preselected difficulty) and the skill
  // screens: the shot key confirms and buys levels.
  if (frame >= TITLE_READY_FRAME && frame % 10 == 0) SetHeadlessKeyState(keyShot, true);
}

void PlaybackHook(int frame) {
  ClearHeadlessKeyStates();
  if (frame >= FRAME_LIMIT) CloseWindow();
  if (run.closing) return;
  if (InStageFrames() && IsReplayPlayback()) CountStageFrame();
  if (InGameOverMenu() || (run.stageFrames > 0 && stageNumber == 0)) {
    CloseWindow();
    return;
  }
  if (InStageFrames()) return;
  // Down twice to REPLAY, then the first (only) file.
  const int t = frame - TITLE_READY_FRAME;
  Tap(t, 0, KEY_DOWN);
  Tap(t, 4, KEY_DOWN);
  Tap(t, 8, KEY_RETURN);
  Tap(t, 16, KEY_RETURN);
}

void RunGame(void (*hook)(int)) {
  UseHeadlessPlatform(0);
  SetHeadlessPixelsDrawn(false);  // the games are compared by their state alone
  SetHeadlessFrameHook(hook);
  const int result = GameMain();
  SetHeadlessFrameHook(nullptr);
  ClearHeadlessKeyStates();
  EXPECT_EQ(result, 0);
}

std::string OnlyReplayFile() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator("replay")) names.push_back(entry.path().string());
  return names.size() == 1 ? names[0] : "";
}

std::string EndStateText(const EndState& e) {
  return "score " + std::to_string(e.score) + ", stage " + std::to_string(e.stage) + ", lives " +
         std::to_string(e.lives) + ", frames " + std::to_string(e.frames);
}

class ReplayDeterminismTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    dir_ = TryMakeRunFolderCopy(::testing::UnitTest::GetInstance()->current_test_info()->name(), why);
    if (dir_.empty()) GTEST_SKIP() << why;
    cwd_ = std::make_unique<ScopedWorkingDirectory>(dir_);
    fs::remove_all("replay");
    fs::create_directories("replay");
    // The smallest window (640x480, windowed): presenting each frame costs least.
    std::ofstream("Option/screen.dat") << "1\n";
  }
  std::string dir_;
  std::unique_ptr<ScopedWorkingDirectory> cwd_;
};

// Records a scripted game until its GAME OVER, saves the replay, plays it
// back from the REPLAY screen and compares the game state frame by frame.
// Leaves the recording in `recorded` and the replay file in `file`.
void RecordAndPlayBack(uint32_t seed, bool assistStageOne, GameRun& recorded, std::string& file,
                       bool pausing = false) {
  fs::remove_all("replay");
  fs::create_directories("replay");
  run = GameRun{};
  run.inputState = seed;
  run.assistStageOne = assistStageOne;
  run.pausing = pausing;
  RunGame(RecordingHook);
  recorded = run;
  ASSERT_GT(recorded.deaths, 0) << "the scripted game did not lose a life";
  ASSERT_GT(recorded.gameOverFrames, 0) << "the scripted game did not reach GAME OVER";
  file = OnlyReplayFile();
  ASSERT_FALSE(file.empty()) << "no replay was saved";

  // Difficulty, then per stage seven levels and one byte per stage frame.
  std::size_t expectedSize = 1;
  for (const auto& [stage, frames] : recorded.framesByStage) expectedSize += 7 + frames;
  EXPECT_EQ(fs::file_size(file), expectedSize);

  run = GameRun{};
  run.state.expected = &recorded.state.hashes;
  run.state.pausedOnTheWay = pausing;
  run.assistStageOne = assistStageOne;
  RunGame(PlaybackHook);
  EXPECT_EQ(run.state.Verdict(), "");
  EXPECT_EQ(EndStateText(run.end), EndStateText(recorded.end));
  // The playback used every byte and never asked for more.
  EXPECT_EQ(static_cast<std::uintmax_t>(run.cursorAtClose), expectedSize);
  EXPECT_FALSE(run.playbackRanOut);
  std::printf("seed %u: %s, highest stage %d, %d deaths, clear %s\n", seed, EndStateText(recorded.end).c_str(),
              recorded.highestStage, recorded.deaths, recorded.clearSeen ? "seen" : "not seen");
}

// Several scripted games, each recorded and played back frame by frame.
TEST_F(ReplayDeterminismTest, RecordedGamesPlayBackFrameForFrame) {
  for (uint32_t seed : {FIXTURE_SEED, 5u, 1u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    GameRun recorded;
    std::string file;
    RecordAndPlayBack(seed, false, recorded, file);
    if (HasFatalFailure()) return;
    if (seed == FIXTURE_SEED) {
      fs::copy_file(file, fs::path(FLIT_TEST_TMP) / "recorded_fixture.rpy",
                    fs::copy_options::overwrite_existing);
    }
  }
}

// One game across a stage clear: stage 1 is assisted (the ship cannot die,
// the scroll is hurried) in the recording and the playback alike, so the
// replay holds the boss's end, the result sequence, the skill screen of
// stage 2 and the play of stage 2 up to the GAME OVER there.
// The generator after the assisted stage 1 of seed 7 (no death reseeds it on
// the way): recording and playback in one build draw alike even when a draw
// is lost or added, this recorded value does not. When stage 1's logic or
// data changes on purpose, take the value this test prints.
constexpr uint32_t STAGE_ONE_RANDOM_STATE = 3620896765u;

TEST_F(ReplayDeterminismTest, RecordedGameCrossesAStageClear) {
  GameRun recorded;
  std::string file;
  RecordAndPlayBack(7, true, recorded, file);
  if (HasFatalFailure()) return;
  std::printf("generator after stage 1: %u\n", recorded.randomAfterStageOne);
  EXPECT_EQ(recorded.randomAfterStageOne, STAGE_ONE_RANDOM_STATE) << "stage 1 drew other random numbers";
  EXPECT_TRUE(recorded.clearSeen) << "stage 1 was not cleared";
  EXPECT_EQ(recorded.end.stage, 2) << "the game did not end on stage 2";
  EXPECT_GT(recorded.framesByStage[2], 0) << "no frame of stage 2 was recorded";
}

// A game paused again and again: left by RESUME (after moving about the
// menu, by RETURN and by the shot button) and by the pause keys, with and
// without buttons held, plays back with the same state on every stage frame:
// the replay holds a byte for exactly the frames that moved the world.
TEST_F(ReplayDeterminismTest, PausedGamePlaysBackFrameForFrame) {
  GameRun recorded;
  std::string file;
  RecordAndPlayBack(FIXTURE_SEED, false, recorded, file, true);
  if (HasFatalFailure()) return;
  EXPECT_EQ(recorded.pausesClosed, static_cast<int>(PauseScript().size())) << "not every pause was made";
}

// The committed replay: a NORMAL game lost on stage 1 (FIXTURE_SEED of the
// test above). When game logic or the default data set changes on purpose,
// the test above leaves the new recording in test_tmp/recorded_fixture.rpy:
// copy it over tests/data/replay_stage1_game_over.rpy and take its end state
// (printed by both tests) here, and the digest of its frames' values
// (replay_check.h) this test prints: it shows any change to what the frames
// of stage 1 compute, sounds and effects included.
constexpr EndState COMMITTED_END_STATE = {1800, 1, 0, 1665};
constexpr uint64_t COMMITTED_DIGEST = 0xaeb9809de8a1d99full;

TEST_F(ReplayDeterminismTest, CommittedReplayReachesItsRecordedEndState) {
  const fs::path fixture = fs::path(FLIT_SOURCE_DIR) / "tests/data/replay_stage1_game_over.rpy";
  ASSERT_TRUE(fs::exists(fixture)) << fixture;
  fs::copy_file(fixture, "replay/NORMAL-000000000pts.rpy");
  run = GameRun{};
  RunGame(PlaybackHook);
  const EndState& e = run.end;
  const EndState& x = COMMITTED_END_STATE;
  EXPECT_EQ(e.score, x.score) << "the score differs";
  EXPECT_EQ(e.stage, x.stage) << "the stage differs";
  EXPECT_EQ(e.lives, x.lives) << "the lives differ";
  EXPECT_EQ(e.frames, x.frames) << "the number of frames played differs";
  EXPECT_EQ(static_cast<std::uintmax_t>(run.cursorAtClose), fs::file_size(fixture))
      << "the playback ended before its last byte";
  EXPECT_FALSE(run.playbackRanOut) << "the playback needed more bytes than the replay holds";
  EXPECT_EQ(run.state.digest, COMMITTED_DIGEST) << "the frames computed other values";
  std::printf("committed replay: %s, digest 0x%016llxull\n", EndStateText(e).c_str(),
              static_cast<unsigned long long>(run.state.digest));
}

}  // namespace
