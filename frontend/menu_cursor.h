// Menu input shared by every front-end page: the cursor, confirm, left and
// right, the two menu sounds and the YES / NO dialog. MoveMenuCursor itself is
// declared with the other entry points in core/services.h (the pause and
// game-over menus use it).
#pragma once

#include <cstdint>

#include "core/services.h"

constexpr int HOLD_REPEAT_AFTER = 16;  // a held direction repeats once held longer than this
constexpr int SOUND_SLOT_CURSOR = 0;
constexpr int SOUND_SLOT_DECIDE = 1;
constexpr int SOUND_SLOT_CANCEL = 2;

// A hold count that moves a menu: pressed this frame, or held past the repeat delay.
bool IsHoldPressedOrRepeating(int hold);
// The shot button or Return went down this frame.
bool IsMenuConfirm();
// Left (then right, only when left is not) pressed this frame or repeating.
bool IsMenuLeft();
bool IsMenuRight();
// The decision and cancel sounds.
void PlayDecisionSound();
void PlayCancelSound();
// The dialog window with its question, YES (cursor 0) and NO (cursor 1), the
// chosen one lit and marked.
void DrawYesNoDialog(int dialogImage, const char* question, int cursor);
