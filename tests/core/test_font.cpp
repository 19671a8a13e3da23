/*
 * Draws text, numbers, medals and key names on the test screen and reads them back as characters.
 * SetUp replaces the font and medal images with plain squares whose colour encodes a code, so one
 * pixel near a cell's centre tells which glyph was drawn there. Highlight glyphs carry their code
 * plus 100, which sets them apart from the normal ones. Drawing needs fastForwardPhase at 0, and
 * the screen is cleared between cases so that old squares are not read again.
 */
#include <string>

#include "core/font.h"
#include "core/graphics.h"
#include "core/present.h"
#include "test_draw_fixture.h"

namespace {

class FontTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    fastForwardPhase = 0;
    // Each glyph a 4x4 square whose colour names its character code.
    for (int c = 0; c < FONT_GLYPH_COUNT; ++c) {
      fontGraphs[c] = SolidImage(4, 4, CodeColour(c));
      fontSmallGraphs[c] = SolidImage(4, 4, CodeColour(c));
      fontHighlightGraphs[c] = SolidImage(4, 4, CodeColour(c + 100));
    }
    for (int d = 0; d < MEDAL_GRAPH_COUNT; ++d) medalGraphs[d] = SolidImage(24, 24, CodeColour(d));
  }
  void TearDown() override {
    // The handles go back to 0 before the base teardown, so later tests cannot draw through images
    // made for this one.
    for (int c = 0; c < FONT_GLYPH_COUNT; ++c) fontGraphs[c] = fontSmallGraphs[c] = fontHighlightGraphs[c] = 0;
    for (int& m : medalGraphs) m = 0;
    DrawingTest::TearDown();
  }

  // What the cells show: the character of each glyph, ' ' for an empty cell.
  std::string ReadCells(int x, int y, int cell, int count) {
    std::string shown;
    for (int k = 0; k < count; ++k) {
      // CodeOf is negative where no square was drawn. A drawn space and an empty cell both read as
      // ' ' here, so telling them apart takes a direct CodeOf check.
      int code = CodeOf(Pixel(x + cell * k, y));
      shown += code < 0 ? ' ' : static_cast<char>(code);
    }
    return shown;
  }
};

TEST_F(FontTest, BigTextFoldsCaseSharesBracketGlyphAndKeepsCellsOfUndrawnCodes) {
  // Lower-case b shows as B, while _ and ^ both use the [ glyph. The codes ~ and { draw nothing
  // but still take a cell, which keeps Z in the eighth.
  DrawBigText(10, 20, "Ab ~{_^Z", 1);
  // Cell centres at x + 16 i + 8, y + 10; a space draws glyph 32.
  EXPECT_EQ(ReadCells(18, 30, 16, 8), "AB   [[Z");
  // Code 32 rather than a negative one proves that the space was drawn, not skipped.
  EXPECT_EQ(CodeOf(Pixel(18 + 16 * 2, 30)), ' ');
}

TEST_F(FontTest, GlyphSetOtherThanOneUsesTheHighlightTable) {
  DrawBigText(0, 0, "A", 0);
  EXPECT_EQ(CodeOf(Pixel(8, 10)), 'A' + 100);
}

TEST_F(FontTest, SmallTextUsesElevenPixelCells) {
  DrawSmallText(100, 50, "SCORE+");
  // Small cells have their centre at x + 11 i + 5, y + 8, hence 105 and 58.
  EXPECT_EQ(ReadCells(105, 58, 11, 6), "SCORE+");
}

