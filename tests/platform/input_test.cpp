// Key codes, scripted input, the virtual clock and the headless frame count;
// pads and sticks of the window back end, through SDL's virtual joysticks.
#include <SDL.h>

#include <string>
#include <vector>

#include "platform_fixture.h"

namespace {

TEST(PlatformKeys, ScancodesMapToTheOptionFileKeyCodes) {
  struct Case {
    SDL_Scancode scancode;
    int code;
  } cases[] = {
      {SDL_SCANCODE_ESCAPE, 1},          {SDL_SCANCODE_1, 2},          {SDL_SCANCODE_0, 11},
      {SDL_SCANCODE_BACKSPACE, 14},      {SDL_SCANCODE_Q, 16},         {SDL_SCANCODE_RETURN, 28},
      {SDL_SCANCODE_LCTRL, 29},          {SDL_SCANCODE_A, 30},         {SDL_SCANCODE_LSHIFT, 42},
      {SDL_SCANCODE_Z, 44},              {SDL_SCANCODE_X, 45},         {SDL_SCANCODE_M, 50},
      {SDL_SCANCODE_SLASH, 53},          {SDL_SCANCODE_SPACE, 57},     {SDL_SCANCODE_F1, 59},
      {SDL_SCANCODE_F10, 68},            {SDL_SCANCODE_KP_7, 71},      {SDL_SCANCODE_KP_0, 82},
      {SDL_SCANCODE_F11, 87},            {SDL_SCANCODE_F12, 88},       {SDL_SCANCODE_INTERNATIONAL2, 112},
      {SDL_SCANCODE_INTERNATIONAL1, 115}, {SDL_SCANCODE_INTERNATIONAL4, 121},
      {SDL_SCANCODE_INTERNATIONAL5, 123}, {SDL_SCANCODE_INTERNATIONAL3, 125},
      {SDL_SCANCODE_KP_ENTER, 156},      {SDL_SCANCODE_RCTRL, 157},    {SDL_SCANCODE_KP_DIVIDE, 181},
      {SDL_SCANCODE_RALT, 184},          {SDL_SCANCODE_PAUSE, 197},    {SDL_SCANCODE_HOME, 199},
      {SDL_SCANCODE_UP, 200},            {SDL_SCANCODE_PAGEUP, 201},   {SDL_SCANCODE_LEFT, 203},
      {SDL_SCANCODE_RIGHT, 205},         {SDL_SCANCODE_END, 207},      {SDL_SCANCODE_DOWN, 208},
      {SDL_SCANCODE_PAGEDOWN, 209},      {SDL_SCANCODE_INSERT, 210},   {SDL_SCANCODE_DELETE, 211},
      {SDL_SCANCODE_UNKNOWN, 0},         {SDL_SCANCODE_F13, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyCodeFromScancode(c.scancode), c.code) << SDL_GetScancodeName(c.scancode);
  }
  // No two keys share a code, but for the two names of the backslash position.
  int seen[256] = {};
  for (int s = 0; s < SDL_NUM_SCANCODES; s++) {
    int code = KeyCodeFromScancode(s);
    ASSERT_GE(code, 0);
    ASSERT_LT(code, 256);
    if (code != 0 && code != KEY_BACKSLASH && code != KEY_KANA) {
      EXPECT_EQ(seen[code]++, 0) << code;
    }
  }
}

using PlatformHeadlessInput = HeadlessPlatformTest;

TEST_F(PlatformHeadlessInput, ScriptedKeysAndPadAreWhatTheGameReads) {
  char keys[256];
  SetHeadlessKeyState(KEY_RETURN, true);
  SetHeadlessKeyState(KEY_LEFT, true);
  SetHeadlessKeyState(300, true);  // ignored
  ASSERT_EQ(GetAllKeyStates(keys), 0);
  for (int i = 0; i < 256; i++) EXPECT_EQ(keys[i], (i == KEY_RETURN || i == KEY_LEFT) ? 1 : 0) << i;
  EXPECT_EQ(IsKeyDown(KEY_RETURN), 1);
  EXPECT_EQ(IsKeyDown(KEY_ESCAPE), 0);
  EXPECT_EQ(IsKeyDown(-1), 0);
  EXPECT_EQ(IsKeyDown(256), 0);
  ClearHeadlessKeyStates();
  EXPECT_EQ(IsKeyDown(KEY_RETURN), 0);

  SetHeadlessPadState(PAD_BIT_UP | 1 << (PAD_FIRST_BUTTON_BIT + 1), 9000);
  EXPECT_EQ(GetPadInputBits(FIRST_PAD), PAD_BIT_UP | 1 << 5);
  EXPECT_EQ(GetPadInputBits(2), 0);
  PadDirectInputState di;
  ASSERT_EQ(ReadPadDirectInput(FIRST_PAD, &di), 0);
  EXPECT_EQ(di.pov[0], 9000);
  EXPECT_EQ(di.pov[1], POV_CENTRED);
  PadXInputState xi{1, 1, 1, 1};
  EXPECT_EQ(ReadPadXInput(FIRST_PAD, &xi), -1);
  EXPECT_EQ(xi.dpadUp + xi.dpadDown + xi.dpadLeft + xi.dpadRight, 0);
}

int hookFrames[8];
int hookCalls = 0;
void RecordFrame(int frame) {
  if (hookCalls < 8) hookFrames[hookCalls] = frame;
  hookCalls++;
  SetHeadlessKeyState(KEY_SPACE, frame == 2);
}

TEST_F(PlatformHeadlessInput, WindowClosesAfterTheGivenFramesAndTheHookRunsEachFrame) {
  SetHeadlessFrameHook(RecordFrame);
  SetHeadlessCloseAfterFrames(3);
  EXPECT_EQ(PumpMessages(), 0);
  EXPECT_EQ(IsKeyDown(KEY_SPACE), 0);
  EXPECT_EQ(PumpMessages(), 0);
  EXPECT_EQ(IsKeyDown(KEY_SPACE), 1);  // set by the hook for frame 2
  EXPECT_EQ(PumpMessages(), -1);
  EXPECT_EQ(PumpMessages(), -1);       // closed stays closed
  EXPECT_EQ(GetHeadlessFrameCount(), 4);
  EXPECT_EQ(hookFrames[0], 1);
  EXPECT_EQ(hookFrames[2], 3);
  SetHeadlessFrameHook(nullptr);
}

TEST_F(PlatformHeadlessInput, VirtualClockLetsABusyWaitEnd) {
  SetHeadlessMilliseconds(1000);
  const int start = GetMilliseconds();
  int now = start;
  int polls = 0;
  while (now - start < 17) {
    now = GetMilliseconds();
    polls++;
  }
  EXPECT_EQ(polls, 17);
  EXPECT_GT(start, 1000);
}

TEST(PlatformClock, LocalDateAndTimeAreInRange) {
  DateTimeRecord t{};
  ASSERT_EQ(GetLocalDateTime(&t), 0);
  EXPECT_GE(t.year, 2024);
  EXPECT_GE(t.month, 1);
  EXPECT_LE(t.month, 12);
  EXPECT_GE(t.day, 1);
  EXPECT_LE(t.day, 31);
  EXPECT_LE(t.hour, 23);
  EXPECT_LE(t.minute, 59);
  EXPECT_EQ(GetLocalDateTime(nullptr), -1);
  // 2000-01-01 12:00 UTC as a file time lands on the 1st or 2nd (or the 31st) whatever the zone.
  DateTimeRecord f{};
  ASSERT_EQ(FileTimeToDateTime(125912016000000000ULL, &f), 0);
  EXPECT_TRUE((f.year == 2000 && f.month == 1 && f.day <= 2) || (f.year == 1999 && f.day == 31));
}

// The window back end with SDL's virtual joysticks plugged in and out: one of
// unknown type is no game controller (generic pads and arcade sticks without
// a mapping), one of controller type is.
class PlatformPadDevices : public ::testing::Test {
 protected:
  void SetUp() override {
    UseWindowPlatform();
    ChangeWindowMode(true);
    SetScreenMode(640, 480, 32, 60);
    // The window may have no focus under the test display; the pad is read anyway.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (InitLibrary() != 0) GTEST_SKIP() << "no display: " << GetPlatformError();
    started_ = true;
  }
  void TearDown() override {
    while (!sticks_.empty()) Unplug(sticks_.back());
    if (started_) ShutdownLibrary();
    SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
  }

