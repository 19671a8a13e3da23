#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/graphics.h"
#include "core/input.h"
#include "core/present.h"
#include "core/services.h"
#include "core/sound.h"
#include "frontend/config.h"
#include "frontend/menu_cursor.h"
#include "frontend/options.h"
#include "frontend/title.h"
#include "platform/platform.h"
#include "support/blocked_writes.h"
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

// What the game holds before anything is read, caught before main: the
// factory keys (no key at all would leave the game unplayable), both volumes
// 0, 1024 x 768 full screen, English texts.
struct StartValues {
  int keys[KEY_SETTING_COUNT];
  int16_t soundVolume, musicVolume, resolutionMode;
  uint8_t windowed, japanese;
};
StartValues CaptureStartValues() {
  StartValues v{};
  for (int i = 0; i < KEY_SETTING_COUNT; ++i) v.keys[i] = *keySettings[i];
  v.soundVolume = soundVolume;
  v.musicVolume = musicVolume;
  v.resolutionMode = resolutionMode;
  v.windowed = windowed;
  v.japanese = japanese;
  return v;
}
const StartValues START_VALUES = CaptureStartValues();

TEST(OptionStartValues, AreTheFactoryKeysWithBothVolumesOff) {
  for (int i = 0; i < KEY_SETTING_COUNT; ++i) EXPECT_EQ(START_VALUES.keys[i], DEFAULT_KEYS[i]) << "key " << i;
  EXPECT_EQ(START_VALUES.soundVolume, 0);
  EXPECT_EQ(START_VALUES.musicVolume, 0);
  EXPECT_EQ(START_VALUES.resolutionMode, 1);
  EXPECT_EQ(START_VALUES.windowed, 0);
  EXPECT_EQ(START_VALUES.japanese, 0);
}

