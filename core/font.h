// The game's bitmap fonts: texts and numbers in two sizes, the rank digits
// drawn with medal images, and the labels of keyboard keys.
#pragma once
#include <cstdint>

constexpr int RANK_DIGIT_COUNT = 7;  // one per playing stage

// Character i at (x + 16 i + 8, y + 10); glyph set 1 = fontGraphs (bright),
// anything else = fontHighlightGraphs.
void DrawBigText(int x, int y, const char* text, uint8_t glyphSet);
// Character i at (x + 11 i + 5, y + 8) in the small font.
void DrawSmallText(int x, int y, const char* text);
// The value right-aligned in cells 0..lastCell from x, no leading zeros.
void DrawBigNumber(int x, int y, int lastCell, int value, uint8_t glyphSet);
void DrawSmallNumber(int x, int y, int lastCell, int value);
// One medal image per decimal digit, units (stage 1) first, 22 pixels apart.
void DrawRankDigits(int x, int y, int value);
// The label of a keyboard key code, or nullptr for a code without one.
const char* KeyLabel(int keyCode);
// Draws the label of a key code with DrawBigText; nothing for a code without one.
void GetKeyName(uint8_t glyphSet, int keyCode, int x, int y);
