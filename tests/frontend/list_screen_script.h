// Runs the save, load and replay screens for real on the headless platform
// in a scratch folder, with keys tapped on given frames of the screen.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/input.h"
#include "core/present.h"
#include "platform/platform.h"
#include "support/headless_stage.h"
#include "support/run_folder.h"

struct KeyTap {
  int frame;  // the screen's frame (0 = its first) that sees the key go down
  int key;
};

// The headless frame hook reads this script; frame numbers are relative to
// the frame count when the script was set.
struct ScreenScript {
  std::vector<KeyTap> taps;
  int startFrame = 0;
  int framesRun = 0;
};
inline ScreenScript screenScript;

inline void ScreenScriptHook(int frame) {
  ClearHeadlessKeyStates();
  // The hook runs at the end of screen frame n - 1 and sets the keys of frame n.
  const int next = frame - screenScript.startFrame;
  screenScript.framesRun = next;
  for (const KeyTap& tap : screenScript.taps) {
    if (tap.frame == next) SetHeadlessKeyState(tap.key, true);
  }
}

class ListScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cwd_ = std::make_unique<ScopedWorkingDirectory>(MakeScratchFolder(FolderName()));
    std::filesystem::create_directories("Option/sav");
    std::filesystem::create_directories("replay");
    ASSERT_TRUE(StartHeadlessLibrary());
    SetHeadlessFrameHook(ScreenScriptHook);
    ClearHeadlessKeyStates();
    // The configured keys a player would have (the screens read keyReset and the flit button).
    keyShot = KEY_Z;
    keyFlit = KEY_X;
    keyReset = KEY_R;
    // The pad's direction buttons as the option reader starts them (the
    // keyboard arrows move the cursor through them).
    buttonDown = 0;
    buttonLeft = 1;
    buttonRight = 2;
    buttonUp = 3;
    stageNumber = 1;
    leaveStageLoop = 0;
    // Left over from other tests, either would end every frame at once.
    screenModeRestart = 0;
    fastForwardPhase = 0;
  }
  void TearDown() override {
    SetHeadlessFrameHook(nullptr);
    ClearHeadlessKeyStates();
    ShutdownLibrary();
  }
  // Taps for the next screen; the window closes after closeAfter frames as a safety net.
  void Script(std::vector<KeyTap> taps, int closeAfter = 400) {
    screenScript.taps = std::move(taps);
    screenScript.startFrame = GetHeadlessFrameCount();
    screenScript.framesRun = 0;
    SetHeadlessCloseAfterFrames(closeAfter);
  }
  // Frames the last screen ran (its EndFrame calls).
  int FramesRun() const { return screenScript.framesRun; }

  virtual std::string FolderName() const { return "list_screens"; }

 private:
  std::unique_ptr<ScopedWorkingDirectory> cwd_;
};
