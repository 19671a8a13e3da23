// A pad the library has no mapping for (a generic USB pad or arcade stick),
// played with in a real window: SDL's virtual joystick of unknown type, which
// is no game controller, driven through the game's input and the title.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "core/game_flow.h"
#include "core/game_state.h"
#include "core/input.h"
#include "core/services.h"
#include "frontend/config.h"
#include "platform/platform.h"
#include "support/headless_stage.h"
#include "support/run_folder.h"

namespace {

constexpr int STICK_BUTTONS = 12;

SDL_Joystick* stick = nullptr;

// Sets what the stick holds: its axes, its hat and its buttons (bit n, button n).
void HoldOnStick(Sint16 x, Sint16 y, Uint8 hat, unsigned buttons) {
  SDL_JoystickSetVirtualAxis(stick, 0, x);
  SDL_JoystickSetVirtualAxis(stick, 1, y);
  SDL_JoystickSetVirtualHat(stick, 0, hat);
  for (int b = 0; b < STICK_BUTTONS; b++) SDL_JoystickSetVirtualButton(stick, b, (buttons >> b) & 1);
}

// The game set up in a window of a run folder's copy, with the stick plugged
// in after the start (the pad layer finds it at the next pump).
class PadStickGame : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    const std::string dir = TryMakeRunFolderCopy(
        std::string("pad_stick_") + ::testing::UnitTest::GetInstance()->current_test_info()->name(), why);
    if (dir.empty()) GTEST_SKIP() << why;
    cwd_ = std::make_unique<ScopedWorkingDirectory>(dir);
    UseWindowPlatform();
    ChangeWindowMode(true);
    resolutionMode = 0;
    // The window may have no focus under the test display; the pad is read anyway.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (InitLibrary() != 0) GTEST_SKIP() << "no display: " << GetPlatformError();
    started_ = true;
    RunSetUpBlock();
    ResetPadConfig();
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, STICK_BUTTONS, 1);
    ASSERT_GE(index, 0) << SDL_GetError();
    ASSERT_FALSE(SDL_IsGameController(index)) << "this library maps the virtual stick";
    stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    SetHeadlessFrameHook(nullptr);
    if (stick) SDL_JoystickClose(stick);
    stick = nullptr;
    if (started_) StopHeadlessGame();
    SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
  }

  std::unique_ptr<ScopedWorkingDirectory> cwd_;
  bool started_ = false;
};

// The stick's directions and the button bound to shot (pad button 4 here,
// the stick's fourth) are the game's buttons, as its polls and its raw shot
// test read them.
TEST_F(PadStickGame, ItsDirectionsAndTheButtonBoundToShotAreTheGamesButtons) {
  buttonShot = 7;
  const struct {
    const char* name;
    Sint16 x, y;
    Uint8 hat;
    unsigned buttons;
    bool up, down, left, right, shot;
  } cases[] = {
      {"nothing", 0, 0, SDL_HAT_CENTERED, 0, false, false, false, false, false},
      {"bound_button", 0, 0, SDL_HAT_CENTERED, 1u << 3, false, false, false, false, true},
      {"other_button", 0, 0, SDL_HAT_CENTERED, 1u << 0, false, false, false, false, false},
      {"stick_left", -32768, 0, SDL_HAT_CENTERED, 0, false, false, true, false, false},
      {"stick_down", 0, 32767, SDL_HAT_CENTERED, 0, false, true, false, false, false},
      {"hat_right_up", 0, 0, SDL_HAT_RIGHTUP, 0, true, false, false, true, false},
      {"hat_left_and_shot", 0, 0, SDL_HAT_LEFT, 1u << 3, false, false, true, false, true},
  };
  for (const auto& c : cases) {
    HoldOnStick(c.x, c.y, c.hat, c.buttons);
    ASSERT_EQ(PumpMessages(), 0);
    PollInput(false, true);
    EXPECT_EQ(buttonHold[buttonUp] > 0, c.up) << c.name;
    EXPECT_EQ(buttonHold[buttonDown] > 0, c.down) << c.name;
    EXPECT_EQ(buttonHold[buttonLeft] > 0, c.left) << c.name;
    EXPECT_EQ(buttonHold[buttonRight] > 0, c.right) << c.name;
    EXPECT_EQ(buttonHold[buttonShot] > 0, c.shot) << c.name;
    EXPECT_EQ(IsRawButtonHeld(true), c.shot ? 1 : 0) << c.name;
  }
}

// What the stick does on each frame of the title, counted from its first.
struct StickStep {
  int frame;
  Sint16 y;
  Uint8 hat;
  unsigned buttons;
};
constexpr unsigned SHOT_BUTTON = 1u << 0;  // pad button 1, shot by default
constexpr unsigned HELD_BUTTON = 1u << 2;  // pad button 3: logical button 6
constexpr unsigned PRESSED_BUTTON = 1u << 5;  // pad button 6: logical button 9
// Main page: down three times to CONFIG (hat, hat, stick), shot; CONFIG: down
// to PAD CONFIG, pad button 3 held from here on, shot; PAD CONFIG: down to
// FLIT, then pad button 6 pressed while 3 is still held.
const StickStep TITLE_STEPS[] = {
    {10, 0, SDL_HAT_DOWN, 0},
    {14, 0, SDL_HAT_DOWN, 0},
    {18, 32767, SDL_HAT_CENTERED, 0},
    {22, 0, SDL_HAT_CENTERED, SHOT_BUTTON},
    {32, 0, SDL_HAT_DOWN, 0},
    {40, 0, SDL_HAT_CENTERED, SHOT_BUTTON},
    {50, 32767, SDL_HAT_CENTERED, 0},
    {54, 0, SDL_HAT_CENTERED, PRESSED_BUTTON},
};
constexpr int HELD_FROM_FRAME = 36;
constexpr int TITLE_CLOSE_FRAME = 64;
int firstTitleFrame = 0;

void TitleStickHook(int frame) {
  if (firstTitleFrame == 0) firstTitleFrame = frame;
  const int t = frame - firstTitleFrame;
  // Each step lasts one frame.
  StickStep now{t, 0, SDL_HAT_CENTERED, 0};
  for (const StickStep& step : TITLE_STEPS) {
    if (t == step.frame) now = step;
  }
  if (t >= HELD_FROM_FRAME) now.buttons |= HELD_BUTTON;
  HoldOnStick(0, now.y, now.hat, now.buttons);
  if (t == TITLE_CLOSE_FRAME) SetHeadlessCloseAfterFrames(1);
}

// The title run by the stick alone: its hat and axis move the cursor, its
// shot button confirms, and on PAD CONFIG a press gives the row the lowest
// pad button held, not the one pressed.
TEST_F(PadStickGame, DrivesTheTitleToPadConfigWhereTheRowTakesTheLowestHeldButton) {
  fadeAlpha = 0;
  firstTitleFrame = 0;
  SetHeadlessFrameHook(TitleStickHook);
  EXPECT_EQ(RunTitleMenu(), 0);  // left by the close
  SetHeadlessFrameHook(nullptr);
  EXPECT_EQ(buttonFlit, 6) << "9: the pressed button, 5: PAD CONFIG not reached or nothing captured";
  EXPECT_EQ(buttonShot, 4);
  EXPECT_EQ(buttonScreenshot, 10);
  EXPECT_EQ(buttonPause, 8);
}

}  // namespace
