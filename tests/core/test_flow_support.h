// A fixture that starts the headless platform for one test and ends it after.
#pragma once

#include <gtest/gtest.h>

#include "platform/platform.h"

class HeadlessPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseHeadlessPlatform(0);
    ASSERT_EQ(InitLibrary(), 0);
    ClearHeadlessKeyStates();
    SetHeadlessPadState(0, POV_CENTRED);
  }
  void TearDown() override {
    SetHeadlessFrameHook(nullptr);
    ClearHeadlessKeyStates();
    SetHeadlessPadState(0, POV_CENTRED);
    ShutdownLibrary();
  }
};
