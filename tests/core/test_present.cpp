#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/input.h"
#include "core/present.h"
#include "support/file_bytes.h"
#include "support/run_folder.h"
#include "test_flow_support.h"

namespace fs = std::filesystem;

namespace {

class PresentTest : public HeadlessPlatformTest {
 protected:
  void SetUp() override {
    HeadlessPlatformTest::SetUp();
    workScreen = CreateDrawTarget(WORK_SCREEN_WIDTH, WORK_SCREEN_HEIGHT, false);
    screenshotScreen = CreateDrawTarget(WORK_SCREEN_WIDTH, WORK_SCREEN_HEIGHT, false);
    BeginWorkScreenFrame();
    fastForwardPhase = 0;
    screenModeRestart = 0;
    framePeriodMs = FRAME_PERIOD_MS;
    lastFrameTime = GetMilliseconds();
    screenshotsBlocked = 0;
    deathTimer = 0;
  }
  void TearDown() override {
    workScreen = screenshotScreen = 0;
    screenModeRestart = 0;
    deathTimer = 0;
    HeadlessPlatformTest::TearDown();
  }
};

TEST_F(PresentTest, PacingHolds17MsWithoutCatchUp) {
  int previous = lastFrameTime;
  const long long sleptBefore = GetHeadlessSleepRequests();
  const auto wallStart = std::chrono::steady_clock::now();
  for (int frame = 0; frame < 20; ++frame) {
    ASSERT_EQ(EndFrame(), 1);
    EXPECT_GE(lastFrameTime - previous, 17);
    EXPECT_LE(lastFrameTime - previous, 19);  // the wait ends as soon as 17 ms have passed
    previous = lastFrameTime;
  }
  // Each wait is slept in whole milliseconds up to its last one (the rest
  // passes in naps). A headless run only counts those sleeps (real ones would
  // take 300 ms).
  const long long slept = GetHeadlessSleepRequests() - sleptBefore;
  EXPECT_GE(slept, 20 * (17 - 1 - 2));
  EXPECT_LT(std::chrono::steady_clock::now() - wallStart, std::chrono::milliseconds(300));
  // A slow frame (100 ms of work) is not made up by shorter frames later.
  SetHeadlessMilliseconds(previous + 100);
  ASSERT_EQ(EndFrame(), 1);
  EXPECT_LE(lastFrameTime - previous, 103);
  previous = lastFrameTime;
  ASSERT_EQ(EndFrame(), 1);
  EXPECT_GE(lastFrameTime - previous, 17);
}

TEST_F(PresentTest, FastForwardPresentsOneFrameInEight) {
  const int before = GetHeadlessFrameCount();
  for (int frame = 0; frame < 64; ++frame) {
    fastForwardPhase = static_cast<int16_t>(frame % FAST_FORWARD_PHASES);
    ASSERT_EQ(EndFrame(), 1);
  }
  EXPECT_EQ(GetHeadlessFrameCount() - before, 8);
}

TEST_F(PresentTest, PendingScreenModeRestartEndsTheFrameLoop) {
  screenModeRestart = 1;
  EXPECT_EQ(EndFrame(), 0);
}

TEST_F(PresentTest, ClosedWindowEndsWithDeathTimerSet) {
  SetHeadlessCloseAfterFrames(2);
  EXPECT_EQ(EndFrame(), 1);
  EXPECT_EQ(EndFrame(), 0);
  EXPECT_EQ(deathTimer, 1);
}

TEST_F(PresentTest, ScreenshotOncePerPressAndNeverWhenDisabled) {
  const std::string dir = MakeScratchFolder("present_screenshots");
  fs::create_directories(fs::path(dir) / "ScreenShots");
  ScopedWorkingDirectory cwd(dir);
  screenshotCounter = 7;
  for (int hold = 1; hold <= 5; ++hold) {  // held for five frames: one file
    buttonHold[buttonScreenshot] = hold;
    EndFrame();
  }
  EXPECT_TRUE(fs::exists("ScreenShots/SS0007.bmp"));
  EXPECT_EQ(screenshotCounter, 8);

  struct Case {
    int counter;
    uint8_t blocked;
    int phase;
  };
  for (const Case c : {Case{-1, 0, 0}, Case{8, 1, 0}, Case{8, 0, 3}}) {
    screenshotCounter = c.counter;
    screenshotsBlocked = c.blocked;
    fastForwardPhase = static_cast<int16_t>(c.phase);
    buttonHold[buttonScreenshot] = 1;
    EndFrame();
    EXPECT_EQ(screenshotCounter, c.counter);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator("ScreenShots"), fs::directory_iterator{}), 1);
  buttonHold[buttonScreenshot] = 0;
  screenshotsBlocked = 0;
  fastForwardPhase = 0;
}

