#include <algorithm>
#include <filesystem>
#include <string>

#include "core/game_flow.h"
#include "core/game_main.h"
#include "core/game_state.h"
#include "core/input.h"
#include "core/logo.h"
#include "core/player.h"
#include "core/present.h"
#include "core/records.h"
#include "support/file_bytes.h"
#include "support/run_folder.h"
#include "test_flow_support.h"

namespace {

class FlowTest : public HeadlessPlatformTest {
 protected:
  void SetUp() override {
    HeadlessPlatformTest::SetUp();
    for (int& h : keyHold) h = 0;
    for (int& h : buttonHold) h = 0;
    buttonPause = 8;
    buttonShot = 4;
    keyShot = KEY_Z;
    stageNumber = 1;
    gameMode = GAME_MODE_NORMAL;
    paused = 0;
    clearCounter = 0;
    player = PlayerShip{};
  }
  void TearDown() override {
    stageNumber = 0;
    paused = 0;
    gameMode = GAME_MODE_NORMAL;
    practiceMode = 0;
    continueChosen = 0;
    HeadlessPlatformTest::TearDown();
  }
};

TEST_F(FlowTest, PauseToggleAndFrameKind) {
  struct Case {
    int16_t stage, mode;
    int clear;
    bool escPressed;
    uint8_t aiming;
    uint8_t pausedBefore;
    FrameKind kind;
  };
  const Case cases[] = {
      {1, GAME_MODE_NORMAL, 0, true, 0, 0, FRAME_PAUSE},
      {1, GAME_MODE_NORMAL, 0, true, 1, 1, FRAME_AIM},      // closes the menu, back to aiming
      {1, GAME_MODE_NORMAL, 0, false, 1, 0, FRAME_AIM},
      {1, GAME_MODE_NORMAL, 0, false, 0, 0, FRAME_NORMAL},
      {1, GAME_MODE_NORMAL, 240, true, 0, 0, FRAME_NORMAL},  // no pause in the result sequence
      {7, GAME_MODE_CONTINUED, 239, true, 0, 0, FRAME_PAUSE},
      {8, GAME_MODE_NORMAL, 0, true, 0, 0, FRAME_NORMAL},    // the ending cannot be paused
      {3, GAME_MODE_REPLAY, 0, true, 0, 0, FRAME_NORMAL},    // nor a playback
      {3, GAME_MODE_DEMO, 0, true, 1, 0, FRAME_AIM},
  };
  for (const Case& c : cases) {
    stageNumber = c.stage;
    gameMode = c.mode;
    clearCounter = c.clear;
    paused = c.pausedBefore;
    player.aiming = c.aiming;
    keyHold[KEY_ESCAPE] = c.escPressed ? 1 : 0;
    TogglePauseFromInput();
    EXPECT_EQ(ChooseFrameKind(), c.kind) << "stage " << c.stage << " clear " << c.clear;
  }
  // The pause button counts on the frame it goes down only.
  keyHold[KEY_ESCAPE] = 0;
  gameMode = GAME_MODE_NORMAL;
  clearCounter = 0;
  paused = 0;
  buttonHold[buttonPause] = 2;
  TogglePauseFromInput();
  EXPECT_EQ(paused, 0);
  buttonHold[buttonPause] = 1;
  TogglePauseFromInput();
  EXPECT_EQ(paused, 1);
}

TEST_F(FlowTest, ClearCounterRules) {
  stageCleared = 1;
  deathTimer = 0;
  clearCounter = 0;
  for (int i = 0; i < 239; ++i) UpdateClearCounter();
  EXPECT_EQ(clearCounter, 239);
  EXPECT_EQ(resultSheet, 0);
  UpdateClearCounter();  // 240: the result sheet is loaded (a failed load is -1)
  EXPECT_EQ(clearCounter, 240);
  EXPECT_NE(resultSheet, 0);
  deathTimer = 3;  // a death during the clear sequence starts it again
  UpdateClearCounter();
  EXPECT_EQ(clearCounter, 0);
  deathTimer = 0;
  stageCleared = 0;
  clearCounter = 50;
  UpdateClearCounter();
  EXPECT_EQ(clearCounter, 0);
  DeleteHandle(resultSheet);
  resultSheet = 0;
}

TEST_F(FlowTest, FastForwardOnlyInReplayWithShotHeld) {
  SetHeadlessKeyState(KEY_Z, true);
  struct Case {
    int16_t mode;
    int presented;
  };
  for (const Case c : {Case{GAME_MODE_REPLAY, 4}, Case{GAME_MODE_NORMAL, 32}, Case{GAME_MODE_DEMO, 32}}) {
    gameMode = c.mode;
    fastForwardPhase = 0;
    int presented = 0;
    for (int frame = 0; frame < 32; ++frame) {
      UpdateFastForward();
      if (fastForwardPhase == 0) presented += 1;
    }
    EXPECT_EQ(presented, c.presented) << "mode " << c.mode;
  }
  SetHeadlessKeyState(KEY_Z, false);
  gameMode = GAME_MODE_REPLAY;
  UpdateFastForward();
  EXPECT_EQ(fastForwardPhase, 0);
}

TEST_F(FlowTest, GameModeAfterRestartLoadOrContinue) {
  struct Case {
    int16_t stage;
    uint8_t continued, practice;
    int16_t mode;
  };
  const Case cases[] = {
      {1, 0, 0, GAME_MODE_NORMAL},     // RESTART or LOAD on stage 1: a fresh normal game
      {1, 1, 0, GAME_MODE_CONTINUED},  // CONTINUE on stage 1 keeps no records
      {1, 0, 1, GAME_MODE_NORMAL},     // in practice too
      {1, 1, 1, GAME_MODE_CONTINUED},
      {4, 0, 0, GAME_MODE_CONTINUED},
      {4, 0, 1, GAME_MODE_CONTINUED},
  };
  for (const Case& c : cases) {
    stageNumber = c.stage;
    continueChosen = c.continued;
    practiceMode = c.practice;
    EXPECT_EQ(GameModeAfterRestart(), c.mode) << c.stage << " " << int(c.continued) << " " << int(c.practice);
  }
}

TEST_F(FlowTest, DemoGameEndReturnsAtOnce) {
  gameMode = GAME_MODE_DEMO;
  stageNumber = 4;
  const int frames = GetHeadlessFrameCount();
  EXPECT_EQ(RunGameEndMenu(false), 1);
  EXPECT_EQ(stageNumber, 0);
  EXPECT_EQ(GetHeadlessFrameCount(), frames);
}

TEST(LogoSplash, CoverAlpha) {
  struct Case {
    int t, alpha;
  };
  const Case cases[] = {{0, 255}, {1, 248}, {31, 8}, {32, 0}, {128, 0}, {129, 8}, {159, 248}, {160, 256}};
  for (const Case& c : cases) EXPECT_EQ(LogoCoverAlpha(c.t), c.alpha) << c.t;
}

int escapeAtFrame = 0;

void PressEscapeAt(int frame) { SetHeadlessKeyState(KEY_ESCAPE, frame == escapeAtFrame); }

TEST_F(FlowTest, LogoLengthAndSkip) {
  struct Case {
    int escapeFrame, frames;
  };
  // Without input 160 frames; a press in the fade-in or the visible part jumps
  // to frame 128; a press in the fade-out changes nothing.
  // The hook of frame n sets the keys polled by logo frame n - before.
  for (const Case c : {Case{-1, 160}, Case{10, 10 + 32}, Case{100, 100 + 32}, Case{140, 160}}) {
    const int before = GetHeadlessFrameCount();
    escapeAtFrame = before + c.escapeFrame;
    SetHeadlessFrameHook(PressEscapeAt);
    EXPECT_EQ(RunLogoSplash(), 1);
    EXPECT_EQ(GetHeadlessFrameCount() - before, c.frames) << "escape at " << c.escapeFrame;
    EXPECT_EQ(fadeAlpha, 255);
    SetHeadlessFrameHook(nullptr);
    ClearHeadlessKeyStates();
  }
}

// The four pools are reset as the program starts, whatever is found after;
// an enemy's slot number is written when it is allocated, never by a reset.
TEST(GameMainStart, PoolsStartWithEveryRecordFree) {
  ScopedWorkingDirectory cwd(MakeScratchFolder("flow_pools"));
  UseHeadlessPlatform(10);
  enemies[5].kind = 3;
  enemies[5].slot = 77;
  enemyParts[2047].kind = 7;
  enemyBullets[200].kind = 1;
  enemyMissiles[63].kind = 2;
  testing::internal::CaptureStderr();
  GameMain();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(enemies[5].kind, -1);
  EXPECT_EQ(enemies[5].slot, 77);
  EXPECT_EQ(enemyParts[2047].kind, -1);
  EXPECT_EQ(enemyBullets[200].kind, -1);
  EXPECT_EQ(enemyMissiles[63].kind, -1);
}

TEST(GameMainStart, MissingDataFolderIsReported) {
  ScopedWorkingDirectory cwd(MakeScratchFolder("flow_no_data"));
  UseHeadlessPlatform(10);
  testing::internal::CaptureStderr();
  EXPECT_NE(GameMain(), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("\"data\""), std::string::npos) << err;
}

// A picture of the data set that does not decode: the game goes on without
// it and names the file on stderr, in one line, once (the decoder ahead and
// the load after it do not both report it).
TEST(GameMainStart, ADamagedPictureIsNamedInOneLine) {
  namespace fs = std::filesystem;
  std::string why;
  const std::string dir = TryMakeRunFolderCopy("flow_damaged_font", why);
  if (dir.empty()) GTEST_SKIP() << why;
  // A data folder of links to the default set's files, but for a damaged font.
  const fs::path data = fs::path(dir) / "data";
  const fs::path original = fs::read_symlink(data);
  fs::remove(data);
  fs::create_directory(data);
  for (const auto& entry : fs::directory_iterator(original)) {
    if (entry.path().filename() != "font.png") fs::create_symlink(entry.path(), data / entry.path().filename());
  }
  std::string font = ReadFileBytes((original / "font.png").string());
  const size_t pixels = font.find("IDAT");
  ASSERT_NE(pixels, std::string::npos);
  for (size_t i = pixels + 12; i < std::min(font.size(), pixels + 200); ++i) font[i] = static_cast<char>(font[i] ^ 0x5A);
  WriteFileBytes((data / "font.png").string(), font);

  ScopedWorkingDirectory cwd(dir);
  UseHeadlessPlatform(400);  // the logo, the global load and the title's first frames
  testing::internal::CaptureStderr();
  const int result = GameMain();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, 0) << "a missing picture is no reason to fail";  // the window was closed: a quit
  int naming = 0;
  for (size_t at = 0, end; at < err.size(); at = end + 1) {
    end = err.find('\n', at);
    if (end == std::string::npos) end = err.size();
    naming += err.substr(at, end - at).find("data/font.png") != std::string::npos;
  }
  EXPECT_EQ(naming, 1) << err;
}

}  // namespace
