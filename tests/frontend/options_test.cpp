#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "core/game_state.h"
#include "core/input.h"
#include "core/present.h"
#include "core/services.h"
#include "core/sound.h"
#include "frontend/options.h"
#include "support/file_bytes.h"
#include "support/run_folder.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder with an empty Option/ as the working directory.
class OptionFilesTest : public ::testing::Test {
 protected:
  OptionFilesTest() : folder_(MakeScratchFolder(TestName())), cwd_(folder_) {
    fs::create_directories("Option");
  }
  static std::string TestName() {
    return std::string("options_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }
  std::string folder_;
  ScopedWorkingDirectory cwd_;
};

struct ScreenCase {
  long long value;
  bool valid;
  int16_t resolution;
  uint8_t windowed;
};

TEST(ScreenOption, DecodesResolutionAndWindowFlag) {
  const ScreenCase cases[] = {
      {21, true, 2, 1}, {10, true, 1, 0}, {5, true, 0, 1},  {30, true, 3, 0},
      {0, true, 0, 0},  {39, true, 3, 1}, {40, false, 0, 0}, {-1, false, 0, 0},
      {-10, false, 0, 0}, {1000, false, 0, 0},
  };
  for (const ScreenCase& c : cases) {
    int16_t resolution = -7;
    uint8_t isWindowed = 7;
    EXPECT_EQ(DecodeScreenOption(c.value, resolution, isWindowed), c.valid) << c.value;
    if (!c.valid) continue;
    EXPECT_EQ(resolution, c.resolution) << c.value;
    EXPECT_EQ(isWindowed, c.windowed) << c.value;
    EXPECT_EQ(EncodeScreenOption(resolution, isWindowed != 0) % 10 != 0, c.windowed == 1);
  }
}

TEST_F(OptionFilesTest, ScreenAndLanguageFilesAsATable) {
  struct Case {
    const char* screen;
    const char* language;
    int16_t resolution;
    uint8_t windowed;
    uint8_t japaneseAfter;
  };
  // japanese starts at 0 each time; a bad language value gives the default (1).
  const Case cases[] = {
      {"21\n", "0\n", 2, 1, 0},     {"10", "1", 1, 0, 1},          {"5 trailing", "7\n", 0, 1, 1},
      {"30\r\n", "-1", 3, 0, 1},    {"40", "x", 1, 0, 1},          {"-5", "1junk", 1, 0, 1},
      {"abc", "", 1, 0, 0},         {"99999999999999999999", "  \n", 1, 0, 0},
  };
  for (const Case& c : cases) {
    WriteFileBytes("Option/screen.dat", c.screen);
    WriteFileBytes("Option/jap.dat", c.language);
    resolutionMode = 2;
    windowed = 1;
    japanese = 0;
    ReadOptions();
    EXPECT_EQ(resolutionMode, c.resolution) << c.screen;
    EXPECT_EQ(windowed, c.windowed) << c.screen;
    EXPECT_EQ(japanese, c.japaneseAfter) << c.language;
  }
}

TEST_F(OptionFilesTest, MissingFilesKeepValuesButResetPadAndScreenDefaults) {
  soundVolume = 33;
  musicVolume = 44;
  japanese = 0;
  keyShot = 57;
  buttonShot = 9;
  buttonScreenshot = 10;
  resolutionMode = 3;
  ReadOptions();
  EXPECT_EQ(soundVolume, 33);
  EXPECT_EQ(musicVolume, 44);
  EXPECT_EQ(japanese, 0);
  EXPECT_EQ(keyShot, 57);
  EXPECT_EQ(buttonShot, 4);
  EXPECT_EQ(buttonScreenshot, 7);  // the start-up default, not DEFAULT's 10
  EXPECT_EQ(resolutionMode, 1);
  EXPECT_EQ(windowed, 0);
  EXPECT_EQ(buttonDown, 0);
  EXPECT_EQ(buttonLeft, 1);
  EXPECT_EQ(buttonRight, 2);
  EXPECT_EQ(buttonUp, 3);
}

// Every file holds the same text; what is unusable for a setting gives its
// default (-1 in the table), a leading number in range is taken.
TEST_F(OptionFilesTest, CorpusOfBadOptionFilesGivesDefaults) {
  const struct {
    const char* text;
    int volume;
    int key;
  } corpus[] = {
      {"abc", -1, -1}, {"-1", -1, -1}, {"101", -1, -1}, {"256", -1, -1},
      {"99999999999999999999999", -1, -1}, {"+", -1, -1}, {"- 5", -1, -1},
      {"0x10", 0, -1},  // the number ends at the x; 0 is no key
      {"3", 3, 3},      // key code 3 is the "2" key
      {"12abc", 12, 12},
  };
  for (const auto& c : corpus) {
    WriteFileBytes("Option/volumese.dat", c.text);
    WriteFileBytes("Option/volumemusic.dat", c.text);
    for (int i = 0; i < KEY_SETTING_COUNT; ++i) {
      WriteFileBytes("Option/confKey" + std::to_string(i) + ".dat", c.text);
    }
    for (int i = 0; i < PAD_SETTING_COUNT; ++i) {
      WriteFileBytes("Option/confPad" + std::to_string(i) + ".dat", c.text);
    }
    soundVolume = musicVolume = 77;
    for (int i = 0; i < KEY_SETTING_COUNT; ++i) *keySettings[i] = 0;
    ReadOptions();
    EXPECT_EQ(soundVolume, c.volume < 0 ? DEFAULT_VOLUME : c.volume) << c.text;
    EXPECT_EQ(musicVolume, c.volume < 0 ? DEFAULT_VOLUME : c.volume) << c.text;
    for (int i = 0; i < KEY_SETTING_COUNT; ++i) {
      EXPECT_EQ(*keySettings[i], c.key < 0 ? DEFAULT_KEYS[i] : c.key) << c.text << " key " << i;
    }
    for (int i = 0; i < PAD_SETTING_COUNT; ++i) {
      EXPECT_EQ(*padSettings[i], STARTUP_PAD_BUTTONS[i]) << c.text << " pad " << i;
    }
  }
}

TEST_F(OptionFilesTest, KeyCodesOutsideTheCaptureListAndTheArrowsAreRefused) {
  const struct {
    const char* text;
    int expected;
  } cases[] = {{"44", 44}, {"28", 28}, {"200", 200}, {"203", 203}, {"1", 30}, {"59", 30}, {"0", 30}, {"255", 30}};
  for (const auto& c : cases) {
    WriteFileBytes("Option/confKey0.dat", c.text);
    ReadOptions();
    EXPECT_EQ(keyLeft, c.expected) << c.text;
  }
}

TEST_F(OptionFilesTest, PadButtonsAcceptFourToEleven) {
  const struct {
    const char* text;
    int expected;
  } cases[] = {{"4", 4}, {"11", 11}, {"3", 4}, {"12", 4}, {"-4", 4}};
  for (const auto& c : cases) {
    WriteFileBytes("Option/confPad0.dat", c.text);
    ReadOptions();
    EXPECT_EQ(buttonShot, c.expected) << c.text;
  }
}

TEST_F(OptionFilesTest, RecordsAreRangeChecked) {
  const struct {
    const char* text;
    int hiScore;
    int rank;
    int16_t start;
  } cases[] = {
      {"5000", 5000, 5000, 5000},    {"-1", 0, 0, -1},       {"100000000", 0, 0, 0},
      {"6543210", 6543210, 6543210, 0}, {"17", 17, 0, 17},  {"8", 8, 0, 8},
      {"9", 9, 0, 9},               {"6", 6, 6, 6},         {"66666666", 66666666, 0, 0},
  };
  for (const auto& c : cases) {
    for (int d = 0; d < DIFFICULTY_COUNT; ++d) {
      WriteFileBytes("Option/score" + std::to_string(d) + ".dat", c.text);
      WriteFileBytes("Option/rank" + std::to_string(d) + ".dat", c.text);
      WriteFileBytes("Option/start" + std::to_string(d) + ".dat", c.text);
      hiScores[d] = rankRecords[d] = startStageRecords[d] = 3;
    }
    ReadHiScores();
    ReadRankRecords();
    ReadStartStages();
    for (int d = 0; d < DIFFICULTY_COUNT; ++d) {
      EXPECT_EQ(hiScores[d], c.hiScore) << c.text;
      EXPECT_EQ(rankRecords[d], c.rank) << c.text;
      EXPECT_EQ(startStageRecords[d], c.start) << c.text;
    }
  }
}

TEST_F(OptionFilesTest, ScreenshotCounterIsRangeChecked) {
  const struct {
    const char* text;
    int32_t expected;
  } cases[] = {{"42", 42}, {"-3", -3}, {"2147483647", 2147483647}, {"2147483648", DEFAULT_SCREENSHOT_COUNTER},
               {"x", DEFAULT_SCREENSHOT_COUNTER}};
  for (const auto& c : cases) {
    WriteFileBytes("Option/savess.dat", c.text);
    screenshotCounter = 5;
    ReadScreenshotCounter();
    EXPECT_EQ(screenshotCounter, c.expected) << c.text;
  }
}

// Whatever the game itself holds and writes at shutdown comes back unchanged
// at the next start: the settings as the program starts them (the arrow keys
// among them), a start-stage record of 9, a screenshot counter past 9999 and
// one of -1 (screenshots off).
TEST_F(OptionFilesTest, EveryValueTheGameWritesIsReadBack) {
  struct Case {
    const char* what;
    int* value;
    int written;
  };
  const Case keys[] = {
      {"left arrow", &keyLeft, KEY_LEFT},   {"right arrow", &keyRight, KEY_RIGHT}, {"up arrow", &keyUp, KEY_UP},
      {"down arrow", &keyDown, KEY_DOWN},   {"shot Z", &keyShot, KEY_Z},           {"flit X", &keyFlit, KEY_X},
      {"screenshot C", &keyScreenshot, KEY_C}, {"reset BACK", &keyReset, KEY_BACK}, {"pause P", &keyPause, KEY_P},
      {"pad shot", &buttonShot, 11},        {"pad screenshot", &buttonScreenshot, 7},
  };
  for (const Case& c : keys) *c.value = c.written;
  WriteOptions();
  for (const Case& c : keys) *c.value = -5;
  ReadOptions();
  for (const Case& c : keys) EXPECT_EQ(*c.value, c.written) << c.what;

  const int16_t starts[DIFFICULTY_COUNT] = {9, 8, 0, 1, 7};
  const int32_t counters[] = {1, 9999, 10000, 123456, -1};
  for (int32_t counter : counters) {
    std::copy(std::begin(starts), std::end(starts), startStageRecords);
    screenshotCounter = counter;
    WriteScreenshotCounter();
    WriteStartStages();
    screenshotCounter = 0;
    ReadScreenshotCounter();
    ReadStartStages();
    EXPECT_EQ(screenshotCounter, counter);
    for (int d = 0; d < DIFFICULTY_COUNT; ++d) EXPECT_EQ(startStageRecords[d], starts[d]) << "difficulty " << d;
  }
}

TEST_F(OptionFilesTest, OptionsRoundTripAndLanguageIsWrittenAsOne) {
  soundVolume = 7;
  musicVolume = 100;
  resolutionMode = 2;
  windowed = 1;
  japanese = 7;
  const int keys[KEY_SETTING_COUNT] = {30, 32, 17, 31, 28, 57, 25, 19, 157};
  for (int i = 0; i < KEY_SETTING_COUNT; ++i) *keySettings[i] = keys[i];
  const int pads[PAD_SETTING_COUNT] = {11, 5, 10, 4};
  for (int i = 0; i < PAD_SETTING_COUNT; ++i) *padSettings[i] = pads[i];
  WriteOptions();
  EXPECT_EQ(ReadFileBytes("Option/jap.dat"), "1\n");
  EXPECT_EQ(ReadFileBytes("Option/screen.dat"), "21\n");

  soundVolume = musicVolume = 0;
  japanese = 0;
  for (int i = 0; i < KEY_SETTING_COUNT; ++i) *keySettings[i] = 0;
  ReadOptions();
  EXPECT_EQ(soundVolume, 7);
  EXPECT_EQ(musicVolume, 100);
  EXPECT_EQ(resolutionMode, 2);
  EXPECT_EQ(windowed, 1);
  EXPECT_EQ(japanese, 1);
  for (int i = 0; i < KEY_SETTING_COUNT; ++i) EXPECT_EQ(*keySettings[i], keys[i]) << i;
  for (int i = 0; i < PAD_SETTING_COUNT; ++i) EXPECT_EQ(*padSettings[i], pads[i]) << i;
}

TEST_F(OptionFilesTest, StartStagesKeepTheFileValueAndClampMemory) {
  const int16_t before[DIFFICULTY_COUNT] = {0, 1, 7, 8, 9};
  const int16_t after[DIFFICULTY_COUNT] = {1, 1, 7, 7, 7};
  std::copy(std::begin(before), std::end(before), startStageRecords);
  WriteStartStages();
  for (int d = 0; d < DIFFICULTY_COUNT; ++d) {
    EXPECT_EQ(ReadFileBytes("Option/start" + std::to_string(d) + ".dat"),
              std::to_string(before[d]) + "\n");
    EXPECT_EQ(startStageRecords[d], after[d]);
  }
}

TEST_F(OptionFilesTest, HiScoreAndRankWriteOnlyTheirDifficulty) {
  difficulty = 3;
  score = 123456;
  rankRecords[3] = 5432;
  WriteHiScore();
  WriteRankRecord();
  EXPECT_EQ(hiScores[3], 123456);
  EXPECT_EQ(ReadFileBytes("Option/score3.dat"), "123456\n");
  EXPECT_EQ(ReadFileBytes("Option/rank3.dat"), "5432\n");
  EXPECT_FALSE(fs::exists("Option/score2.dat"));
  EXPECT_FALSE(fs::exists("Option/rank4.dat"));
}

TEST_F(OptionFilesTest, AFailedWriteKeepsTheOldFile) {
  WriteFileBytes("Option/volumese.dat", "64\n");
  // The temporary file cannot be made: the old value must survive.
  fs::create_directory("Option/volumese.dat.tmp");
  soundVolume = 10;
  WriteOptions();
  EXPECT_EQ(ReadFileBytes("Option/volumese.dat"), "64\n");
  // A write that works replaces the file and leaves no temporary behind.
  EXPECT_TRUE(WriteOptionFile("Option/volumemusic.dat", 20));
  EXPECT_EQ(ReadFileBytes("Option/volumemusic.dat"), "20\n");
  EXPECT_FALSE(fs::exists("Option/volumemusic.dat.tmp"));
}

TEST_F(OptionFilesTest, MissingOptionFolderWritesNothing) {
  fs::remove_all("Option");
  EXPECT_FALSE(WriteOptionFile("Option/volumese.dat", 5));
  WriteOptions();
  EXPECT_FALSE(fs::exists("Option"));
}

}  // namespace