// A screenshot is written beside its name and renamed to it: no byte is
// written to the file of that name (a kill then would leave it cut; the
// write's file is only closed under it, once renamed), it appears whole by
// the rename, showing the work screen, and no temporary file stays behind.
TEST_F(PresentTest, ScreenshotAppearsWholeByARename) {
  const std::string dir = MakeScratchFolder("present_screenshot_rename");
  fs::create_directories(fs::path(dir) / "ScreenShots");
  ScopedWorkingDirectory cwd(dir);
  SetDrawTarget(workScreen);
  DrawRect(0, 0, WORK_SCREEN_WIDTH, WORK_SCREEN_HEIGHT, GetColor(30, 160, 90), true);
  const int watch = inotify_init1(IN_NONBLOCK);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, "ScreenShots", IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO), 0);
  screenshotCounter = 3;
  buttonHold[buttonScreenshot] = 1;
  EndFrame();
  buttonHold[buttonScreenshot] = 0;

  std::string writtenUnderName, renamedTo;
  alignas(inotify_event) char buffer[8192];
  for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;) {
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      const std::string name = event->len > 0 ? event->name : "";
      if (name == "SS0003.bmp" && (event->mask & IN_MOVED_TO)) renamedTo = name;
      const uint32_t writes = renamedTo.empty() ? IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE : IN_CREATE | IN_MODIFY;
      if (name == "SS0003.bmp" && (event->mask & writes)) writtenUnderName += " written";
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  close(watch);
  EXPECT_EQ(writtenUnderName, "");
  EXPECT_EQ(renamedTo, "SS0003.bmp");
  const int shot = LoadImageFile("ScreenShots/SS0003.bmp");
  std::vector<unsigned int> pixels;
  int w = 0, h = 0;
  ASSERT_TRUE(ReadImagePixels(shot, pixels, w, h));
  EXPECT_EQ(w, WORK_SCREEN_WIDTH);
  EXPECT_EQ(h, WORK_SCREEN_HEIGHT);
  EXPECT_EQ(pixels.back() & 0xFFFFFFu, GetColor(30, 160, 90));
  DeleteHandle(shot);
  EXPECT_EQ(std::distance(fs::directory_iterator("ScreenShots"), fs::directory_iterator{}), 1) << "a file left beside it";
}

