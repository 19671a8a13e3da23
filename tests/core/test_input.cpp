#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "core/game_flow.h"
#include "core/game_state.h"
#include "core/input.h"
#include "core/player.h"
#include "core/present.h"
#include "core/weapons.h"
#include "frontend/menu_cursor.h"
#include "support/run_folder.h"
#include "test_flow_support.h"

namespace {

class InputTest : public HeadlessPlatformTest {
 protected:
  void SetUp() override {
    HeadlessPlatformTest::SetUp();
    for (int& h : keyHold) h = 0;
    for (int& h : buttonHold) h = 0;
    buttonLeft = 1, buttonUp = 3, buttonRight = 2, buttonDown = 0;
    buttonShot = 4, buttonFlit = 5, buttonScreenshot = 7, buttonPause = 8;
    keyLeft = KEY_A, keyRight = KEY_D, keyUp = KEY_W, keyDown = KEY_S;
    keyShot = KEY_Z, keyFlit = KEY_X, keyScreenshot = KEY_C, keyReset = KEY_BACK, keyPause = KEY_P;
    gameMode = GAME_MODE_NORMAL;
    stageNumber = 0;
    paused = 0;
  }
  void TearDown() override {
    stageNumber = 0;
    gameMode = GAME_MODE_NORMAL;
    HeadlessPlatformTest::TearDown();
  }
};

TEST_F(InputTest, HoldCountersCapAt9999) {
  SetHeadlessKeyState(KEY_Z, true);
  for (int i = 0; i < 10000; ++i) PollInput(false, true);
  EXPECT_EQ(keyHold[KEY_Z], HOLD_COUNTER_CAP);
  EXPECT_EQ(buttonHold[buttonShot], HOLD_COUNTER_CAP);
  SetHeadlessKeyState(KEY_Z, false);
  PollInput(false, true);
  EXPECT_EQ(keyHold[KEY_Z], 0);
  EXPECT_EQ(buttonHold[buttonShot], 0);
}

TEST_F(InputTest, ArrowAndConfiguredKeyGiveTheLongerHold) {
  SetHeadlessKeyState(KEY_LEFT, true);
  for (int i = 0; i < 5; ++i) PollInput(false, true);
  SetHeadlessKeyState(KEY_A, true);
  PollInput(false, true);
  EXPECT_EQ(keyHold[KEY_A], 1);
  EXPECT_EQ(buttonHold[buttonLeft], 6);
  SetHeadlessKeyState(KEY_LEFT, false);
  PollInput(false, true);
  EXPECT_EQ(buttonHold[buttonLeft], 2);
  // Without the game keys only the arrows count.
  PollInput(false, false);
  EXPECT_EQ(buttonHold[buttonLeft], 0);
}

TEST_F(InputTest, PovAnglesHoldTheirDirections) {
  struct Case {
    int pov;
    bool down, left, right, up;
  };
  const Case cases[] = {
      {0, false, false, false, true},      {4500, false, false, true, true},
      {9000, false, false, true, false},   {13500, true, false, true, false},
      {18000, true, false, false, false},  {22500, true, true, false, false},
      {27000, false, true, false, false},  {31500, false, true, false, true},
      {POV_CENTRED, false, false, false, false},
  };
  for (const Case& c : cases) {
    SetHeadlessPadState(0, c.pov);
    PollInput(false, true);
    EXPECT_EQ(buttonHold[0] > 0, c.down) << c.pov;
    EXPECT_EQ(buttonHold[1] > 0, c.left) << c.pov;
    EXPECT_EQ(buttonHold[2] > 0, c.right) << c.pov;
    EXPECT_EQ(buttonHold[3] > 0, c.up) << c.pov;
  }
}

TEST_F(InputTest, PadButtonBitsCount) {
  SetHeadlessPadState(1 << buttonShot, POV_CENTRED);
  PollInput(false, true);
  PollInput(false, true);
  EXPECT_EQ(buttonHold[buttonShot], 2);
  EXPECT_EQ(IsRawButtonHeld(true), 1);
  EXPECT_EQ(IsRawButtonHeld(false), 0);
}

TEST_F(InputTest, OutOfRangeKeyAndButtonNumbersMatchNothing) {
  const int badNumbers[] = {-1, 16, 255 + 1, 100000, -100000};
  for (int bad : badNumbers) {
    keyShot = bad;
    keyReset = bad;
    buttonShot = bad;
    buttonPause = bad;
    SetHeadlessKeyState(KEY_Z, true);
    PollInput(false, true);
    EXPECT_EQ(GetKeyHold(keyReset), 0);
    EXPECT_FALSE(IsButtonPressed(buttonPause));
    EXPECT_EQ(GetButtonHold(buttonShot), bad >= 0 && bad < 16 ? buttonHold[bad] : 0);
    EXPECT_EQ(IsRawButtonHeld(true), 0);
  }
  EXPECT_EQ(GetButtonHold(-7), -1);  // a number no action is bound to has no counter
}

// A pad button that bits past the pad's sixteen do not hold either: the raw
// test reads no bit beyond them, whichever number the button has.
TEST_F(InputTest, RawButtonReadsNoBitPastThePads) {
  SetHeadlessPadState(0xFFFF, POV_CENTRED);  // every direction and button held
  SetHeadlessKeyState(KEY_Z, false);
  for (int button : {16, 20, 31, 32, 36, 47, 64, 100000, INT_MAX, -1, -16, INT_MIN}) {
    buttonShot = buttonFlit = button;
    EXPECT_EQ(IsRawButtonHeld(true), 0) << button;
    EXPECT_EQ(IsRawButtonHeld(false), 0) << button;
  }
  buttonShot = 4, buttonFlit = 5;
  EXPECT_EQ(IsRawButtonHeld(true), 1);
  EXPECT_EQ(IsRawButtonHeld(false), 1);
}

// What each action does, polled with its key down (or up) this frame.
bool ShotConfirms() {
  PollInput(false, true);
  return IsMenuConfirm() && IsButtonPressed(buttonShot);  // the skill screen buys on the press
}
bool ShotFiresAndIsRecorded() {
  stageNumber = 1;
  shotReleaseWait = 0;
  ResetReplayBuffer();
  PollInput(true, true);
  player = PlayerShip{};
  stageFrame = 10;
  UpdateMainWeapon();
  ResetAllPlayerShots();
  stageNumber = 0;
  return player.fireRequest > 0 && (replayBuffer.back() & REPLAY_SHOT) != 0;
}
bool FlitAimsAndIsRecorded() {
  stageNumber = 1;
  ResetReplayBuffer();
  PollInput(true, true);
  stageNumber = 0;
  return IsButtonPressed(buttonFlit) && (replayBuffer.back() & REPLAY_FLIT) != 0;
}
bool PauseOpensTheMenu() {
  stageNumber = 1;
  PollInput(false, true);
  TogglePauseFromInput();
  const bool opened = paused == 1;
  paused = 0;
  stageNumber = 0;
  return opened;
}
bool ScreenShotTakesAPicture() {
  const int before = screenshotCounter;
  PollInput(false, true);
  SaveScreenshotIfRequested();
  return screenshotCounter == before + 1;
}

// An option file may give an action any pad button. One no pad has (outside
// 0..15) is never pressed by the pad, even with every pad bit held, but the
// action's key does what the key does whatever the button holds: SHOT
// confirms, buys, fires and is recorded, FLIT aims and is recorded and is
// let go, PAUSE opens the pause menu, SCREEN SHOT takes a picture.
TEST_F(InputTest, AnActionsKeyWorksWhateverItsPadButtonHolds) {
  const std::string dir = MakeScratchFolder("input_padless_buttons");
  std::filesystem::create_directories(std::filesystem::path(dir) / "ScreenShots");
  ScopedWorkingDirectory cwd(dir);
  screenshotScreen = CreateDrawTarget(WORK_SCREEN_WIDTH, WORK_SCREEN_HEIGHT, false);
  screenshotCounter = 1;
  screenshotsBlocked = 0;
  const struct {
    const char* name;
    int* button;
    const int* key;
    bool (*acts)();
  } actions[] = {
      {"SHOT confirms", &buttonShot, &keyShot, ShotConfirms},
      {"SHOT fires", &buttonShot, &keyShot, ShotFiresAndIsRecorded},
      {"FLIT", &buttonFlit, &keyFlit, FlitAimsAndIsRecorded},
      {"PAUSE", &buttonPause, &keyPause, PauseOpensTheMenu},
      {"SCREEN SHOT", &buttonScreenshot, &keyScreenshot, ScreenShotTakesAPicture},
  };
  for (int button : {20, -16, 16, 32, INT_MAX, INT_MIN}) {
    for (const auto& a : actions) {
      SCOPED_TRACE(std::string(a.name) + " with pad button " + std::to_string(button));
      const int kept = *a.button;
      *a.button = button;
      ClearHeadlessKeyStates();
      SetHeadlessPadState(0xFFFF, POV_CENTRED);
      EXPECT_FALSE(a.acts()) << "the pad pressed a button it does not have";
      SetHeadlessPadState(0, POV_CENTRED);
      PollInput(false, true);
      SetHeadlessKeyState(*a.key, true);
      EXPECT_TRUE(a.acts()) << "the key did nothing";
      EXPECT_EQ(GetButtonHold(button), 1);
      SetHeadlessKeyState(*a.key, false);
      PollInput(false, true);
      EXPECT_EQ(GetButtonHold(button), 0) << "the key was let go";
      *a.button = kept;
    }
  }
  DeleteHandle(screenshotScreen);
  screenshotScreen = 0;
}

// One scripted frame of input: a bit mask of the six game keys.
void ScriptKeys(int frame) {
  const int bits = (frame * 7 + frame / 3) & 0x3F;
  SetHeadlessKeyState(KEY_W, bits & REPLAY_UP);
  SetHeadlessKeyState(KEY_D, bits & REPLAY_RIGHT);
  SetHeadlessKeyState(KEY_S, bits & REPLAY_DOWN);
  SetHeadlessKeyState(KEY_A, bits & REPLAY_LEFT);
  SetHeadlessKeyState(KEY_Z, bits & REPLAY_SHOT);
  SetHeadlessKeyState(KEY_X, bits & REPLAY_FLIT);
}

std::vector<int> GameCounters() {
  return {GetButtonHold(buttonUp),   GetButtonHold(buttonRight), GetButtonHold(buttonDown),
          GetButtonHold(buttonLeft), GetButtonHold(buttonShot),  GetButtonHold(buttonFlit)};
}

TEST_F(InputTest, RecordedRunPlaysBackWithIdenticalCounters) {
  constexpr int FRAMES = 300;
  difficulty = 3;
  ResetReplayBuffer();
  stageNumber = 1;
  std::vector<std::vector<int>> recorded;
  for (int frame = 0; frame < FRAMES; ++frame) {
    ScriptKeys(frame);
    PollInput(true, true);
    recorded.push_back(GameCounters());
  }
  ASSERT_EQ(replayBuffer.size(), 1u + FRAMES);
  EXPECT_EQ(replayBuffer[0], 3);

  // Paused frames neither write nor consume a byte.
  paused = 1;
  PollInput(true, true);
  EXPECT_EQ(replayBuffer.size(), 1u + FRAMES);
  paused = 0;

  for (int& h : buttonHold) h = 0;
  ClearHeadlessKeyStates();
  SetHeadlessKeyState(KEY_Z, true);  // the devices are not read during playback
  gameMode = GAME_MODE_REPLAY;
  replayCursor = 1;
  for (int frame = 0; frame < FRAMES; ++frame) {
    PollInput(true, true);
    ASSERT_EQ(GameCounters(), recorded[frame]) << "frame " << frame;
  }
  EXPECT_EQ(replayEnded, 0);
  paused = 1;
  PollInput(true, true);
  EXPECT_EQ(replayCursor, 1 + FRAMES);
  paused = 0;

  // Past the end of the data nothing is read: the buttons are let go and the
  // playback is marked as finished.
  PollInput(true, true);
  EXPECT_EQ(replayCursor, 1 + FRAMES);
  EXPECT_EQ(replayEnded, 1);
  EXPECT_EQ(GameCounters(), std::vector<int>(6, 0));
  int value = 7;
  EXPECT_FALSE(ReadReplayElement(value));
  EXPECT_EQ(value, 0);
}

// Each game button has its own bit of the replay byte; a recorded byte
// played back holds that button and no other.
TEST_F(InputTest, ReplayByteBitPerButton) {
  struct Case {
    const char* what;
    int key;
    int* button;
    int bit;
  };
  const Case cases[] = {
      {"up", KEY_W, &buttonUp, REPLAY_UP},          {"right", KEY_D, &buttonRight, REPLAY_RIGHT},
      {"down", KEY_S, &buttonDown, REPLAY_DOWN},    {"left", KEY_A, &buttonLeft, REPLAY_LEFT},
      {"shot", KEY_Z, &buttonShot, REPLAY_SHOT},    {"flit", KEY_X, &buttonFlit, REPLAY_FLIT},
      {"up arrow", KEY_UP, &buttonUp, REPLAY_UP},   {"pause (not a game button)", KEY_P, &buttonPause, 0},
  };
  stageNumber = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gameMode = GAME_MODE_NORMAL;
    ResetReplayBuffer();
    ClearHeadlessKeyStates();
    SetHeadlessKeyState(c.key, true);
    PollInput(true, true);
    ASSERT_EQ(replayBuffer.size(), 2u);
    EXPECT_EQ(replayBuffer[1], c.bit);

    ClearHeadlessKeyStates();
    for (int& h : buttonHold) h = 0;
    gameMode = GAME_MODE_REPLAY;
    replayCursor = 1;
    PollInput(true, true);
    const int* game[] = {&buttonUp, &buttonRight, &buttonDown, &buttonLeft, &buttonShot, &buttonFlit};
    for (const int* b : game) EXPECT_EQ(buttonHold[*b], b == c.button ? 1 : 0) << "button " << *b;
  }
  ClearHeadlessKeyStates();
}

