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
#include "support/stage_assist.h"
#include "support/run_folder.h"
#include "support/state_hash.h"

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
  // State hashes by replayCursor after each stage frame's input.
  std::map<int, std::vector<uint64_t>> hashes;
  const std::map<int, std::vector<uint64_t>>* expected = nullptr;  // playback: the recording's
  std::string mismatch;  // the first difference found in playback
  int comparedFrames = 0;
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

  std::vector<uint64_t> now = HashGameState();
  if (run.assistStageOne && stageNumber == 1) AssistStageFrame();
  if (run.expected == nullptr) {
    run.hashes[replayCursor] = std::move(now);
    return;
  }
  if (!run.mismatch.empty()) return;
  const auto found = run.expected->find(replayCursor);
  if (found == run.expected->end()) {
    run.mismatch = "stage frame with replay element " + std::to_string(replayCursor) + " was not recorded";
    return;
  }
  run.comparedFrames += 1;
  const std::string differing = FirstDifferingPart(found->second, now);
  if (!differing.empty()) {
    run.mismatch = differing + " differs at replay element " + std::to_string(replayCursor) + " (stage " +
                   std::to_string(stageNumber) + ", stage frame " + std::to_string(stageFrame) + ")";
  }
}

void Tap(int frame, int at, int key) {
  if (frame == at) SetHeadlessKeyState(key, true);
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
void RecordAndPlayBack(uint32_t seed, bool assistStageOne, GameRun& recorded, std::string& file) {
  fs::remove_all("replay");
  fs::create_directories("replay");
  run = GameRun{};
  run.inputState = seed;
  run.assistStageOne = assistStageOne;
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
  run.expected = &recorded.hashes;
  run.assistStageOne = assistStageOne;
  RunGame(PlaybackHook);
  EXPECT_EQ(run.mismatch, "");
  EXPECT_EQ(run.comparedFrames, recorded.stageFrames);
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
TEST_F(ReplayDeterminismTest, RecordedGameCrossesAStageClear) {
  GameRun recorded;
  std::string file;
  RecordAndPlayBack(7, true, recorded, file);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(recorded.clearSeen) << "stage 1 was not cleared";
  EXPECT_EQ(recorded.end.stage, 2) << "the game did not end on stage 2";
  EXPECT_GT(recorded.framesByStage[2], 0) << "no frame of stage 2 was recorded";
}

// The committed replay: a NORMAL game lost on stage 1 (FIXTURE_SEED of the
// test above). When game logic or the default data set changes on purpose,
// the test above leaves the new recording in test_tmp/recorded_fixture.rpy:
// copy it over tests/data/replay_stage1_game_over.rpy and take its end state
// (printed by both tests) here.
constexpr EndState COMMITTED_END_STATE = {400, 1, 0, 787};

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
  std::printf("committed replay: %s\n", EndStateText(e).c_str());
}

}  // namespace