TEST(ScreenOption, EveryValueUnpacksIntoModeAndWindowFlag) {
  const struct {
    long long value;
    int16_t resolution;
    uint8_t windowed;
    int shown;  // the window size it gives: 0..3
  } cases[] = {
      {21, 2, 1, 2}, {10, 1, 0, 1}, {5, 0, 1, 0},      {30, 3, 0, 3},     {0, 0, 0, 0},
      {39, 3, 1, 3}, {45, 4, 1, 3}, {40, 4, 0, 3},     {-5, 0, 1, 0},     {-15, -1, 1, 3},
      {-10, -1, 0, 3}, {1000, 100, 0, 3}, {32767, 3276, 1, 3}, {-32768, -3276, 1, 3},
  };
  for (const auto& c : cases) {
    int16_t resolution = -7;
    uint8_t isWindowed = 7;
    DecodeScreenOption(c.value, resolution, isWindowed);
    EXPECT_EQ(resolution, c.resolution) << c.value;
    EXPECT_EQ(isWindowed, c.windowed) << c.value;
    EXPECT_EQ(ResolutionShown(resolution), c.shown) << c.value;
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
  // japanese starts at 0 each time and stays so when its file holds no
  // 16-bit number; any other number but 0 selects Japanese. An unreadable
  // screen file keeps the defaults ReadOptions sets (1, full screen).
  const Case cases[] = {
      {"21\n", "0\n", 2, 1, 0},    {"10", "1", 1, 0, 1},       {"5 trailing", "7\n", 0, 1, 1},
      {"30\r\n", "-1", 3, 0, 1},   {"45", "x", 4, 1, 0},       {"-5", "1junk", 0, 1, 1},
      {"abc", "", 1, 0, 0},        {"99999999999999999999", "  \n", 1, 0, 0},
      {"32768", "32768", 1, 0, 0}, {"-32768", "-32768", -3276, 1, 1},
      {"+", "256", 1, 0, 1},
      // 2^64 + 21 and 2^64 + 1: too long for any width, even where a wrap would land on 21 and 1.
      {"18446744073709551637", "18446744073709551617", 1, 0, 0},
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

// Every volume, key and pad file holds the same text. A number that fits the
// value's width (16 bits for the volumes, 32 for keys and pad buttons) is
// taken as it stands, out of the menus' range or not, unless it is a key code
// that would index past the key counters (0..255); a pad button is taken
// whatever it is, inside the button counters (0..15) or not. Anything else
// (KEEP) leaves the value as it was.
TEST_F(OptionFilesTest, VolumesKeysAndPadButtonsTakeWhatTheFilesHold) {
  constexpr int KEEP = -99;
  const struct {
    const char* text;
    int volume;
    int key;
    int pad;
  } corpus[] = {
      {"abc", KEEP, KEEP, KEEP},   {"", KEEP, KEEP, KEEP},      {"+", KEEP, KEEP, KEEP},
      {"- 5", KEEP, KEEP, KEEP},   {"99999999999999999999999", KEEP, KEEP, KEEP},
      {"150", 150, 150, 150},      {"101", 101, 101, 101},      {"-1", -1, KEEP, -1},
      {"255", 255, 255, 255},      {"256", 256, KEEP, 256},     {"15", 15, 15, 15},
      {"16", 16, 16, 16},          {"20", 20, 20, 20},          {"1", 1, 1, 1},
      {"59", 59, 59, 59},          {"0x10", 0, 0, 0},           {"3", 3, 3, 3},
      {"12abc", 12, 12, 12},       {"-16", -16, KEEP, -16},
      {"32767", 32767, KEEP, 32767}, {"32768", KEEP, KEEP, 32768},
      {"2147483647", KEEP, KEEP, 2147483647}, {"-2147483648", KEEP, KEEP, INT32_MIN},
      {"2147483648", KEEP, KEEP, KEEP}, {"-2147483649", KEEP, KEEP, KEEP},
      // 2^64 + 17 and 2^64 + 5 are refused, not wrapped onto 17 and 5; leading
      // zeros are no digits too many.
      {"18446744073709551633", KEEP, KEEP, KEEP}, {"18446744073709551621", KEEP, KEEP, KEEP},
      {"-18446744073709551633", KEEP, KEEP, KEEP}, {"0000000000000000000000015", 15, 15, 15},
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
    for (int i = 0; i < KEY_SETTING_COUNT; ++i) *keySettings[i] = DEFAULT_KEYS[i];
    ReadOptions();
    EXPECT_EQ(soundVolume, c.volume == KEEP ? 77 : c.volume) << c.text;
    EXPECT_EQ(musicVolume, c.volume == KEEP ? 77 : c.volume) << c.text;
    for (int i = 0; i < KEY_SETTING_COUNT; ++i) {
      EXPECT_EQ(*keySettings[i], c.key == KEEP ? DEFAULT_KEYS[i] : c.key) << c.text << " key " << i;
    }
    for (int i = 0; i < PAD_SETTING_COUNT; ++i) {
      EXPECT_EQ(*padSettings[i], c.pad == KEEP ? STARTUP_PAD_BUTTONS[i] : c.pad) << c.text << " pad " << i;
    }
  }
}

// The game's own run folder, set up headless with its fonts, so that what the
// pages draw can be told apart.
class OptionReadersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    const std::string dir = TryMakeRunFolderCopy("option_readers", why);
    if (dir.empty()) GTEST_SKIP() << why;
    cwd_ = std::make_unique<ScopedWorkingDirectory>(dir);
    UseHeadlessPlatform(0);
    ASSERT_EQ(InitLibrary(), 0) << GetPlatformError();
    started_ = true;
    LoadGlobalGraphics();
  }
  void TearDown() override {
    SetImageDrawHook(nullptr);
    stageNumber = 0;
    gameMode = GAME_MODE_NORMAL;
    ResetPadConfig();
    if (!started_) return;
    FreeGlobalGraphics();
    ShutdownLibrary();
  }
  std::unique_ptr<ScopedWorkingDirectory> cwd_;
  bool started_ = false;
};

std::vector<int> drawnHandles;
void RecordHandle(const ImageDrawReport& report) { drawnHandles.push_back(report.handle); }

// The digits the PAD CONFIG page shows for its button rows, as characters.
std::string PadPageDigits() {
  TitleMenu menu{};
  menu.page = TITLE_PAGE_PAD_CONFIG;
  menu.cursor = 5;  // RETURN: no button row blinks
  fastForwardPhase = 0;
  drawnHandles.clear();
  SetImageDrawHook(RecordHandle);
  DrawPadConfigPage(menu);
  SetImageDrawHook(nullptr);
  std::string digits;
  for (int handle : drawnHandles) {
    for (char d = '0'; d <= '9'; ++d) {
      if (handle == fontGraphs[static_cast<int>(d)] || handle == fontHighlightGraphs[static_cast<int>(d)]) digits += d;
    }
  }
  return digits;
}

// Every pad file holds the same button. It is taken as read and written back
// as it stands; one outside the 16 button counters is a button no pad has:
// a pad with every button and direction held neither holds it, nor confirms
// a menu, nor sets its bit in a recorded frame, while the action's key still
// confirms. A played-back frame holds the actions its bits hold, whatever
// their buttons. The PAD CONFIG page shows the button's number less 3, its
// last digit, and nothing for a number below 3.
TEST_F(OptionReadersTest, APadButtonIsTakenAsReadAndOneOutsideTheCountersNoPadHolds) {
  const struct {
    const char* text;
    int button;
    const char* shown;  // the digit of each of the four rows
  } cases[] = {
      {"4", 4, "1111"},          {"11", 11, "8888"},        {"15", 15, "2222"},
      {"0", 0, ""},              {"16", 16, "3333"},        {"20", 20, "7777"},
      {"255", 255, "2222"},      {"-1", -1, ""},            {"-2147483648", INT32_MIN, ""},
      {"2147483647", INT32_MAX, "4444"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    for (int i = 0; i < PAD_SETTING_COUNT; ++i) {
      WriteFileBytes("Option/confPad" + std::to_string(i) + ".dat", std::string(c.text) + "\n");
    }
    ReadOptions();
    for (int i = 0; i < PAD_SETTING_COUNT; ++i) EXPECT_EQ(*padSettings[i], c.button) << "pad " << i;
    const bool counts = c.button >= 0 && c.button < LOGICAL_BUTTON_COUNT;

    for (int& hold : buttonHold) hold = 0;
    ClearHeadlessKeyStates();
    SetHeadlessPadState(0xFFFF, POV_CENTRED);
    gameMode = GAME_MODE_NORMAL;
    stageNumber = 0;
    PollInput(false, true);
    EXPECT_EQ(GetButtonHold(buttonShot), counts ? 1 : 0);
    EXPECT_EQ(IsMenuConfirm(), counts);
    EXPECT_EQ(IsRawButtonHeld(true), counts ? 1 : 0);
    EXPECT_EQ(IsRawButtonHeld(false), counts ? 1 : 0);
    SetHeadlessPadState(0, POV_CENTRED);
    PollInput(false, true);
    SetHeadlessKeyState(keyShot, true);
    PollInput(false, true);
    EXPECT_TRUE(IsMenuConfirm()) << "the shot key";
    ClearHeadlessKeyStates();
    SetHeadlessPadState(0xFFFF, POV_CENTRED);

    stageNumber = 1;
    ResetReplayBuffer();
    PollInput(true, true);
    ASSERT_EQ(replayBuffer.size(), 2u);
    EXPECT_EQ((replayBuffer[1] & REPLAY_SHOT) != 0, counts);
    EXPECT_EQ((replayBuffer[1] & REPLAY_FLIT) != 0, counts);

    SetHeadlessPadState(0, POV_CENTRED);
    gameMode = GAME_MODE_REPLAY;
    replayBuffer = {0, REPLAY_SHOT | REPLAY_FLIT};
    replayCursor = 1;
    PollInput(true, true);
    EXPECT_GT(GetButtonHold(buttonShot), 0);
    EXPECT_GT(GetButtonHold(buttonFlit), 0);
    gameMode = GAME_MODE_NORMAL;
    stageNumber = 0;

    EXPECT_EQ(PadPageDigits(), c.shown);

    for (int i = 0; i < PAD_SETTING_COUNT; ++i) *padSettings[i] = STARTUP_PAD_BUTTONS[i];
    ReadOptions();
    WriteOptions();
    for (int i = 0; i < PAD_SETTING_COUNT; ++i) {
      EXPECT_EQ(ReadFileBytes("Option/confPad" + std::to_string(i) + ".dat"), std::string(c.text) + "\n");
    }
  }
}

// Each row of the PAD CONFIG page shows its own action's button (less 3),
// in row order: SHOT, FLIT, SCREEN SHOT, PAUSE.
TEST_F(OptionReadersTest, PadConfigRowsShowTheirOwnButtons) {
  const struct {
    int buttons[PAD_SETTING_COUNT];
    const char* shown;
  } cases[] = {
      {{4, 5, 10, 8}, "1275"},   // the DEFAULT command's
      {{11, 7, 4, 6}, "8413"},
      {{20, -16, 9, 2}, "76"},   // 17 shows its last digit; below 3 nothing
  };
  for (const auto& c : cases) {
    for (int i = 0; i < PAD_SETTING_COUNT; ++i) *padSettings[i] = c.buttons[i];
    EXPECT_EQ(PadPageDigits(), c.shown) << c.shown;
  }
}

// Records are taken as they stand in their width (32 bits; 16 for the start
// stages), rank records too, even with a digit that has no medal picture
// (7..9), when negative or with digits above the seven stages.
TEST_F(OptionFilesTest, RecordsAreTakenAsTheyStandInTheirWidth) {
  constexpr int KEEP = 3;  // what every record holds before the read
  const struct {
    const char* text;
    int record;  // hi-score and rank record, both 32-bit
    int16_t start;
  } cases[] = {
      {"5000", 5000, 5000},
      {"-1", -1, -1},
      {"100000000", 100000000, KEEP},
      {"6543210", 6543210, KEEP},
      {"17", 17, 17},
      {"8", 8, 8},
      {"9", 9, 9},
      {"6", 6, 6},
      {"76666666", 76666666, KEEP},  // the eighth digit is no stage's
      {"7000000", 7000000, KEEP},
      {"-32768", -32768, -32768},
      {"2147483647", 2147483647, KEEP},
      {"2147483648", KEEP, KEEP},
      {"x", KEEP, KEEP},
      {"18446744073709551622", KEEP, KEEP},  // 2^64 + 6, which no wrap may make 6
  };
  for (const auto& c : cases) {
    for (int d = 0; d < DIFFICULTY_COUNT; ++d) {
      WriteFileBytes("Option/score" + std::to_string(d) + ".dat", c.text);
      WriteFileBytes("Option/rank" + std::to_string(d) + ".dat", c.text);
      WriteFileBytes("Option/start" + std::to_string(d) + ".dat", c.text);
      hiScores[d] = rankRecords[d] = startStageRecords[d] = KEEP;
    }
    ReadHiScores();
    ReadRankRecords();
    ReadStartStages();
    for (int d = 0; d < DIFFICULTY_COUNT; ++d) {
      EXPECT_EQ(hiScores[d], c.record) << c.text;
      EXPECT_EQ(rankRecords[d], c.record) << c.text;
      EXPECT_EQ(startStageRecords[d], c.start) << c.text;
    }
  }
}

TEST_F(OptionFilesTest, ScreenshotCounterKeepsItsValueUnlessThe32BitsHoldIt) {
  const struct {
    const char* text;
    int32_t expected;
  } cases[] = {{"42", 42}, {"-3", -3}, {"2147483647", 2147483647}, {"2147483648", 5}, {"x", 5}, {"", 5},
               {"18446744073709551658", 5}};  // 2^64 + 42
  for (const auto& c : cases) {
    WriteFileBytes("Option/savess.dat", c.text);
    screenshotCounter = 5;
    ReadScreenshotCounter();
    EXPECT_EQ(screenshotCounter, c.expected) << c.text;
  }
}

// Whatever the game itself holds and writes at shutdown comes back unchanged
// at the next start: the arrow keys, Escape, a key without a label, pad
// buttons at both ends of the counters, volumes and a screen value beyond the
// menus' range, a start-stage record of 9, a screenshot counter past 9999 and
// one of -1 (screenshots off).
TEST_F(OptionFilesTest, EveryValueTheGameWritesIsReadBack) {
  struct Case {
    const char* what;
    int* value;
    int written;
  };
  const Case keys[] = {
      {"left arrow", &keyLeft, KEY_LEFT},   {"right arrow", &keyRight, KEY_RIGHT}, {"up arrow", &keyUp, KEY_UP},
      {"down arrow", &keyDown, KEY_DOWN},   {"shot Z", &keyShot, KEY_Z},           {"flit escape", &keyFlit, KEY_ESCAPE},
      {"screenshot C", &keyScreenshot, KEY_C}, {"reset BACK", &keyReset, KEY_BACK}, {"pause 255", &keyPause, 255},
      {"pad shot", &buttonShot, 15},        {"pad screenshot", &buttonScreenshot, 0},
  };
  for (const Case& c : keys) *c.value = c.written;
  soundVolume = 150;
  musicVolume = -4;
  resolutionMode = 4;
  windowed = 1;
  WriteOptions();
  for (const Case& c : keys) *c.value = -5;
  soundVolume = musicVolume = 0;
  ReadOptions();
  for (const Case& c : keys) EXPECT_EQ(*c.value, c.written) << c.what;
  EXPECT_EQ(soundVolume, 150);
  EXPECT_EQ(musicVolume, -4);
  EXPECT_EQ(resolutionMode, 4);
  EXPECT_EQ(windowed, 1);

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
  {
    BlockedTemporaryFiles blocked;
    soundVolume = 10;
    WriteOptions();
  }
  EXPECT_EQ(ReadFileBytes("Option/volumese.dat"), "64\n");
  // A write that works replaces the file and leaves no temporary behind.
  EXPECT_TRUE(WriteOptionFile("Option/volumemusic.dat", 20));
  EXPECT_EQ(ReadFileBytes("Option/volumemusic.dat"), "20\n");
  EXPECT_FALSE(HasTemporaryFiles("Option/volumemusic.dat"));
}

// A pipe or a folder in place of a file is no value, even a pipe that has one
// to give (it is held open here, so a read would take its 42 or wait).
TEST_F(OptionFilesTest, APipeOrAFolderInPlaceOfAFileIsNoValue) {
  ASSERT_EQ(mkfifo("Option/volumese.dat", 0600), 0);
  const int pipe = open("Option/volumese.dat", O_RDWR | O_NONBLOCK);
  ASSERT_GE(pipe, 0);
  ASSERT_EQ(write(pipe, "42\n", 3), 3);
  fs::create_directory("Option/savess.dat");
  soundVolume = 11;
  screenshotCounter = 12;
  ReadOptions();
  ReadScreenshotCounter();
  close(pipe);
  EXPECT_EQ(soundVolume, 11);
  EXPECT_EQ(screenshotCounter, 12);
}

TEST_F(OptionFilesTest, MissingOptionFolderWritesNothing) {
  fs::remove_all("Option");
  EXPECT_FALSE(WriteOptionFile("Option/volumese.dat", 5));
  WriteOptions();
  EXPECT_FALSE(fs::exists("Option"));
}

}  // namespace
