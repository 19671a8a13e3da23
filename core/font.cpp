/*
 * Turns strings, integers and key codes into rows of glyph images. The big and small public calls
 * differ only in the glyph array, cell width and centre offset they pass to one shared text
 * routine and one shared number routine, and both of these place each glyph by its centre. Those
 * two routines draw nothing while fastForwardPhase is non-zero, so a caller needs no test of its
 * own. The rank digits take a separate path through the medal images, and key labels come from a
 * table search and are drawn as big text.
 */
#include "core/font.h"

#include <cstring>

#include "core/graphics.h"
#include "core/present.h"
#include "platform/platform.h"

namespace {

constexpr int BIG_CELL = 16;
constexpr int SMALL_CELL = 11;
constexpr int RANK_DIGIT_SPACING = 22;

// The glyph shown for a character code, or -1 for a code that takes its cell
// but draws nothing. Lower case shows the capitals; "[" to "`" share glyph 91.
int GlyphOf(unsigned char c) {
  int code = c;
  // 'a' is 97 and 'A' is 65, so 'g' (103) becomes 71, the code of 'G'. This must run before the
  // next test, which looks at the folded code.
  if (code >= 'a' && code <= 'z') code -= 32;
  if (code >= 91 && code <= 96) code = 91;
  // Codes above the shared glyph, such as '{' (123) or a byte of 128 and up, end as -1, so the
  // glyph arrays are never indexed past 91.
  return code >= 17 && code <= 91 ? code : -1;
}

void DrawGlyph(const int* glyphs, int code, int x, int y) {
  if (code >= 0) DrawImageRotated(x, y, 1.0, 0.0, glyphs[code], true);
}

void DrawText(const int* glyphs, int cell, int centreX, int centreY, int x, int y, const char* text) {
  if (fastForwardPhase != 0 || text == nullptr) return;
  size_t length = std::strlen(text);
  for (size_t i = 0; i < length; ++i) {
    DrawGlyph(glyphs, GlyphOf(static_cast<unsigned char>(text[i])), x + cell * static_cast<int>(i) + centreX,
              y + centreY);
  }
}

// Right-aligned digits, the last in cell lastCell; cells beyond the number stay empty.
void DrawNumber(const int* glyphs, int cell, int centreX, int centreY, int x, int y, int lastCell, int value) {
  if (fastForwardPhase != 0 || value < 0) return;
  int extraDigits = 0;
  // Counts the digits after the first: 305 goes to 30 and then 3, giving 2. Zero gives 0, so a
  // single "0" is still drawn.
  for (int rest = value; rest >= 10; rest /= 10) ++extraDigits;
  // k counts cells from the right. A number wider than its cells loses its leading digits: 305
  // with lastCell 1 shows "05".
  for (int k = 0; k <= lastCell && k <= extraDigits; ++k) {
    DrawGlyph(glyphs, '0' + value % 10, x + cell * (lastCell - k) + centreX, y + centreY);
    value /= 10;
  }
}

const int* BigGlyphs(uint8_t glyphSet) { return glyphSet == 1 ? fontGraphs : fontHighlightGraphs; }

// Labels by DirectInput key code.
struct KeyLabelEntry {
  int code;
  const char* label;
};
constexpr KeyLabelEntry kKeyLabels[] = {
    {1, "ESCAPE"},     {2, "1"},          {3, "2"},         {4, "3"},         {5, "4"},
    {6, "5"},          {7, "6"},          {8, "7"},         {9, "8"},         {10, "9"},
    {11, "0"},         {12, "MINUS"},     {14, "BACK"},     {15, "TAB"},      {16, "Q"},
    {17, "W"},         {18, "E"},         {19, "R"},        {20, "T"},        {21, "Y"},
    {22, "U"},         {23, "I"},         {24, "O"},        {25, "P"},        {26, "LBRACKET"},
    {27, "RBRACKET"},  {28, "RETURN"},    {29, "LCONTROL"}, {30, "A"},        {31, "S"},
    {32, "D"},         {33, "F"},         {34, "G"},        {35, "H"},        {36, "J"},
    {37, "K"},         {38, "L"},         {39, "SEMICOLON"}, {42, "LSHIFT"},  {43, "BACKSLASH"},
    {44, "Z"},         {45, "X"},         {46, "C"},        {47, "V"},        {48, "B"},
    {49, "N"},         {50, "M"},         {51, "COMMA"},    {52, "PERIOD"},   {53, "SLASH"},
    {54, "RSHIFT"},    {55, "MULTIPLY"},  {56, "LALT"},     {57, "SPACE"},    {58, "CAPSLOCK"},
    {59, "F1"},        {60, "F2"},        {61, "F3"},       {62, "F4"},       {63, "F5"},
    {64, "F6"},        {65, "F7"},        {66, "F8"},       {67, "F9"},       {68, "F10"},
    {70, "SCROLL"},    {71, "NUMPAD7"},   {72, "NUMPAD8"},  {73, "NUMPAD9"},  {74, "SUBTRACT"},
    {75, "NUMPAD4"},   {76, "NUMPAD5"},   {77, "NUMPAD6"},  {78, "ADD"},      {79, "NUMPAD1"},
    {80, "NUMPAD2"},   {81, "NUMPAD3"},   {82, "NUMPAD0"},  {83, "DECIMAL"},  {87, "F11"},
    {88, "F12"},       {125, "YEN"},      {144, "PREVTRACK"}, {145, "AT"},    {146, "COLON"},
    {156, "NUMPADENTER"}, {157, "RCONTROL"}, {181, "DIVIDE"}, {183, "SYSRQ"}, {184, "RALT"},
    {197, "PAUSE"},    {199, "HOME"},     {200, "UP"},      {201, "PGUP"},    {203, "LEFT"},
    {205, "RIGHT"},    {207, "END"},      {208, "DOWN"},    {209, "PGDN"},    {210, "INSERT"},
    {211, "DELETE"},
};

}  // namespace

