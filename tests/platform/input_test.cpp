// Key codes, scripted input, the virtual clock and the headless frame count.
#include <SDL.h>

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

}  // namespace