  // Plugs a device in (seen by the pad layer at the next pump) and opens it to drive it.
  SDL_Joystick* Plug(SDL_JoystickType type, int axes, int buttons, int hats) {
    const int index = SDL_JoystickAttachVirtual(type, axes, buttons, hats);
    EXPECT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* stick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    EXPECT_NE(stick, nullptr) << SDL_GetError();
    if (stick) sticks_.push_back(stick);
    return stick;
  }
  SDL_Joystick* PlugStick() { return Plug(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 14, 1); }
  SDL_Joystick* PlugController() {
    return Plug(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
  }
  void Unplug(SDL_Joystick* stick) {
    const SDL_JoystickID id = SDL_JoystickInstanceID(stick);
    SDL_JoystickClose(stick);
    for (int i = 0; i < SDL_NumJoysticks(); i++) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
    std::erase(sticks_, stick);
  }
  // Lets the changes reach the pad layer, as a frame's pump does.
  static void Pump() { ASSERT_EQ(PumpMessages(), 0); }
  static int Pov() {
    PadDirectInputState di;
    return ReadPadDirectInput(FIRST_PAD, &di) == 0 ? di.pov[0] : -2;
  }

  bool started_ = false;
  std::vector<SDL_Joystick*> sticks_;
};

// The stick's first two axes give the directions beyond the threshold the
// controller's stick has; its first hat gives the directions and POV 0 as a
// controller's direction pad does.
TEST_F(PlatformPadDevices, AStickOfNoControllerGivesItsAxesAndHatAsDirectionsAndPov) {
  SDL_Joystick* stick = PlugStick();
  ASSERT_NE(stick, nullptr);
  ASSERT_FALSE(SDL_IsGameController(SDL_NumJoysticks() - 1)) << "this library maps the virtual stick";
  const struct {
    const char* name;
    Sint16 x, y;
    Uint8 hat;
    int bits, pov;
  } cases[] = {
      {"centred", 0, 0, SDL_HAT_CENTERED, 0, POV_CENTRED},
      {"stick_left", -32768, 0, SDL_HAT_CENTERED, PAD_BIT_LEFT, POV_CENTRED},
      {"stick_left_at_the_threshold", -11000, 0, SDL_HAT_CENTERED, 0, POV_CENTRED},
      {"stick_left_past_the_threshold", -11001, 0, SDL_HAT_CENTERED, PAD_BIT_LEFT, POV_CENTRED},
      {"stick_right_at_the_threshold", 11000, 0, SDL_HAT_CENTERED, 0, POV_CENTRED},
      {"stick_right_past_the_threshold", 11001, 0, SDL_HAT_CENTERED, PAD_BIT_RIGHT, POV_CENTRED},
      {"stick_up", 0, -32768, SDL_HAT_CENTERED, PAD_BIT_UP, POV_CENTRED},
      {"stick_up_at_the_threshold", 0, -11000, SDL_HAT_CENTERED, 0, POV_CENTRED},
      {"stick_up_past_the_threshold", 0, -11001, SDL_HAT_CENTERED, PAD_BIT_UP, POV_CENTRED},
      {"stick_down", 0, 32767, SDL_HAT_CENTERED, PAD_BIT_DOWN, POV_CENTRED},
      {"stick_down_at_the_threshold", 0, 11000, SDL_HAT_CENTERED, 0, POV_CENTRED},
      {"stick_down_past_the_threshold", 0, 11001, SDL_HAT_CENTERED, PAD_BIT_DOWN, POV_CENTRED},
      {"stick_down_left", -20000, 20000, SDL_HAT_CENTERED, PAD_BIT_DOWN | PAD_BIT_LEFT, POV_CENTRED},
      {"hat_up", 0, 0, SDL_HAT_UP, PAD_BIT_UP, 0},
      {"hat_right_up", 0, 0, SDL_HAT_RIGHTUP, PAD_BIT_UP | PAD_BIT_RIGHT, 4500},
      {"hat_right", 0, 0, SDL_HAT_RIGHT, PAD_BIT_RIGHT, 9000},
      {"hat_right_down", 0, 0, SDL_HAT_RIGHTDOWN, PAD_BIT_DOWN | PAD_BIT_RIGHT, 13500},
      {"hat_down", 0, 0, SDL_HAT_DOWN, PAD_BIT_DOWN, 18000},
      {"hat_left_down", 0, 0, SDL_HAT_LEFTDOWN, PAD_BIT_DOWN | PAD_BIT_LEFT, 22500},
      {"hat_left", 0, 0, SDL_HAT_LEFT, PAD_BIT_LEFT, 27000},
      {"hat_left_up", 0, 0, SDL_HAT_LEFTUP, PAD_BIT_UP | PAD_BIT_LEFT, 31500},
      {"hat_up_stick_down", 0, 32767, SDL_HAT_UP, PAD_BIT_UP | PAD_BIT_DOWN, 0},
  };
  for (const auto& c : cases) {
    SDL_JoystickSetVirtualAxis(stick, 0, c.x);
    SDL_JoystickSetVirtualAxis(stick, 1, c.y);
    SDL_JoystickSetVirtualHat(stick, 0, c.hat);
    Pump();
    EXPECT_EQ(GetPadInputBits(FIRST_PAD), c.bits) << c.name;
    EXPECT_EQ(Pov(), c.pov) << c.name;
  }
}

// Button n of the device, in its own order, is bit 4 + n; the buttons past
// the twelfth have no bit.
TEST_F(PlatformPadDevices, AStickOfNoControllerGivesItsButtonsInDeviceOrder) {
  SDL_Joystick* stick = PlugStick();
  ASSERT_NE(stick, nullptr);
  for (int held = 0; held < 14; held++) {
    for (int b = 0; b < 14; b++) SDL_JoystickSetVirtualButton(stick, b, b == held);
    Pump();
    EXPECT_EQ(GetPadInputBits(FIRST_PAD), held < PAD_BUTTON_COUNT ? 1 << (PAD_FIRST_BUTTON_BIT + held) : 0)
        << "button " << held;
  }
  for (int b = 0; b < 14; b++) SDL_JoystickSetVirtualButton(stick, b, 1);
  Pump();
  EXPECT_EQ(GetPadInputBits(FIRST_PAD), 0xFFF0);
}

// Plugged in after the start, out, and in again; of two sticks the first is
// read, and the second once the first has gone.
TEST_F(PlatformPadDevices, AStickOfNoControllerIsPluggedInAndOutAsAControllerIs) {
  Pump();
  EXPECT_EQ(GetPadInputBits(FIRST_PAD), 0);
  EXPECT_EQ(Pov(), -2);  // no pad
  SDL_Joystick* first = PlugStick();
  ASSERT_NE(first, nullptr);
  SDL_JoystickSetVirtualButton(first, 0, 1);
  Pump();
  EXPECT_EQ(GetPadInputBits(FIRST_PAD), 1 << 4) << "the stick plugged in is not read";
  EXPECT_EQ(Pov(), POV_CENTRED);
  SDL_Joystick* second = PlugStick();
  ASSERT_NE(second, nullptr);
  SDL_JoystickSetVirtualButton(second, 1, 1);
  Pump();
  EXPECT_EQ(GetPadInputBits(FIRST_PAD), 1 << 4) << "the second stick took the first one's place";
  Unplug(first);
  Pump();
  EXPECT_EQ(GetPadInputBits(FIRST_PAD), 1 << 5) << "the stick left is not read";
  Unplug(second);
  Pump();
  EXPECT_EQ(GetPadInputBits(FIRST_PAD), 0);
  EXPECT_EQ(Pov(), -2);
  SDL_Joystick* again = PlugStick();
  ASSERT_NE(again, nullptr);
  SDL_JoystickSetVirtualHat(again, 0, SDL_HAT_LEFT);
  Pump();
  EXPECT_EQ(Pov(), 27000) << "a stick plugged in again is not read";
}

// A game controller is read before any stick: plugged in while a stick is
// read it takes over, a stick plugged in beside it changes nothing, and the
// stick is read again once the controller has gone.
TEST_F(PlatformPadDevices, AControllerKeepsTheFirstPlaceOverAStick) {
  SDL_Joystick* stick = PlugStick();
  ASSERT_NE(stick, nullptr);
  SDL_JoystickSetVirtualButton(stick, 0, 1);
  SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_LEFT);
  Pump();
  ASSERT_EQ(GetPadInputBits(FIRST_PAD), (1 << 4) | PAD_BIT_LEFT);
  SDL_Joystick* controller = PlugController();
  ASSERT_NE(controller, nullptr);
  ASSERT_TRUE(SDL_IsGameController(SDL_NumJoysticks() - 1));
  SDL_JoystickSetVirtualButton(controller, SDL_CONTROLLER_BUTTON_B, 1);
  Pump();
  EXPECT_EQ(GetPadInputBits(FIRST_PAD), 1 << 5) << "the controller plugged in did not take over";
  EXPECT_EQ(Pov(), POV_CENTRED);
  SDL_Joystick* another = PlugStick();
  ASSERT_NE(another, nullptr);
  SDL_JoystickSetVirtualButton(another, 2, 1);
  Pump();
  EXPECT_EQ(GetPadInputBits(FIRST_PAD), 1 << 5) << "a stick plugged in beside the controller took over";
  Unplug(controller);
  Pump();
  EXPECT_EQ(GetPadInputBits(FIRST_PAD), (1 << 4) | PAD_BIT_LEFT) << "the first stick is not read again";
}

}  // namespace
