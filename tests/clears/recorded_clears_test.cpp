// The recorded stage clears of tests/data/clears/, each played back through
// the game's own playback and compared with its recording frame for frame
// (the state hash of state_hash.h after every stage frame, through the one
// replay check) and in what the result screen showed. A change to play shows up here as a failed
// playback: when it was meant, the recordings are made again with
// tools/record_clears (README, Test).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/input.h"
#include "support/file_bytes.h"
#include "support/run_folder.h"
#include "support/state_hash.h"
#include "tools/pilot.h"
#include "tools/record_clears_file.h"

namespace fs = std::filesystem;

namespace {

const fs::path CLEARS = fs::path(FLIT_SOURCE_DIR) / "tests/data/clears";

std::vector<std::string> RecordedClearNames() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(CLEARS, ec))
    if (entry.path().extension() == ".clear") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

ClearRecording ReadRecording(const std::string& name) {
  ClearRecording r;
  const std::string why = DecodeClearRecording(ReadFileBytes((CLEARS / (name + ".clear")).string()), &r);
  EXPECT_EQ(why, "") << name;
  return r;
}

std::string ReRecordHint(const ClearRecording& r) {
  return "\nIf play changed on purpose, record it again: build/tools/record_clears build/run tests/data/clears " +
         std::to_string(r.stage) + ":" + std::to_string(r.difficulty) +
         " (or only --rehash when what the state hash covers changed).";
}

class RecordedClear : public ::testing::TestWithParam<std::string> {};

// The mid-bosses and bosses a clear of the stages whose fights a player wins
// only with the flit's attacks meets, on every difficulty. A pilot that stops
// cutting through them leaves them to their time limits, and a recording made
// with it shows that here.
//   Stage 2: the hub takes only the flit's slash and round attack (the main
//   shot passes through it); the second mid-boss and the boss follow.
//   Stage 4: the mid-boss's right weak point sits behind the body's own
//   shot-spending circles, so it is cut with slashes; then the boss.
int FightsOfFlitStage(int stage) {
  switch (stage) {
    case 2: return 3;
    case 4: return 2;
    default: return -1;  // not one of them
  }
}

// Besides, each is a full clear: every boss and mid-boss it meets is
// destroyed by the player before its time limit, and the game's verdict on
// the boss group says so.
TEST_P(RecordedClear, PlaysBackAsRecordedBeatingEveryFightInTime) {
  const ClearRecording recording = ReadRecording(GetParam());
  ASSERT_FALSE(recording.hashes.empty());
  std::string why;
  const std::string dir = TryMakeRunFolderCopy("recorded_clear_" + GetParam(), why);
  if (dir.empty()) GTEST_SKIP() << why;
  ScopedWorkingDirectory cwd(dir);

  const ClearPlayback played = PlayClearRecording(recording);

  EXPECT_EQ(CompareClearPlayback(recording, played), "") << ReRecordHint(recording);
  EXPECT_GT(played.fightsMet, 0);
  EXPECT_EQ(played.fightsBeaten, played.fightsMet) << "fights left to their time limit";
  EXPECT_EQ(played.result.bossBeatenInTime, 3) << "the boss group's verdict";
  if (const int fights = FightsOfFlitStage(recording.stage); fights >= 0) {
    EXPECT_EQ(played.fightsMet, fights) << "the mid-bosses and bosses of stage " << recording.stage;
  }
}

