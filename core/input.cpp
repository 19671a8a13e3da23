#include "core/input.h"

#include <cstddef>

#include "core/game_state.h"

int keyHold[KEY_COUNT] = {};
int buttonHold[LOGICAL_BUTTON_COUNT] = {};
int buttonLeft = 1, buttonUp = 3, buttonRight = 2, buttonDown = 0;
int buttonShot = 4, buttonFlit = 5, buttonScreenshot = 7, buttonPause = 8;
int keyLeft = KEY_LEFT, keyRight = KEY_RIGHT, keyUp = KEY_UP, keyDown = KEY_DOWN;
int keyShot = KEY_Z, keyFlit = KEY_X, keyScreenshot = KEY_C, keyReset = KEY_BACK, keyPause = KEY_P;
std::vector<int> replayBuffer;
int replayCursor = 1;
uint8_t replayEnded = 0;

namespace {

bool IsKeyCode(int code) { return code >= 0 && code < KEY_COUNT; }
bool IsButtonIndex(int index) { return index >= 0 && index < LOGICAL_BUTTON_COUNT; }

void CountHold(int& counter, bool held) {
  if (!held) {
    counter = 0;
  } else if (counter < HOLD_COUNTER_CAP) {
    counter += 1;
  }
}

// Button index takes the larger of itself and the key's count; numbers out of
// range (from the option files) take part in nothing.
void MergeKeyIntoButton(int button, int code) {
  if (!IsButtonIndex(button) || !IsKeyCode(code)) return;
  if (keyHold[code] > buttonHold[button]) buttonHold[button] = keyHold[code];
}

// The six game buttons and their bits in a replay byte.
struct ReplayBit {
  int* button;
  int bit;
};
const ReplayBit REPLAY_BITS[] = {
    {&buttonUp, REPLAY_UP},     {&buttonRight, REPLAY_RIGHT}, {&buttonDown, REPLAY_DOWN},
    {&buttonLeft, REPLAY_LEFT}, {&buttonShot, REPLAY_SHOT},   {&buttonFlit, REPLAY_FLIT},
};

// POV angles (hundredths of a degree clockwise from up) that hold each
// direction button 0 down, 1 left, 2 right, 3 up.
const int POV_ANGLES[4][3] = {
    {13500, 18000, 22500}, {22500, 27000, 31500}, {4500, 9000, 13500}, {31500, 0, 4500}};

void PlayBackReplayByte() {
  int byte = 0;
  if (!ReadReplayElement(byte)) byte = 0;  // out of data: nothing held, the flow leaves the playback
  for (const ReplayBit& r : REPLAY_BITS) {
    if (IsButtonIndex(*r.button)) CountHold(buttonHold[*r.button], (byte & r.bit) != 0);
  }
}

void PollKeyboard() {
  char states[KEY_COUNT] = {};
  GetAllKeyStates(states);
  for (int code = 0; code < KEY_COUNT; ++code) CountHold(keyHold[code], states[code] == 1);
}

void PollPad() {
  PadDirectInputState direct{};
  if (ReadPadDirectInput(FIRST_PAD, &direct) == -1) {
    for (int& p : direct.pov) p = POV_CENTRED;
  }
  PadXInputState xinput{};
  if (ReadPadXInput(FIRST_PAD, &xinput) == -1) xinput = PadXInputState{};
  const int bits = GetPadInputBits(FIRST_PAD);
  int pov = POV_CENTRED;
  for (int p : direct.pov) {
    if (p != POV_CENTRED) {
      pov = p;
      break;
    }
  }
  const unsigned char dpad[4] = {xinput.dpadDown, xinput.dpadLeft, xinput.dpadRight, xinput.dpadUp};
  for (int i = 0; i < LOGICAL_BUTTON_COUNT; ++i) {
    bool held = (bits >> i) & 1;
    if (!held && i < 4) {
      held = dpad[i] != 0;
      for (int angle : POV_ANGLES[i]) held = held || (pov != POV_CENTRED && pov == angle);
    }
    CountHold(buttonHold[i], held);
  }
}

void RecordReplayByte() {
  int byte = 0;
  for (const ReplayBit& r : REPLAY_BITS) {
    if (IsButtonIndex(*r.button) && buttonHold[*r.button] > 0) byte |= r.bit;
  }
  AppendReplayElement(byte);
}

}  // namespace

void PollInput(bool record, bool gameKeys) {
  const bool stageFrameInput = record && stageNumber > 0 && paused == 0;
  if (stageFrameInput && IsReplayPlayback()) {
    PlayBackReplayByte();
    return;
  }
  PollKeyboard();
  PollPad();
  MergeKeyIntoButton(buttonLeft, KEY_LEFT);
  MergeKeyIntoButton(buttonUp, KEY_UP);
  MergeKeyIntoButton(buttonRight, KEY_RIGHT);
  MergeKeyIntoButton(buttonDown, KEY_DOWN);
  if (gameKeys) {
    MergeKeyIntoButton(buttonLeft, keyLeft);
    MergeKeyIntoButton(buttonUp, keyUp);
    MergeKeyIntoButton(buttonRight, keyRight);
    MergeKeyIntoButton(buttonDown, keyDown);
  }
  MergeKeyIntoButton(buttonShot, keyShot);
  MergeKeyIntoButton(buttonFlit, keyFlit);
  MergeKeyIntoButton(buttonScreenshot, keyScreenshot);
  MergeKeyIntoButton(buttonPause, keyPause);
  if (stageFrameInput && gameMode == GAME_MODE_NORMAL) RecordReplayByte();
}

int GetButtonHold(int index) { return IsButtonIndex(index) ? buttonHold[index] : -1; }

int GetKeyHold(int code) { return IsKeyCode(code) ? keyHold[code] : 0; }

bool IsButtonPressed(int index) { return GetButtonHold(index) == 1; }

bool IsKeyPressed(int code) { return GetKeyHold(code) == 1; }

int IsReplayPlayback() {
  return gameMode == GAME_MODE_REPLAY || gameMode == GAME_MODE_DEMO ? 1 : 0;
}

int IsRawButtonHeld(bool shot) {
  char states[KEY_COUNT] = {};
  GetAllKeyStates(states);
  const int code = shot ? keyShot : keyFlit;
  if (IsKeyCode(code) && states[code] == 1) return 1;
  const int button = shot ? buttonShot : buttonFlit;
  if (!IsButtonIndex(button)) return 0;
  return (GetPadInputBits(FIRST_PAD) >> button) & 1;
}

void ResetReplayBuffer() {
  replayBuffer.clear();
  replayBuffer.push_back(difficulty);
  replayCursor = 1;
  replayEnded = 0;
}

void AppendReplayElement(int value) {
  replayBuffer.push_back(value);
  replayCursor = static_cast<int>(replayBuffer.size());
}

bool ReadReplayElement(int& value) {
  if (replayCursor < 0 || static_cast<std::size_t>(replayCursor) >= replayBuffer.size()) {
    replayEnded = 1;
    value = 0;
    return false;
  }
  value = replayBuffer[static_cast<std::size_t>(replayCursor)];
  replayCursor += 1;
  return true;
}
