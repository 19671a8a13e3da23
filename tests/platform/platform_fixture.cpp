/*
 * Gives each test its own library session and scratch folder, plus pixel checks and generated
 * image and sound files. SetUp starts the headless platform before it creates the work screen and
 * makes it the draw target. Pixel and CountPixelsNot read that screen back by handle, so they work
 * whichever target is current. The image writers share MakeSurface and return the path they were
 * given, so a call can be nested inside a load.
 */
#include "platform_fixture.h"

#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "support/run_folder.h"

void HeadlessPlatformTest::SetUp() {
  // Chosen before InitLibrary starts the library. A failed assertion below skips the test body,
  // yet gtest still runs TearDown.
  UseHeadlessPlatform(0);
  ASSERT_EQ(InitLibrary(), 0) << GetPlatformError();
  workScreen = CreateDrawTarget(WORK_WIDTH, WORK_HEIGHT, false);
  ASSERT_GT(workScreen, 0);
  ASSERT_EQ(SetDrawTarget(workScreen), 0);
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  for (char& c : name) {
    // Parameterized test names contain slashes, which would otherwise split the folder name into
    // nested folders.
    if (c == '/') c = '_';
  }
  scratch = MakeScratchFolder("platform/" + name);
}

void HeadlessPlatformTest::TearDown() { ShutdownLibrary(); }

Rgb HeadlessPlatformTest::Pixel(int x, int y) const {
  unsigned int p = 0;
  EXPECT_EQ(ReadDrawTargetPixels(workScreen, x, y, 1, 1, &p), 0);
  return Rgb{static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
}

void HeadlessPlatformTest::FillBackground(Rgb c) {
  // Overwrites whatever was there. The blend mode stays BLEND_NONE, so a test sets its own
  // afterwards.
  SetBlendMode(BLEND_NONE, 0);
  DrawRect(0, 0, WORK_WIDTH, WORK_HEIGHT, GetColor(c.r, c.g, c.b), true);
}

int HeadlessPlatformTest::CountPixelsNot(int x, int y, int w, int h, Rgb c) const {
  std::vector<unsigned int> pixels(static_cast<size_t>(w) * h);
  EXPECT_EQ(ReadDrawTargetPixels(workScreen, x, y, w, h, pixels.data()), 0);
  const unsigned int want = GetColor(c.r, c.g, c.b);
  int n = 0;
  // The mask drops the top byte, so only colour is compared, not alpha.
  for (unsigned int p : pixels) n += (p & 0xFFFFFF) != want;
  return n;
}

// The caller owns the surface and must free it.
SDL_Surface* MakeSurface(int w, int h, bool withAlpha, Rgb (*fill)(int x, int y)) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, withAlpha ? 32 : 24,
                                                  withAlpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_BGR24);
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      Rgb c = fill(x, y);
      SDL_Rect px{x, y, 1, 1};
      SDL_FillRect(s, &px, SDL_MapRGBA(s->format, c.r, c.g, c.b, 255));
    }
  }
  return s;
}

std::string WriteBmp(const std::string& path, int w, int h, Rgb (*fill)(int x, int y)) {
  SDL_Surface* s = MakeSurface(w, h, false, fill);
  EXPECT_EQ(SDL_SaveBMP(s, path.c_str()), 0) << SDL_GetError();
  SDL_FreeSurface(s);
  return path;
}

std::string WritePng(const std::string& path, int w, int h, Rgb (*fill)(int x, int y)) {
  SDL_Surface* s = MakeSurface(w, h, true, fill);
  EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0) << SDL_GetError();
  SDL_FreeSurface(s);
  return path;
}

std::string WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::string WriteWav(const std::string& path) {
  const int samples = 800;
  // Low byte first, as WAV requires; the brace list keeps zero bytes in the string.
  auto le32 = [](unsigned v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto le16 = [](unsigned v) { return std::string{char(v), char(v >> 8)}; };
  // 800 samples of 2 bytes give 1600 data bytes, a RIFF size of 1636 and a tenth of a second at
  // 8000 Hz.
  std::string wav = "RIFF" + le32(36 + samples * 2) + "WAVE" + "fmt " + le32(16) + le16(1) + le16(1) +
                    le32(8000) + le32(16000) + le16(2) + le16(16) + "data" + le32(samples * 2) +
                    std::string(samples * 2, '\0');
  return WriteFile(path, wav);
}

::testing::AssertionResult ColorNear(Rgb a, Rgb e, int tolerance) {
  // Each channel is judged alone and the limit is inclusive: with tolerance 2, 102 matches 100 but
  // 103 does not.
  if (std::abs(a.r - e.r) <= tolerance && std::abs(a.g - e.g) <= tolerance && std::abs(a.b - e.b) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "got (" << a.r << "," << a.g << "," << a.b << ") want (" << e.r << ","
                                       << e.g << "," << e.b << ")";
}