INSTANTIATE_TEST_SUITE_P(Clears, RecordedClear, ::testing::ValuesIn(RecordedClearNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RecordedClear);

// One input byte of stage 1's recording changed: the ship steers the other
// way on that frame, and the playback fails right there.
TEST(RecordedClearPlayback, OneAlteredInputByteFailsAtItsFrame) {
  constexpr int ALTERED_FRAME = 400;  // the ship is in the player's hands, far from the view's sides
  const fs::path file = CLEARS / (ClearFileName(1, 1));
  if (!fs::exists(file)) GTEST_SKIP() << "no recording " << file;
  ClearRecording recording = ReadRecording(fs::path(file).stem().string());
  ASSERT_GT(recording.hashes.size(), size_t{ALTERED_FRAME});
  std::string why;
  const std::string dir = TryMakeRunFolderCopy("recorded_clear_altered", why);
  if (dir.empty()) GTEST_SKIP() << why;
  ScopedWorkingDirectory cwd(dir);
  int& byte = recording.replay[1 + SKILL_COUNT + ALTERED_FRAME - 1];
  const int direction = byte & (REPLAY_LEFT | REPLAY_RIGHT);
  byte = (byte & ~(REPLAY_LEFT | REPLAY_RIGHT)) | (direction == REPLAY_RIGHT ? REPLAY_LEFT : REPLAY_RIGHT);

  const ClearPlayback played = PlayClearRecording(recording);

  EXPECT_EQ(CompareClearPlayback(recording, played), "the game state differs at replay element " +
                                                        std::to_string(1 + SKILL_COUNT + ALTERED_FRAME) +
                                                        " (stage frame " + std::to_string(ALTERED_FRAME) + ")");
}

// The pilot only presses keys: the game state of every frame it flew (the
// ship's invulnerability, the scroll, every hit point among it) is the one a
// plain playback of its keys computes.
TEST(StagePilot, ChangesNothingButTheKeys) {
  std::string why;
  const std::string dir = TryMakeRunFolderCopy("stage_pilot_keys_only", why);
  if (dir.empty()) GTEST_SKIP() << why;
  ScopedWorkingDirectory cwd(dir);
  PilotFlight flight;
  flight.stage = 2;
  flight.difficulty = 2;
  flight.stopAtStageFrames = 1800;
  std::vector<uint32_t> flown;
  flight.onTry = [&flown] { flown.clear(); };
  flight.observe = [&flown] { flown.push_back(FrameStateHash(HashGameState())); };

  const PilotResult r = FlyStage(flight);

  ASSERT_EQ(r.error, "");
  ASSERT_GE(flown.size(), size_t{1800});
  std::vector<uint32_t> played;
  PlayBackStage(flight, r.replay, [&played] { played.push_back(FrameStateHash(HashGameState())); });
  // The playback also runs the frame on which its input runs out.
  ASSERT_GE(played.size(), flown.size());
  const auto differs = std::mismatch(flown.begin(), flown.end(), played.begin());
  EXPECT_TRUE(differs.first == flown.end()) << "the flown game differs from its playback after stage frame "
                                            << (differs.first - flown.begin() + 1);
}

// The file reader takes only whole, well-formed recordings.
TEST(RecordedClearFile, ReadsBackWhatWasWrittenAndRefusesDamagedFiles) {
  ClearRecording small;
  small.stage = 3;
  small.difficulty = 2;
  small.result = ClearResult{123456, 4, 3, 3, 1};
  small.replay = {2, 0, 0, 0, 0, 0, 0, 0, 0x10, 0x11, 0x12, 0x30};
  small.hashes = {1, 2, 3, 0xFFFFFFFFu};
  const std::string bytes = EncodeClearRecording(small);
  ClearRecording back;
  ASSERT_EQ(DecodeClearRecording(bytes, &back), "");
  EXPECT_EQ(back.stage, 3);
  EXPECT_EQ(back.difficulty, 2);
  EXPECT_TRUE(back.result == small.result);
  EXPECT_EQ(back.replay, small.replay);
  EXPECT_EQ(back.hashes, small.hashes);

  constexpr size_t STAGE_AT = 8, DIFFICULTY_AT = 9, REPLAY_SIZE_AT = 24, REPLAY_AT = 28;
  const size_t hashCountAt = REPLAY_AT + small.replay.size();
  struct Case {
    const char* what;
    std::string bytes;
  };
  auto with = [&](size_t at, char value) {
    std::string b = bytes;
    b[at] = value;
    return b;
  };
  const std::vector<Case> cases = {
      {"empty", ""},
      {"another magic", with(0, 'X')},
      {"stage 0", with(STAGE_AT, 0)},
      {"stage 8", with(STAGE_AT, 8)},
      {"difficulty 5", with(DIFFICULTY_AT, 5)},
      {"difficulty not the replay's", with(DIFFICULTY_AT, 1)},
      {"replay size past the end", with(REPLAY_SIZE_AT + 2, 1)},
      {"replay of a difficulty out of range", with(REPLAY_AT, 9)},
      {"more hashes than frames", with(hashCountAt, 13)},
      {"no hash", with(hashCountAt, 0)},
      {"cut in the hashes", bytes.substr(0, bytes.size() - 1)},
      {"a byte past the hashes", bytes + '\0'},
      {"cut in the header", bytes.substr(0, 20)},
  };
  for (const Case& c : cases) {
    ClearRecording untouched;
    EXPECT_NE(DecodeClearRecording(c.bytes, &untouched), "") << c.what;
    EXPECT_TRUE(untouched.replay.empty()) << c.what;
  }
}

}  // namespace
