// A fixture that starts the headless platform for one test and ends it after.
#pragma once

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "support/headless_stage.h"

class HeadlessPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartHeadlessLibrary());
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
