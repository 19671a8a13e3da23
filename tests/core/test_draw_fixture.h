// Headless drawing fixture: a 768x432 screen to draw on, solid-colour images
// standing in for the game's sprites, and pixel reads to see what went where.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/platform.h"
#include "support/headless_stage.h"

class DrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartHeadlessLibrary());
    screen_ = CreateDrawTarget(768, 432, false);
    ASSERT_GT(screen_, 0);
    ASSERT_EQ(SetDrawTarget(screen_), 0);
    ClearDrawTarget();
  }
  void TearDown() override { ShutdownLibrary(); }

  // A w x h image of one colour (0xRRGGBB).
  int SolidImage(int w, int h, unsigned int colour) {
    int image = CreateDrawTarget(w, h, false);
    SetDrawTarget(image);
    DrawRect(0, 0, w, h, colour, true);
    SetDrawTarget(screen_);
    return image;
  }

  // The screen's pixel as 0xRRGGBB.
  unsigned int Pixel(int x, int y) {
    unsigned int p = 0;
    ReadDrawTargetPixels(screen_, x, y, 1, 1, &p);
    return p & 0xFFFFFFu;
  }

  void ClearScreen() {
    SetDrawTarget(screen_);
    ClearDrawTarget();
  }

  int screen_ = 0;
};

// A colour that encodes a small number in its red channel.
constexpr unsigned int CodeColour(int code) { return (static_cast<unsigned int>(code) << 16) | 0x4D9B; }
// The number a pixel of CodeColour carries, or -1 for anything else (black).
constexpr int CodeOf(unsigned int pixel) { return (pixel & 0xFFFF) == 0x4D9B ? static_cast<int>(pixel >> 16) : -1; }