void DrawBigText(int x, int y, const char* text, uint8_t glyphSet) {
  DrawText(BigGlyphs(glyphSet), BIG_CELL, 8, 10, x, y, text);
}

void DrawSmallText(int x, int y, const char* text) { DrawText(fontSmallGraphs, SMALL_CELL, 5, 8, x, y, text); }

void DrawBigNumber(int x, int y, int lastCell, int value, uint8_t glyphSet) {
  DrawNumber(BigGlyphs(glyphSet), BIG_CELL, 8, 10, x, y, lastCell, value);
}

void DrawSmallNumber(int x, int y, int lastCell, int value) {
  DrawNumber(fontSmallGraphs, SMALL_CELL, 5, 8, x, y, lastCell, value);
}

void DrawRankDigits(int x, int y, int value) {
  // A record read from a file may hold any number: a negative one shows
  // nothing, and only digits with a medal image are drawn.
  if (value < 0) return;
  int divisor = 1;
  for (int k = 0; k < RANK_DIGIT_COUNT; ++k, divisor *= 10) {
    // Takes the digit at place k: 321 gives 1, 2, 3 and then zeros, which are drawn like other
    // digits. Places beyond RANK_DIGIT_COUNT are ignored.
    int digit = value / divisor % 10;
    // The position follows k, so a digit without an image leaves a gap and the later ones keep
    // their places.
    if (digit >= 0 && digit < MEDAL_GRAPH_COUNT) DrawImage(x + RANK_DIGIT_SPACING * k, y, medalGraphs[digit], true);
  }
}

// The result points to a string literal: it stays valid for the whole run and must not be freed.
const char* KeyLabel(int keyCode) {
  for (const KeyLabelEntry& e : kKeyLabels) {
    if (e.code == keyCode) return e.label;
  }
  // The table has gaps, code 13 for example, so callers must test for null.
  return nullptr;
}

void GetKeyName(uint8_t glyphSet, int keyCode, int x, int y) {
  const char* label = KeyLabel(keyCode);
  if (label != nullptr) DrawBigText(x, y, label, glyphSet);
}
