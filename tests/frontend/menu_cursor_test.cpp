/*
 * Checks how a menu cursor answers the up and down buttons: when a hold counts as a move, how it
 * wraps, and when it asks for the cursor sound. The inputs are globals, so the fixture resets the
 * hold counts, button numbers and sound slot 0 before each test, and a test then sets only what it
 * varies.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/input.h"
#include "core/sound.h"
#include "core/services.h"

namespace {

// The range is half open and end comes before first: with first 3 and end 9, moving up from 3
// wraps to 8.
struct CursorCase {
  const char* name;
  int upHold;
  int downHold;
  int16_t cursor, end, first;
  int16_t expected;
  bool sounds;
};

class MenuCursorTest : public ::testing::TestWithParam<CursorCase> {
 protected:
  void SetUp() override {
    std::fill(std::begin(buttonHold), std::end(buttonHold), 0);
    buttonDown = 0;
    buttonUp = 3;
    soundVolume = 50;
    soundHandles[0] = 1;  // any handle: the request only needs the slot filled
    soundCooldowns[0] = 0;
    soundRequests[0] = 0;
  }
  // The handle is made up, so the slot is emptied before other tests can meet it.
  void TearDown() override { soundHandles[0] = 0; }
};

// A count of 1 moves at once, 2 and 16 wait, and 17 repeats. Up is looked at first, but an up
// count of 5 is no move and lets a fresh down through. An empty list still sounds, though the
// cursor stays.
TEST_P(MenuCursorTest, MovesOnPressAndRepeatAndWraps) {
  const CursorCase& c = GetParam();
  buttonHold[buttonUp] = c.upHold;
  buttonHold[buttonDown] = c.downHold;
  EXPECT_EQ(MoveMenuCursor(c.cursor, c.end, c.first), c.expected);
  EXPECT_EQ(soundRequests[0] == 1, c.sounds);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MenuCursorTest,
    ::testing::Values(
        CursorCase{"up_pressed", 1, 0, 2, 6, 0, 1, true},
        CursorCase{"down_pressed", 0, 1, 2, 6, 0, 3, true},
        CursorCase{"up_held_2_waits", 2, 0, 2, 6, 0, 2, false},
        CursorCase{"up_held_16_waits", 16, 0, 2, 6, 0, 2, false},
        CursorCase{"up_held_17_repeats", 17, 0, 2, 6, 0, 1, true},
        CursorCase{"down_held_17_repeats", 0, 17, 2, 6, 0, 3, true},
        CursorCase{"up_wins_over_down", 1, 1, 2, 6, 0, 1, true},
        CursorCase{"held_up_does_not_hide_pressed_down", 5, 1, 2, 6, 0, 3, true},
        CursorCase{"up_from_first_wraps_to_last", 1, 0, 0, 6, 0, 5, true},
        CursorCase{"down_from_last_wraps_to_first", 0, 1, 5, 6, 0, 0, true},
        CursorCase{"wrap_respects_begin", 1, 0, 3, 9, 3, 8, true},
        CursorCase{"outside_range_is_brought_in", 0, 0, 12, 6, 0, 0, false},
        CursorCase{"empty_list_stays_at_begin_up", 1, 0, 0, 0, 0, 0, true},
        CursorCase{"empty_list_stays_at_begin_down", 0, 1, 0, 0, 0, 0, true}),
    [](const ::testing::TestParamInfo<CursorCase>& info) { return std::string(info.param.name); });

TEST_F(MenuCursorTest, UnassignedDirectionButtonNeverMoves) {
  buttonUp = 16;  // a logical button number past the table matches nothing
  std::fill(std::begin(buttonHold), std::end(buttonHold), 1);
  buttonDown = 20;
  EXPECT_EQ(MoveMenuCursor(2, 6, 0), 2);
}

// The slot is filled as in the other tests, so only the zero volume can explain the missing
// request; the cursor must move regardless.
TEST_F(MenuCursorTest, NoSoundWhileEffectsAreOff) {
  soundVolume = 0;
  buttonHold[buttonUp] = 1;
  EXPECT_EQ(MoveMenuCursor(2, 6, 0), 1);
  EXPECT_EQ(soundRequests[0], 0);
}

}  // namespace