// The frame loop takes back the input of the frame that opened the pause and
// records the one that closed it by the pause key; the world's counters go on
// from where they stood before the pause, as a playback's do. After RESUME
// the main weapon waits for the shot button's release, and the bytes say it
// is up meanwhile.
TEST_F(InputTest, PausedFramesTakeNoByteAndTheWorldCountsOnAcrossThePause) {
  stageNumber = 1;
  ResetReplayBuffer();
  SetHeadlessKeyState(KEY_D, true);
  for (int i = 0; i < 3; ++i) PollInput(true, true);
  EXPECT_EQ(buttonHold[buttonRight], 3);
  PollInput(true, true);  // this frame opens the pause
  paused = 1;
  WithdrawStageInput();
  EXPECT_EQ(replayBuffer.size(), 4u);
  SetHeadlessKeyState(KEY_X, true);  // flit goes down inside the menu
  for (int i = 0; i < 5; ++i) PollInput(true, true);
  EXPECT_EQ(replayBuffer.size(), 4u);
  EXPECT_EQ(buttonHold[buttonRight], 9);  // the menu sees the devices as they are
  paused = 0;  // closed by the pause key: this frame moves the world
  CommitStageInput();
  ASSERT_EQ(replayBuffer.size(), 5u);
  EXPECT_EQ(replayBuffer[4], REPLAY_RIGHT | REPLAY_FLIT);
  EXPECT_EQ(buttonHold[buttonRight], 4);  // counted on from the three frames before the pause
  EXPECT_EQ(buttonHold[buttonFlit], 1);   // a press, as the playback will see it
  CommitStageInput();                     // once per frame
  EXPECT_EQ(replayBuffer.size(), 5u);

  // RESUME with the shot held: the bytes hold no shot until it is let go.
  SetHeadlessKeyState(KEY_Z, true);
  shotReleaseWait = 1;
  PollInput(true, true);
  EXPECT_EQ(replayBuffer.back() & REPLAY_SHOT, 0);
  EXPECT_GT(buttonHold[buttonShot], 0);  // the weapon itself still sees the button held
  shotReleaseWait = 0;
  PollInput(true, true);
  EXPECT_EQ(replayBuffer.back() & REPLAY_SHOT, REPLAY_SHOT);
  ClearHeadlessKeyStates();
}