// After a run that ended without its shutdown writes the stored counter is
// stale: the pictures it named since keep their bytes, the next screenshot
// takes the first free name after them, and at the counter's top, with its
// name taken, no name is left and nothing is written.
TEST_F(PresentTest, ScreenshotsPassOverTakenNamesAndNeverWriteOverOne) {
  const std::string dir = MakeScratchFolder("present_screenshot_taken");
  fs::create_directories(fs::path(dir) / "ScreenShots");
  ScopedWorkingDirectory cwd(dir);
  const std::vector<std::string> taken = {"ScreenShots/SS0001.bmp", "ScreenShots/SS0002.bmp",
                                          "ScreenShots/SS0003.bmp", "ScreenShots/SS0005.bmp",
                                          "ScreenShots/SS2147483647.bmp"};
  for (const std::string& path : taken) WriteFileBytes(path, "a picture of the lost run: " + path);
  fs::create_symlink("nowhere.bmp", "ScreenShots/SS0006.bmp");  // a link leading nowhere holds its name too
  screenshotCounter = 1;
  buttonHold[buttonScreenshot] = 1;
  EndFrame();
  EXPECT_TRUE(fs::is_regular_file("ScreenShots/SS0004.bmp"));
  EXPECT_EQ(screenshotCounter, 5);
  EndFrame();
  EXPECT_TRUE(fs::is_regular_file("ScreenShots/SS0007.bmp"));
  EXPECT_EQ(screenshotCounter, 8);
  EXPECT_TRUE(fs::is_symlink("ScreenShots/SS0006.bmp"));

  screenshotCounter = INT32_MAX;
  EndFrame();
  EXPECT_EQ(screenshotCounter, INT32_MAX);
  buttonHold[buttonScreenshot] = 0;
  for (const std::string& path : taken) EXPECT_EQ(ReadFileBytes(path), "a picture of the lost run: " + path);
  EXPECT_EQ(std::distance(fs::directory_iterator("ScreenShots"), fs::directory_iterator{}), 8);
}

// What stands at one of a name's temporary names (another game running on
// the folder is writing that picture, or a write of it was cut short) holds
// that name as well: a folder, a link or another write's file there is
// passed over like a taken name, the picture goes to the next free one, and
// nothing is written through the link.
TEST_F(PresentTest, ScreenshotsPassOverANameWhoseTemporaryIsTaken) {
  const std::string dir = MakeScratchFolder("present_screenshot_temporary_taken");
  fs::create_directories(fs::path(dir) / "ScreenShots");
  ScopedWorkingDirectory cwd(dir);
  WriteFileBytes("elsewhere.txt", "not a picture");
  fs::create_directory("ScreenShots/SS0007.bmp.tmp");
  fs::create_symlink("../elsewhere.txt", "ScreenShots/SS0008.bmp.tmp");
  WriteFileBytes("ScreenShots/SS0009.bmp.4321-0.tmp", "another game's picture, half writ");
  screenshotCounter = 7;
  buttonHold[buttonScreenshot] = 1;
  EndFrame();
  buttonHold[buttonScreenshot] = 0;
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("ScreenShots/SS0010.bmp")));
  EXPECT_EQ(screenshotCounter, 11);
  for (const char* passed : {"ScreenShots/SS0007.bmp", "ScreenShots/SS0008.bmp", "ScreenShots/SS0009.bmp"}) {
    EXPECT_FALSE(fs::exists(fs::symlink_status(passed))) << passed;
  }
  EXPECT_EQ(ReadFileBytes("ScreenShots/SS0009.bmp.4321-0.tmp"), "another game's picture, half writ");
  EXPECT_TRUE(fs::is_directory(fs::symlink_status("ScreenShots/SS0007.bmp.tmp")));
  EXPECT_EQ(ReadFileBytes("elsewhere.txt"), "not a picture");
}

TEST(WindowLayout, LetterboxedSixteenByNine) {
  struct Case {
    int mode, width, height, x1, y1, x2, y2;
  };
  const Case cases[] = {
      {0, 640, 480, 0, 60, 640, 420},   {1, 1024, 768, 0, 96, 1024, 672},
      {2, 1280, 800, 0, 40, 1280, 760}, {3, 1280, 720, 0, 0, 1280, 720},
      {-4, 1280, 720, 0, 0, 1280, 720},
  };
  for (const Case& c : cases) {
    const WindowLayout l = GetWindowLayout(c.mode);
    EXPECT_EQ(l.width, c.width);
    EXPECT_EQ(l.height, c.height);
    EXPECT_EQ(l.x1, c.x1);
    EXPECT_EQ(l.y1, c.y1);
    EXPECT_EQ(l.x2, c.x2);
    EXPECT_EQ(l.y2, c.y2);
    EXPECT_EQ((l.x2 - l.x1) * 9, (l.y2 - l.y1) * 16);
  }
}

}  // namespace
