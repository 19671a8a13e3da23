#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/input.h"
#include "core/services.h"
#include "frontend/skill_screen.h"
#include "platform/headless.h"
#include "support/headless_stage.h"

namespace {

class SkillScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitPlayerForNewGame();
    gameMode = GAME_MODE_NORMAL;
    sameStageRetry = 0;
    upgradePoints = 0;
    upgradePointsEarned = 0;
    leaveStageLoop = 0;
    loadedPointsEarned = -1;  // no slot was loaded (a loaded one's points replace the earned ones)
    ResetReplayBuffer();
  }
  void SetLevels(std::initializer_list<int16_t> levels) {
    std::copy(levels.begin(), levels.end(), skillLevels);
  }
  std::vector<int> LastSevenElements() const {
    return std::vector<int>(replayBuffer.end() - SKILL_COUNT, replayBuffer.end());
  }
};

// Without points the screen is not shown, but every call of a recorded game
// still appends the seven levels, so playback stays aligned.
TEST_F(SkillScreenTest, AppendsSevenLevelsOnEveryNonPlaybackCall) {
  for (int16_t mode : {GAME_MODE_NORMAL, GAME_MODE_CONTINUED}) {
    gameMode = mode;
    SetLevels({3, 2, 1, 0, 8, 5, 4});
    const std::size_t before = replayBuffer.size();
    const int cursorBefore = replayCursor;
    EXPECT_EQ(RunSkillUpgradeScreen(), 1);
    EXPECT_EQ(replayBuffer.size(), before + SKILL_COUNT);
    EXPECT_EQ(replayCursor, cursorBefore + SKILL_COUNT);
    EXPECT_EQ(LastSevenElements(), (std::vector<int>{3, 2, 1, 0, 8, 5, 4}));
  }
}

TEST_F(SkillScreenTest, UnlocksRoundAttackAndMegaCrashByTheirPreconditions) {
  const struct {
    int16_t flitCharge;
    int16_t shieldCharge;
    uint8_t round;
    uint8_t mega;
  } cases[] = {{1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 1, 0}, {5, 0, 1, 0}, {1, 1, 0, 1}, {3, 4, 1, 1}};
  for (const auto& c : cases) {
    skillAvailable[SKILL_ROUND_ATTACK] = 1;  // a stale opening is closed again
    skillAvailable[SKILL_MEGA_CRASH] = 1;
    skillLevels[SKILL_FLIT_CHARGE] = c.flitCharge;
    skillLevels[SKILL_SHIELD_CHARGE] = c.shieldCharge;
    RunSkillUpgradeScreen();
    EXPECT_EQ(skillAvailable[SKILL_ROUND_ATTACK], c.round) << c.flitCharge;
    EXPECT_EQ(skillAvailable[SKILL_MEGA_CRASH], c.mega) << c.shieldCharge;
  }
}

TEST_F(SkillScreenTest, SnapshotAndSameStageRetryRestoreIt) {
  SetLevels({2, 2, 2, 0, 1, 0, 0});
  upgradePointsEarned = 0;
  upgradePoints = 0;
  RunSkillUpgradeScreen();
  EXPECT_EQ(stageStartPointsEarned, 0);
  EXPECT_EQ(stageStartPoints, 0);
  EXPECT_EQ(std::vector<int16_t>(stageStartSkillLevels, stageStartSkillLevels + SKILL_COUNT),
            (std::vector<int16_t>{2, 2, 2, 0, 1, 0, 0}));

  // Levels changed during the stage; the retry goes back to the snapshot.
  SetLevels({8, 5, 5, 5, 8, 5, 5});
  sameStageRetry = 1;
  RunSkillUpgradeScreen();
  EXPECT_EQ(LastSevenElements(), (std::vector<int>{2, 2, 2, 0, 1, 0, 0}));
}

// Playback only reads the next seven elements: the points, the snapshot and
// what is open stay as they were.
TEST_F(SkillScreenTest, PlaybackOnlyReadsTheRecordedLevelsWithinTheirRanges) {
  gameMode = GAME_MODE_REPLAY;
  replayBuffer = {1, 4, 2, 99, -3, 8, 5, 5, 0x10};
  replayCursor = 1;
  upgradePoints = 2;
  upgradePointsEarned = 3;
  stageStartPoints = 7;
  stageStartPointsEarned = 9;
  const uint8_t available[SKILL_COUNT] = {1, 1, 1, 0, 1, 1, 0};
  std::copy(std::begin(available), std::end(available), skillAvailable);
  EXPECT_EQ(RunSkillUpgradeScreen(), 1);
  EXPECT_EQ(replayCursor, 8);
  EXPECT_EQ(replayBuffer.size(), 9u);  // nothing appended in playback
  EXPECT_EQ(std::vector<int16_t>(skillLevels, skillLevels + SKILL_COUNT),
            (std::vector<int16_t>{4, 2, 5, 0, 8, 5, 5}));
  EXPECT_EQ(leaveStageLoop, 0);
  EXPECT_EQ(upgradePoints, 2);
  EXPECT_EQ(upgradePointsEarned, 3);
  EXPECT_EQ(stageStartPoints, 7);
  EXPECT_EQ(stageStartPointsEarned, 9);
  EXPECT_EQ(std::vector<uint8_t>(skillAvailable, skillAvailable + SKILL_COUNT),
            std::vector<uint8_t>(available, available + SKILL_COUNT));
}

TEST_F(SkillScreenTest, AShortReplayStopsThePlaybackInsteadOfReadingPastIt) {
  gameMode = GAME_MODE_DEMO;
  replayBuffer = {1, 4, 2};
  replayCursor = 1;
  EXPECT_EQ(RunSkillUpgradeScreen(), 1);
  EXPECT_LE(replayCursor, 3);
  EXPECT_EQ(leaveStageLoop, 1);
  EXPECT_EQ(replayEnded, 1);
}

// The shot key buys the skill at the cursor whatever the shot's pad button
// holds, a button no pad has among them (an option file may give it any).
TEST_F(SkillScreenTest, TheShotKeyBuysWhateverTheShotsPadButtonHolds) {
  ASSERT_TRUE(StartHeadlessLibrary());
  const int keptButton = buttonShot, keptKey = keyShot;
  keyShot = KEY_Z;
  for (int button : {4, 20, -16}) {
    SCOPED_TRACE("pad button " + std::to_string(button));
    buttonShot = button;
    InitPlayerForNewGame();
    SetLevels({0, 0, 0, 0, 0, 0, 0});
    upgradePoints = 1;
    ClearHeadlessKeyStates();
    PollInput(false, true);
    SetHeadlessKeyState(KEY_Z, true);  // goes down on the screen's first frame
    // Unbought, the screen would wait 9600 frames: the window closes first.
    SetHeadlessCloseAfterFrames(120);
    EXPECT_EQ(RunSkillUpgradeScreen(), 1) << "the window closed before the point was spent";
    EXPECT_EQ(skillLevels[0], 1);  // SHOT POWER, under the cursor
    EXPECT_EQ(upgradePoints, 0);
  }
  ClearHeadlessKeyStates();
  SetHeadlessCloseAfterFrames(0);
  buttonShot = keptButton, keyShot = keptKey;
  ShutdownLibrary();
}

}  // namespace
