// Input: hold counters for the keyboard and the 16 logical buttons, filled
// once per frame, and the replay data that records or replays the six game
// buttons as one byte per stage frame.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/input.h"  // key codes (KEY_ESCAPE, KEY_RETURN, the arrows ...)

constexpr int KEY_COUNT = 256;
constexpr int LOGICAL_BUTTON_COUNT = 16;  // bit i of the pad mask: 0 down, 1 left, 2 right, 3 up, 4+ buttons
constexpr int HOLD_COUNTER_CAP = 9999;

// Bits of a replay input byte.
constexpr int REPLAY_UP = 0x01;
constexpr int REPLAY_RIGHT = 0x02;
constexpr int REPLAY_DOWN = 0x04;
constexpr int REPLAY_LEFT = 0x08;
constexpr int REPLAY_SHOT = 0x10;
constexpr int REPLAY_FLIT = 0x20;

// Frames each key or button has been held: 0 up, 1 went down this frame.
extern int keyHold[KEY_COUNT];
extern int buttonHold[LOGICAL_BUTTON_COUNT];

// Logical buttons of the game actions. One outside 0..15 (an option file may
// hold any number) is a button no pad has: the pad never holds it, the
// action's key still does.
extern int buttonLeft, buttonUp, buttonRight, buttonDown;
extern int buttonShot, buttonFlit, buttonScreenshot, buttonPause;
// Keys of the game actions (key codes 0-255; any other value matches nothing).
extern int keyLeft, keyRight, keyUp, keyDown;
extern int keyShot, keyFlit, keyScreenshot, keyReset, keyPause;

// The replay: element 0 the difficulty, then per stage the seven skill levels
// and one input byte per recorded frame. Replay files keep the low bytes.
extern std::vector<int> replayBuffer;
extern int replayCursor;     // next element to read, or one past the last written
extern uint8_t replayEnded;  // a playback ran out of data (the game then leaves it)

// Reads the devices (or the replay byte) into the counters. record: a stage
// frame that records or replays; gameKeys: merge the configured direction keys.
void PollInput(bool record, bool gameKeys);
// The frame loop's pause toggle decides, after the poll, whether a stage frame
// updates the world; the replay holds one byte per frame that does. Withdraw:
// the frame just polled opened the pause menu (its byte is taken back and the
// world's counters are kept for the frame after the pause). Commit: the frame
// closed the pause with the pause key and updates the world with the input
// polled for the menu.
void WithdrawStageInput();
void CommitStageInput();
// A number that indexes keyHold (0-255) or buttonHold (0-15). A key code from
// the option files that does not is refused where it is read.
bool IsKeyCode(long long code);
bool IsButtonIndex(long long index);
// buttonHold[index] for 0-15; for another number the counter of the action
// bound to it, which only its key holds; -1 when no action is bound to it.
int GetButtonHold(int index);
// keyHold[code] for 0-255, else 0 (codes come from the option files).
int GetKeyHold(int code);
// The button or key went down this frame (out-of-range numbers never match).
bool IsButtonPressed(int index);
bool IsKeyPressed(int code);
// 1 while a replay or the demo is played back.
int IsReplayPlayback();
// The shot (true) or flit (false) key or pad button physically held now.
int IsRawButtonHeld(bool shot);
// Empties the replay, appends the difficulty, replayCursor = 1.
void ResetReplayBuffer();
// Appends one element (recording).
void AppendReplayElement(int value);
// The next element of a playback into value; false (and replayEnded set)
// when the data has run out.
bool ReadReplayElement(int& value);
