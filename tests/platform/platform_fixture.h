#pragma once
// A headless platform started for each test, with a 768x432 work screen as
// the draw target, and helpers that write small fixture files.

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/platform.h"

constexpr int WORK_WIDTH = 768;
constexpr int WORK_HEIGHT = 432;

struct Rgb {
  int r, g, b;
};

class HeadlessPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The pixel at (x, y) of the work screen.
  Rgb Pixel(int x, int y) const;
  // Fills the whole work screen with one colour.
  void FillBackground(Rgb c);
  // Counts pixels of the rectangle that differ from c.
  int CountPixelsNot(int x, int y, int w, int h, Rgb c) const;

  int workScreen = 0;
  std::string scratch;
};

// A surface of w x h filled by fill(x, y) -> colour with alpha 255.
SDL_Surface* MakeSurface(int w, int h, bool withAlpha, Rgb (*fill)(int x, int y));
// Writes a 24-bit BMP (no alpha channel) whose pixels come from fill.
std::string WriteBmp(const std::string& path, int w, int h, Rgb (*fill)(int x, int y));
// Writes a PNG with an alpha channel, every pixel opaque.
std::string WritePng(const std::string& path, int w, int h, Rgb (*fill)(int x, int y));
// Writes a short 16-bit mono WAV of silence.
std::string WriteWav(const std::string& path);
// Writes bytes to a file.
std::string WriteFile(const std::string& path, const std::string& bytes);

// Colour comparison with a little tolerance for blending round-off.
::testing::AssertionResult ColorNear(Rgb actual, Rgb expected, int tolerance = 2);