TEST_F(InputTest, NothingRecordedOutsideStagesOrNormalGames) {
  ResetReplayBuffer();
  stageNumber = 0;
  PollInput(true, true);  // no stage
  stageNumber = 2;
  PollInput(false, true);  // a menu
  gameMode = GAME_MODE_CONTINUED;
  PollInput(true, true);
  EXPECT_EQ(replayBuffer.size(), 1u);
}

// Recorded with the keys while SHOT and FLIT have buttons no pad has, a
// stage frame plays back holding them, as the recording's frame did.
TEST_F(InputTest, KeysOfPadlessButtonsPlayBackAsRecorded) {
  buttonShot = 20;
  buttonFlit = -16;
  stageNumber = 1;
  ResetReplayBuffer();
  SetHeadlessKeyState(KEY_Z, true);
  SetHeadlessKeyState(KEY_X, true);
  for (int i = 0; i < 3; ++i) PollInput(true, true);
  const std::vector<int> recorded = GameCounters();
  EXPECT_EQ(recorded[4], 3);
  EXPECT_EQ(recorded[5], 3);
  ClearHeadlessKeyStates();
  PollInput(false, true);
  gameMode = GAME_MODE_REPLAY;
  replayCursor = 1;
  for (int i = 0; i < 3; ++i) PollInput(true, true);
  EXPECT_EQ(GameCounters(), recorded);
}

}  // namespace
