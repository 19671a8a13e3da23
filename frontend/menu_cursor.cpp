/*
 * Turns button hold counts into cursor steps, confirmations and sound requests for menus, and
 * draws the two-choice dialog. It keeps no state: the caller holds the cursor and passes it back
 * in each frame.
 */
#include "frontend/menu_cursor.h"

#include <algorithm>

#include "core/font.h"
#include "core/input.h"
#include "core/sound.h"
#include "platform/image.h"

bool IsHoldPressedOrRepeating(int hold) { return hold == 1 || hold > HOLD_REPEAT_AFTER; }

int16_t MoveMenuCursor(int16_t cursor, int16_t end, int16_t first) {
  int step = 0;
  if (IsHoldPressedOrRepeating(GetButtonHold(buttonUp))) {
    step = -1;
  } else if (IsHoldPressedOrRepeating(GetButtonHold(buttonDown))) {
    step = 1;
  }
  int next = cursor;
  if (step != 0) {
    RequestSound(0, SOUND_SLOT_CURSOR);
    next += step;
  }
  // Wraps at both ends. An empty list stays put: with first 0 and end 0, up gives -1, then max(-1,
  // 0) = 0, and down gives 1, then 0.
  if (next < first) {
    next = std::max<int>(end - 1, first);
  } else if (next >= end) {
    next = first;
  }
  return static_cast<int16_t>(next);
}

bool IsMenuConfirm() { return GetButtonHold(buttonShot) == 1 || keyHold[KEY_RETURN] == 1; }

bool IsMenuLeft() { return IsHoldPressedOrRepeating(GetButtonHold(buttonLeft)); }

bool IsMenuRight() { return !IsMenuLeft() && IsHoldPressedOrRepeating(GetButtonHold(buttonRight)); }

void PlayDecisionSound() { RequestSound(1, SOUND_SLOT_DECIDE); }

void PlayCancelSound() { RequestSound(1, SOUND_SLOT_CANCEL); }

void DrawYesNoDialog(int dialogImage, const char* question, int cursor) {
  DrawImage(224, 168, dialogImage, true);
  DrawBigText(274, 187, question, 1);
  DrawBigText(304, 223, "YES", cursor == 0 ? 1 : 0);
  DrawBigText(304, 247, "NO", cursor == 1 ? 1 : 0);
  // The mark follows the rows' 24-pixel spacing: cursor 1 gives 223 + 24 = 247, the NO row.
  DrawBigText(284, 223 + 24 * cursor, ">", 1);
}
