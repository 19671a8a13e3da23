#include <vector>

#include "core/game_state.h"
#include "core/input.h"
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
    EXPECT_EQ(GetButtonHold(buttonShot), bad >= 0 && bad < 16 ? buttonHold[bad] : -1);
    EXPECT_EQ(IsRawButtonHeld(true), 0);
  }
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
  return {buttonHold[buttonUp], buttonHold[buttonRight], buttonHold[buttonDown],
          buttonHold[buttonLeft], buttonHold[buttonShot], buttonHold[buttonFlit]};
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

}  // namespace
