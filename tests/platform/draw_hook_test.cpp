// The draw hook that tests read what was drawn through: each image draw
// reported with its corners, and the picture under a point of the target
// found from them where the rasterizer really painted it.
#include <SDL.h>

#include <string>

#include "platform_fixture.h"
#include "support/drawn_frame.h"

namespace {

const Rgb GREY{100, 100, 100};

// Magenta (the colour key) in the left half, green in the right.
Rgb KeyedGreen(int x, int) { return x < 8 ? Rgb{255, 0, 255} : Rgb{0, 255, 0}; }

using DrawHook = HeadlessPlatformTest;

TEST_F(DrawHook, ReportsEveryDrawFormWhereTheRasterizerPaintsIt) {
  const int image = LoadImageFile(WriteBmp(scratch + "/keyed.bmp", 16, 12, KeyedGreen).c_str());
  ASSERT_GT(image, 0);
  struct Case {
    const char* form;
    void (*draw)(int image);
  } cases[] = {
      {"plain", [](int i) { DrawImage(20, 30, i, true); }},
      {"stretched and mirrored", [](int i) { DrawImageStretched(60, 20, 20, 44, i, true); }},
      {"rotated at its own size", [](int i) { DrawImageRotated(40.0, 32.0, 1.0, 0.0, i, true); }},
      {"rotated, scaled and mirrored", [](int i) { DrawImageRotated(40.0, 32.0, 1.7, 0.6, i, true, true); }},
      {"on four corners", [](int i) { DrawImageQuad(20, 20, 64, 26, 58, 50, 16, 44, i, true); }},
  };
  for (const Case& c : cases) {
    DrawnFrames drawn;
    FillBackground(GREY);
    c.draw(image);
    ASSERT_EQ(drawn.Frame().size(), 1u) << c.form;
    const ImageDrawReport& report = drawn.Frame()[0];
    EXPECT_EQ(report.handle, image) << c.form;
    // At each pixel's centre the picture found from the corners shows where
    // green was painted; only pixels on the picture's outline may differ.
    int painted = 0, differing = 0;
    for (int y = 0; y < 80; ++y) {
      for (int x = 0; x < 100; ++x) {
        const bool green = ColorNear(Pixel(x, y), {0, 255, 0}, 8);
        const bool seen = drawn.AlphaAt(report, x + 0.5, y + 0.5) >= 128;
        painted += green ? 1 : 0;
        differing += green != seen ? 1 : 0;
      }
    }
    EXPECT_GT(painted, 40) << c.form;
    EXPECT_LE(differing, painted / 8) << c.form << ": " << differing << " of " << painted << " pixels differ";
  }
}

TEST_F(DrawHook, ReadsPixelsAndFileOfLiveImagesOnly) {
  const std::string path = WriteBmp(scratch + "/keyed.bmp", 16, 12, KeyedGreen);
  int cells[2] = {0, 0};
  ASSERT_EQ(LoadImageCells(path.c_str(), 2, 2, 1, 8, 12, cells), 0);
  std::vector<unsigned int> pixels;
  int w = 0, h = 0;
  ASSERT_TRUE(ReadImagePixels(cells[1], pixels, w, h));
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 12);
  ASSERT_EQ(pixels.size(), 96u);
  EXPECT_EQ(pixels[0], 0xFF00FF00u);  // the right cell: all green, opaque
  EXPECT_TRUE(ReadImagePixels(cells[0], pixels, w, h));
  EXPECT_EQ(pixels[0] >> 24, 0u);  // the left cell: the colour key, transparent
  EXPECT_EQ(GetImageFile(cells[1]), path);
  DeleteHandle(cells[1]);
  EXPECT_FALSE(ReadImagePixels(cells[1], pixels, w, h));
  EXPECT_EQ(GetImageFile(cells[1]), "");
  EXPECT_FALSE(ReadImagePixels(-1, pixels, w, h));
}

}  // namespace
