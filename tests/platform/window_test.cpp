// The real window back end (run under a virtual display in CI).
#include "platform_fixture.h"
#include "platform/renderer_choice.h"

namespace {

// The renderer SDL picks (hardware where there is one), and SDL's software
// renderer, with which our rasterizer draws and the frame is uploaded.
class PlatformWindow : public ::testing::TestWithParam<const char*> {
 protected:
  void TearDown() override { SDL_ResetHint(SDL_HINT_RENDER_DRIVER); }
};

INSTANTIATE_TEST_SUITE_P(Renderers, PlatformWindow, ::testing::Values("", "software"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return *info.param ? std::string(info.param) : std::string("chosen");
                         });

TEST_P(PlatformWindow, OpensDrawsAndReadsAFrameBack) {
  UseWindowPlatform();
  ChangeWindowMode(true);
  SetScreenMode(640, 480, 32, 60);
  if (*GetParam()) SDL_SetHint(SDL_HINT_RENDER_DRIVER, GetParam());
  if (InitLibrary() != 0) GTEST_SKIP() << "no display: " << GetPlatformError();
  SetWindowTitle("BRISOKE_FLIT");
  int work = CreateDrawTarget(768, 432, false);
  ASSERT_GT(work, 0);
  ASSERT_EQ(SetDrawTarget(work), 0);
  DrawRect(0, 0, 384, 432, GetColor(255, 0, 0), true);
  DrawRect(384, 0, 768, 432, GetColor(0, 0, 255), true);
  // Presented letterboxed as the frame end does it: 640x360 in 640x480.
  SetDrawTarget(DRAW_TARGET_BACK_BUFFER);
  ClearDrawTarget();
  SetDrawFilter(FILTER_BILINEAR);
  ASSERT_EQ(DrawImageStretched(0, 60, 640, 420, work, true), 0);
  SetDrawFilter(FILTER_NEAREST);
  unsigned int px[4] = {};
  ASSERT_EQ(ReadDrawTargetPixels(DRAW_TARGET_BACK_BUFFER, 100, 240, 1, 1, &px[0]), 0);
  ASSERT_EQ(ReadDrawTargetPixels(DRAW_TARGET_BACK_BUFFER, 540, 240, 1, 1, &px[1]), 0);
  ASSERT_EQ(ReadDrawTargetPixels(DRAW_TARGET_BACK_BUFFER, 320, 30, 1, 1, &px[2]), 0);
  EXPECT_EQ(px[0] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(px[1] & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(px[2] & 0xFFFFFF, 0x000000u);  // the letterbox band
  EXPECT_EQ(PresentBackBuffer(), 0);
  EXPECT_EQ(PumpMessages(), 0);
  // The window size changes at run time; handles survive it.
  ASSERT_EQ(SetScreenMode(1024, 768, 32, 60), 0);
  PumpMessages();
  EXPECT_EQ(GetScreenWidth(), 1024);
  EXPECT_EQ(IsHandleValid(work), 1);
  SetDrawTarget(DRAW_TARGET_BACK_BUFFER);
  EXPECT_EQ(DrawImageStretched(0, 96, 1024, 672, work, true), 0);
  EXPECT_EQ(ReadDrawTargetPixels(DRAW_TARGET_BACK_BUFFER, 900, 400, 1, 1, &px[3]), 0);
  EXPECT_EQ(px[3] & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(PresentBackBuffer(), 0);
  EXPECT_EQ(ShutdownLibrary(), 0);
}

// A key pressed and released between two frames reads as held for the one
// frame after it, then as up; a key held across frames is untouched by it.
TEST(PlatformWindowKeys, ATapBetweenTwoFramesCountsForOneFrame) {
  UseWindowPlatform();
  ChangeWindowMode(true);
  SetScreenMode(640, 480, 32, 60);
  if (InitLibrary() != 0) GTEST_SKIP() << "no display: " << GetPlatformError();
  auto pushKey = [](SDL_Scancode s, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = s;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  };
  ASSERT_EQ(PumpMessages(), 0);
  EXPECT_EQ(IsKeyDown(KEY_Z), 0);
  pushKey(SDL_SCANCODE_Z, true);
  pushKey(SDL_SCANCODE_Z, false);
  ASSERT_EQ(PumpMessages(), 0);
  char keys[256];
  ASSERT_EQ(GetAllKeyStates(keys), 0);
  for (int i = 0; i < 256; i++) EXPECT_EQ(keys[i], i == KEY_Z ? 1 : 0) << i;
  EXPECT_EQ(IsKeyDown(KEY_Z), 1);  // read twice in the frame: still held
  ASSERT_EQ(PumpMessages(), 0);
  EXPECT_EQ(IsKeyDown(KEY_Z), 0);
  // A repeat of a held key is not a new press; a key with no code is ignored.
  SDL_Event repeat{};
  repeat.type = SDL_KEYDOWN;
  repeat.key.repeat = 1;
  repeat.key.keysym.scancode = SDL_SCANCODE_X;
  ASSERT_EQ(SDL_PushEvent(&repeat), 1);
  pushKey(SDL_SCANCODE_F13, true);
  ASSERT_EQ(PumpMessages(), 0);
  ASSERT_EQ(GetAllKeyStates(keys), 0);
  for (int i = 0; i < 256; i++) EXPECT_EQ(keys[i], 0) << i;
  // A tap just before shutting down is not left over for the next start.
  pushKey(SDL_SCANCODE_RETURN, true);
  ASSERT_EQ(PumpMessages(), 0);
  EXPECT_EQ(IsKeyDown(KEY_RETURN), 1);
  ShutdownLibrary();
  UseWindowPlatform();
  if (InitLibrary() != 0) GTEST_SKIP() << "no display: " << GetPlatformError();
  EXPECT_EQ(IsKeyDown(KEY_RETURN), 0);
  ShutdownLibrary();
}

// A CPU rasterizer behind a GPU-looking renderer counts as no GPU, so our own
// rasterizer draws; only a real GPU keeps SDL's renderer drawing.
TEST(PlatformWindowStart, SoftwareInFactCountsAsNoGpu) {
  const Uint32 gpu = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
  const Uint32 cpu = SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE;
  struct Case {
    const char* name;
    Uint32 flags;
    const char* driver;
    bool software;
  };
  const Case cases[] = {
      {"opengl", gpu, "llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"opengles2", gpu, "LLVMPIPE (LLVM 19.1.0, 128 bits)", true},
      {"opengl", gpu, "softpipe", true},
      {"opengl", gpu, "Mesa DRI swrast", true},
      {"opengl", gpu, "Software Rasterizer", true},
      {"software", cpu, nullptr, true},
      {"software", gpu, nullptr, true},       // named so, whatever the flags say
      {"opengl", 0, "Mesa Intel(R) UHD Graphics 620", true},  // not flagged accelerated
      {"opengl", gpu | SDL_RENDERER_SOFTWARE, "AMD Radeon RX 6600", true},
      {"opengl", gpu, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"opengles2", gpu, "NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
      {"opengl", gpu, "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.7)", false},
      {"opengl", gpu, nullptr, false},  // the driver's name could not be asked
      {"direct3d11", gpu, "", false},
      {nullptr, gpu, nullptr, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsSoftwareRenderer(c.name, c.flags, c.driver), c.software)
        << (c.name ? c.name : "(null)") << " / " << (c.driver ? c.driver : "(null)") << " flags " << c.flags;
  }
}

TEST(PlatformWindowStart, CallsBeforeStartUpFailCleanly) {
  EXPECT_EQ(CreateDrawTarget(8, 8, false), -1);
  EXPECT_EQ(LoadImageFile("nothing.bmp"), -1);
  EXPECT_EQ(LoadSoundFile("nothing.wav"), -1);
  EXPECT_EQ(DrawRect(0, 0, 1, 1, COLOR_WHITE, true), -1);
  EXPECT_EQ(PumpMessages(), -1);
  EXPECT_EQ(ShutdownLibrary(), 0);
}

}  // namespace
