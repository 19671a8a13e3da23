#include "core/input.h"

#include <algorithm>
#include <cstddef>

#include "core/game_state.h"

int keyHold[KEY_COUNT] = {};
int buttonHold[LOGICAL_BUTTON_COUNT] = {};
int buttonLeft = 1, buttonUp = 3, buttonRight = 2, buttonDown = 0;
int buttonShot = 4, buttonFlit = 5, buttonScreenshot = 7, buttonPause = 8;
// The factory keys until the option files say otherwise (the arrow keys move the ship besides).
int keyLeft = KEY_A, keyRight = KEY_D, keyUp = KEY_W, keyDown = KEY_S;
int keyShot = KEY_Z, keyFlit = KEY_X, keyScreenshot = KEY_P, keyReset = KEY_R, keyPause = KEY_LCONTROL;
std::vector<int> replayBuffer;
int replayCursor = 1;
uint8_t replayEnded = 0;

bool IsKeyCode(long long code) { return code >= 0 && code < KEY_COUNT; }
bool IsButtonIndex(long long index) { return index >= 0 && index < LOGICAL_BUTTON_COUNT; }

namespace {

void CountHold(int& counter, bool held) {
  if (!held) {
    counter = 0;
  } else if (counter < HOLD_COUNTER_CAP) {
    counter += 1;
  }
}

// The logical buttons of the game's actions, in the order of their keys.
int* const ACTION_BUTTONS[] = {&buttonLeft, &buttonUp,   &buttonRight,      &buttonDown,
                               &buttonShot, &buttonFlit, &buttonScreenshot, &buttonPause};
constexpr int ACTION_COUNT = sizeof ACTION_BUTTONS / sizeof ACTION_BUTTONS[0];
// An option file may give an action a button no pad has (outside 0..15): such
// a button has a counter of its own, which no pad ever holds and the action's
// key counts into, so that the key works whatever the pad button holds.
int padlessHold[ACTION_COUNT] = {};

// The counter of a button: buttonHold for 0..15; for another number, that of
// the first action bound to it (actions that share a button share its
// counter); nullptr when no action is.
int* HoldCounter(int button) {
  if (IsButtonIndex(button)) return &buttonHold[button];
  for (int a = 0; a < ACTION_COUNT; ++a)
    if (*ACTION_BUTTONS[a] == button) return &padlessHold[a];
  return nullptr;
}

// The button's counter takes the larger of itself and the key's count; a key
// code out of range (from the option files) takes part in nothing.
void MergeKeyIntoButton(int button, int code) {
  int* counter = HoldCounter(button);
  if (counter == nullptr || !IsKeyCode(code)) return;
  if (keyHold[code] > *counter) *counter = keyHold[code];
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

constexpr int GAME_BUTTON_COUNT = 6;

// Each game button's counter after a stage frame's byte: one more while its
// bit is set, else 0. Recording and playback count the same way, so the world
// sees the same counters in both.
void ApplyGameBits(const int base[GAME_BUTTON_COUNT], int byte) {
  for (int i = 0; i < GAME_BUTTON_COUNT; ++i) {
    const ReplayBit& r = REPLAY_BITS[i];
    const bool held = (byte & r.bit) != 0;
    *HoldCounter(*r.button) = held ? (base[i] < HOLD_COUNTER_CAP ? base[i] + 1 : HOLD_COUNTER_CAP) : 0;
  }
}

void ReadGameCounters(int out[GAME_BUTTON_COUNT]) {
  for (int i = 0; i < GAME_BUTTON_COUNT; ++i) out[i] = *HoldCounter(*REPLAY_BITS[i].button);
}

void WriteGameCounters(const int in[GAME_BUTTON_COUNT]) {
  for (int i = 0; i < GAME_BUTTON_COUNT; ++i) *HoldCounter(*REPLAY_BITS[i].button) = in[i];
}

int GameBitsOfCounters() {
  int byte = 0;
  for (const ReplayBit& r : REPLAY_BITS) {
    if (*HoldCounter(*r.button) > 0) byte |= r.bit;
  }
  return byte;
}

// The input of the stage frame polled last, so that the frame loop can give
// it back when that frame turns out to open the pause menu.
struct StageInput {
  bool taken = false;     // this poll's input went to the world
  bool recorded = false;  // ... and its byte was appended to the replay
  int base[GAME_BUTTON_COUNT] = {};
  int live[GAME_BUTTON_COUNT] = {};
};
StageInput lastStageInput;

// The world's counters while the pause menu reads the devices live: the next
// stage frame counts on from them, as its playback will.
int worldHold[GAME_BUTTON_COUNT] = {};
bool worldHoldKept = false;

// One stage frame's input: the byte from the live counters, the world's
// counters counted on from base, the byte appended in a normal game. While the
// main weapon waits for the shot button to be let go after RESUME, the byte
// says the button is up: the weapon ignores it all the same, and a playback,
// which knows nothing of the pause, then does what the recording did.
void TakeStageInput(const int base[GAME_BUTTON_COUNT]) {
  StageInput& in = lastStageInput;
  std::copy(base, base + GAME_BUTTON_COUNT, in.base);
  ReadGameCounters(in.live);
  const int liveBits = GameBitsOfCounters();
  ApplyGameBits(in.base, liveBits);
  in.taken = true;
  in.recorded = gameMode == GAME_MODE_NORMAL;
  worldHoldKept = false;
  if (in.recorded) AppendReplayElement(shotReleaseWait == 1 ? liveBits & ~REPLAY_SHOT : liveBits);
}

void PlayBackReplayByte() {
  int byte = 0;
  if (!ReadReplayElement(byte)) byte = 0;  // out of data: nothing held, the flow leaves the playback
  int base[GAME_BUTTON_COUNT];
  ReadGameCounters(base);
  ApplyGameBits(base, byte);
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
  for (int& hold : padlessHold) hold = 0;  // held by the keys alone
}

void PollDevices(bool gameKeys) {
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
}

}  // namespace

void PollInput(bool record, bool gameKeys) {
  const bool stageFrameInput = record && stageNumber > 0 && paused == 0;
  lastStageInput.taken = false;
  if (stageFrameInput && IsReplayPlayback()) {
    PlayBackReplayByte();
    return;
  }
  int before[GAME_BUTTON_COUNT];
  ReadGameCounters(before);
  PollDevices(gameKeys);
  if (stageFrameInput) TakeStageInput(worldHoldKept ? worldHold : before);
}

void WithdrawStageInput() {
  StageInput& in = lastStageInput;
  if (!in.taken) return;
  if (in.recorded && replayBuffer.size() > 1) {
    replayBuffer.pop_back();
    replayCursor = static_cast<int>(replayBuffer.size());
  }
  std::copy(in.base, in.base + GAME_BUTTON_COUNT, worldHold);
  worldHoldKept = true;
  WriteGameCounters(in.live);  // the pause menu reads the devices as they are
  in.taken = false;
}

void CommitStageInput() {
  if (lastStageInput.taken) return;
  int base[GAME_BUTTON_COUNT];
  ReadGameCounters(base);
  TakeStageInput(worldHoldKept ? worldHold : base);
}

int GetButtonHold(int index) {
  const int* counter = HoldCounter(index);
  return counter != nullptr ? *counter : -1;
}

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
  worldHoldKept = false;
  lastStageInput.taken = false;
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