TEST_F(FontTest, NumbersAreRightAlignedWithoutLeadingZeros) {
  struct Case {
    bool big;
    int lastCell;
    int value;
    const char* cells;
  };
  // The units digit sits in lastCell, so lastCell + 1 cells are read. Digits that do not fit on
  // the left are cut off: 12345 ending in cell 2 leaves 345. Ending in cell 1, 100 leaves 00, as
  // only zeros above the highest digit are dropped.
  const Case cases[] = {
      {true, 3, 0, "   0"},     {true, 2, 12345, "345"}, {true, 5, 907, "   907"},
      {false, 0, 7, "7"},       {false, 2, 10, " 10"},   {false, 14, 99999999, "       99999999"},
      {true, 1, 100, "00"},     {false, 2, 9, "  9"},
  };
  for (const Case& c : cases) {
    ClearScreen();
    if (c.big) {
      DrawBigNumber(40, 60, c.lastCell, c.value, 1);
    } else {
      DrawSmallNumber(40, 60, c.lastCell, c.value);
    }
    int cell = c.big ? 16 : 11;
    std::string shown = ReadCells(40 + (c.big ? 8 : 5), 60 + (c.big ? 10 : 8), cell, c.lastCell + 1);
    EXPECT_EQ(shown, c.cells) << "value " << c.value << " last cell " << c.lastCell;
  }
}

TEST_F(FontTest, NothingIsDrawnDuringFastForward) {
  fastForwardPhase = 3;
  DrawBigText(0, 0, "A", 1);
  DrawSmallNumber(0, 0, 0, 5);
  fastForwardPhase = 0;
  EXPECT_EQ(Pixel(8, 10), 0u);
  EXPECT_EQ(Pixel(5, 8), 0u);
}

TEST_F(FontTest, RankDigitsShowOneMedalPerStageAndSkipDigitsWithoutAnImage) {
  struct Case {
    int value;
    const char* digits;  // units first; '.' for a digit left empty
  };
  // Unlike the number functions, leading zeros are drawn: 120 gives 0, 2, 1 and then four zeros.
  const Case cases[] = {
      {120, "0210000"},
      {6543210, "0123456"},
      {9876543, "3456..."},  // digits above 6 have no medal image
      {-1, "......."},       // a negative record shows nothing
      {-120, "......."},
  };
  for (const Case& c : cases) {
    ClearScreen();
    DrawRankDigits(50, 70, c.value);
    std::string shown;
    for (int k = 0; k < RANK_DIGIT_COUNT; ++k) {
      // Medals are 24 pixels wide but 22 apart, so neighbours overlap by 2; sampling 12 pixels in
      // stays clear of that strip.
      int code = CodeOf(Pixel(50 + 22 * k + 12, 70 + 12));
      shown += code < 0 ? '.' : static_cast<char>('0' + code);
    }
    EXPECT_EQ(shown, c.digits) << c.value;
  }
}

TEST(KeyLabel, LabelsByKeyCode) {
  struct Case {
    int code;
    const char* label;
  };
  const Case cases[] = {
      {1, "ESCAPE"},   {2, "1"},          {11, "0"},       {12, "MINUS"},       {13, nullptr},
      {16, "Q"},       {28, "RETURN"},    {39, "SEMICOLON"}, {40, nullptr},     {41, nullptr},
      {43, "BACKSLASH"}, {57, "SPACE"},   {68, "F10"},     {69, nullptr},       {82, "NUMPAD0"},
      {87, "F11"},     {125, "YEN"},      {156, "NUMPADENTER"}, {200, "UP"},    {203, "LEFT"},
      {205, "RIGHT"},  {208, "DOWN"},     {211, "DELETE"}, {212, nullptr},      {255, nullptr},
      {0, nullptr},    {-1, nullptr},
  };
  for (const Case& c : cases) {
    const char* label = KeyLabel(c.code);
    if (c.label == nullptr) {
      EXPECT_EQ(label, nullptr) << c.code;
    } else {
      ASSERT_NE(label, nullptr) << c.code;
      EXPECT_STREQ(label, c.label) << c.code;
    }
  }
  int labelled = 0;
  for (int code = 0; code < 256; ++code) labelled += KeyLabel(code) != nullptr;
  // The total catches a label gained or lost on a code that the table does not list.
  EXPECT_EQ(labelled, 101);
}

TEST_F(FontTest, KeyNameDrawsItsLabelAndNothingForAnUnlabelledCode) {
  GetKeyName(1, 200, 30, 40);
  EXPECT_EQ(ReadCells(38, 50, 16, 2), "UP");
  // Without this the squares of "UP" would still be read in the first two cells.
  ClearScreen();
  GetKeyName(1, 13, 30, 40);
  EXPECT_EQ(ReadCells(38, 50, 16, 6), "      ");
}

}  // namespace
