/*
 * Checks that assigning a key or pad button swaps it with its former owner, that the menu pages
 * step their values within bounds, that the full data reset restores settings and empties its
 * folders, and that the pause menu texts load by language. The settings live in globals shared by
 * the whole test program, so the tests set what they depend on before acting and clear what could
 * disturb a later test. The file tests work on relative paths and therefore first move into a
 * scratch folder of their own.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/game_state.h"
#include "core/input.h"
#include "core/present.h"
#include "core/services.h"
#include "core/sound.h"
#include "frontend/config.h"
#include "frontend/options.h"
#include "frontend/title.h"
#include "support/file_bytes.h"
#include "support/run_folder.h"

namespace {

namespace fs = std::filesystem;

// In the factory table KEY_A, KEY_D and KEY_X belong to rows 0, 1 and 5, so assigning them
// elsewhere forces a swap. KEY_Q and KEY_RETURN_CODE belong to no row and can be assigned without
// one.
constexpr int KEY_A = 30, KEY_D = 32, KEY_X = 45, KEY_RETURN_CODE = 28, KEY_Q = 16;

// No key may serve two rows: the row that loses its key receives the old key of the row that took
// it. When row 8 takes 32 from row 1, row 1 ends with 29, row 8's former key. A row past the end,
// such as 9, must change nothing.
TEST(KeyCapture, AssignsAndSwapsAsATable) {
  const struct {
    const char* name;
    int row;
    int key;
    int expected[KEY_SETTING_COUNT];
  } cases[] = {
      // LEFT takes FLIT's key X: FLIT gets LEFT's old A.
      {"swap_with_flit", 0, KEY_X, {KEY_X, 32, 17, 31, 44, KEY_A, 25, 19, 29}},
      {"own_key_changes_nothing", 0, KEY_A, {30, 32, 17, 31, 44, 45, 25, 19, 29}},
      {"unused_key_just_assigns", 4, KEY_Q, {30, 32, 17, 31, KEY_Q, 45, 25, 19, 29}},
      {"return_is_assignable", 8, KEY_RETURN_CODE, {30, 32, 17, 31, 44, 45, 25, 19, KEY_RETURN_CODE}},
      {"pause_takes_right", 8, KEY_D, {30, 29, 17, 31, 44, 45, 25, 19, KEY_D}},
      {"row_out_of_range", 9, KEY_Q, {30, 32, 17, 31, 44, 45, 25, 19, 29}},
  };
  for (const auto& c : cases) {
    // Cases build on the factory table, so a swap from the previous case must not carry over.
    ResetKeyConfig();
    AssignKey(c.row, c.key);
    for (int i = 0; i < KEY_SETTING_COUNT; ++i) {
      EXPECT_EQ(*keySettings[i], c.expected[i]) << c.name << " row " << i;
    }
  }
}

// The swap rule is the same as for keys, on the defaults 4, 5, 10, 8. When row 3 takes 10, row 2
// gets 8 in exchange.
TEST(PadCapture, AssignsAndSwapsAsATable) {
  const struct {
    const char* name;
    int row;
    int button;
    int expected[PAD_SETTING_COUNT];
  } cases[] = {
      {"shot_takes_flit_button", 0, 5, {5, 4, 10, 8}},
      {"unused_button", 1, 11, {4, 11, 10, 8}},
      {"own_button", 3, 8, {4, 5, 10, 8}},
      {"pause_takes_screenshot_button", 3, 10, {4, 5, 8, 10}},
  };
  for (const auto& c : cases) {
    ResetPadConfig();
    AssignPadButton(c.row, c.button);
    for (int i = 0; i < PAD_SETTING_COUNT; ++i) {
      EXPECT_EQ(*padSettings[i], c.expected[i]) << c.name << " row " << i;
    }
  }
}

// The frame's pad button is the lowest one held; any of the buttons 4..11
// going down this frame gives it to the selected row.
TEST(PadCapture, AnyPressGivesTheRowTheLowestHeldPadButton) {
  constexpr int FLIT_ROW = 1;
  // A hold count of 1 means the button went down this frame; a larger count means it was already
  // held. In the first case button 6 triggers the capture, yet FLIT receives 4, the lowest bit
  // set.
  const struct {
    const char* name;
    int bits;
    int hold4, hold6, hold11;
    int expectedFlit;  // 5 when nothing is captured
  } cases[] = {
      {"lowest_held_long_other_pressed", (1 << 4) | (1 << 6), 40, 1, 0, 4},
      {"both_pressed_lowest_wins", (1 << 4) | (1 << 6), 1, 1, 0, 4},
      {"held_higher_pressed_lower", (1 << 6) | (1 << 11), 0, 30, 1, 6},
      {"pressed_by_a_key_not_the_pad", 0, 1, 0, 0, 5},
      {"held_only", 1 << 11, 0, 0, 9, 5},
      {"last_button", 1 << 11, 0, 0, 1, 11},
      {"directions_are_not_buttons", 0xF, 0, 0, 0, 5},
  };
  for (const auto& c : cases) {
    std::fill(std::begin(buttonHold), std::end(buttonHold), 0);
    buttonHold[4] = c.hold4;
    buttonHold[6] = c.hold6;
    buttonHold[11] = c.hold11;
    ResetPadConfig();
    TitleMenu menu{};
    menu.page = TITLE_PAGE_PAD_CONFIG;
    menu.cursor = FLIT_ROW;
    // With no pad bits set there is no button to give, so a count of 1 that came from the keyboard
    // leaves FLIT at 5.
    menu.padButton = PadButtonOfFrame(c.bits);
    UpdatePadConfigPage(menu);
    EXPECT_EQ(buttonFlit, c.expectedFlit) << c.name;
  }
  std::fill(std::begin(buttonHold), std::end(buttonHold), 0);
  ResetPadConfig();
}

// Capture must not offer keys such as Escape or the arrows, but each default key has to be in the
// list, or a player could not assign it again after changing it.
TEST(KeyCapture, PollListHoldsOnlyAssignableKeys) {
  auto polled = [](int key) {
    return std::find(std::begin(KEY_POLL_LIST), std::end(KEY_POLL_LIST), key) != std::end(KEY_POLL_LIST);
  };
  EXPECT_TRUE(polled(28));    // RETURN
  EXPECT_TRUE(polled(157));   // RCONTROL
  EXPECT_FALSE(polled(1));    // ESCAPE
  EXPECT_FALSE(polled(200));  // UP arrow
  EXPECT_FALSE(polled(59));   // F1
  EXPECT_FALSE(polled(56));   // LALT
  for (int key : DEFAULT_KEYS) EXPECT_TRUE(polled(key)) << key;
}

// The SOUND and DISPLAY pages step values the option files may have left
// out of their range: a volume moves by one toward its bounds and never past
// them; a resolution goes down by one, wrapping to 3 below 0, or up by one,
// wrapping to 0 above 3.
TEST(SettingPages, StepValuesFromOutOfRangeFilesAsATable) {
  // Volume and resolution share the start value but follow different rules. From 150, left gives
  // 149 for both, while right leaves the volume at 150 and wraps the resolution to 0. From -5,
  // left leaves the volume alone and wraps the resolution to 3.
  const struct {
    int16_t before;
    bool right;
    int16_t volumeAfter;
    int16_t resolutionAfter;
  } cases[] = {
      {150, false, 149, 149}, {150, true, 150, 0}, {100, true, 100, 0}, {100, false, 99, 99},
      {0, false, 0, 3},       {0, true, 1, 1},     {-5, false, -5, 3},  {-5, true, -4, -4},
      {4, true, 5, 0},        {4, false, 3, 3},    {3, true, 4, 0},     {2, true, 3, 3},
  };
  // The four directions need distinct slots, since the loop below presses one of them by its index
  // in buttonHold.
  buttonDown = 0;
  buttonLeft = 1;
  buttonRight = 2;
  buttonUp = 3;
  TitleMenu menu{};
  for (const auto& c : cases) {
    std::fill(std::begin(buttonHold), std::end(buttonHold), 0);
    // A count of 1 is a fresh press, so each page update makes exactly one step.
    buttonHold[c.right ? buttonRight : buttonLeft] = 1;
    menu.page = TITLE_PAGE_SOUND;
    menu.cursor = 0;  // SE VOLUME
    soundVolume = c.before;
    UpdateSoundPage(menu);
    EXPECT_EQ(soundVolume, c.volumeAfter) << c.before << (c.right ? " right" : " left");
    menu.cursor = 1;  // MUSIC VOLUME
    musicVolume = c.before;
    UpdateSoundPage(menu);
    EXPECT_EQ(musicVolume, c.volumeAfter) << c.before << (c.right ? " right" : " left");

    menu.page = TITLE_PAGE_DISPLAY;
    menu.cursor = 1;  // RESOLUTION
    displayMenuCursor = 0;
    resolutionMode = c.before;
    menu.resolutionAtEntry = c.before;
    menu.windowedAtEntry = windowed;
    UpdateDisplayPage(menu);
    EXPECT_EQ(resolutionMode, c.resolutionAfter) << c.before << (c.right ? " right" : " left");
  }
  std::fill(std::begin(buttonHold), std::end(buttonHold), 0);
  // A restart left pending would end every frame at once in tests that run real screens.
  screenModeRestart = 0;
  displayMenuCursor = 0;
}

// Gives each reset test its own folder tree. folder_ must stay declared before cwd_, because
// members are initialised in that order and cwd_ is built from it. The constructor body runs after
// both, so its relative paths land in the scratch folder.
class DataResetTest : public ::testing::Test {
 protected:
  DataResetTest() : folder_(MakeScratchFolder("data_reset")), cwd_(folder_) {
    // outside is not one of the folders the reset empties; it holds the targets that links point
    // to, so damage done through a link shows up there.
    for (const char* dir : {"Option/sav", "replay", "ScreenShots", "outside"}) {
      fs::create_directories(dir);
    }
  }
  // The reset asks for a screen restart; no other test runs with one pending.
  ~DataResetTest() override {
    screenModeRestart = 0;
    titleReturnToConfig = 0;
  }
  std::string folder_;
  ScopedWorkingDirectory cwd_;
};

TEST_F(DataResetTest, RestoresFactorySettingsAndClearsRecords) {
  // Every setting starts away from its factory value, so a reset that skipped one would be
  // noticed.
  resolutionMode = 3;
  windowed = 1;
  japanese = 0;
  soundVolume = 5;
  musicVolume = 6;
  screenshotCounter = 77;
  AssignKey(0, KEY_Q);
  AssignPadButton(0, 11);
  // These two describe the current game, not a record, and must come through the reset unchanged
  // even though hi-score writing uses both.
  difficulty = 2;
  score = 4321;
  for (int d = 0; d < DIFFICULTY_COUNT; ++d) {
    hiScores[d] = 1000 + d;
    rankRecords[d] = 66;
    startStageRecords[d] = 5;
  }
  screenModeRestart = 0;
  titleReturnToConfig = 0;

  ResetAllData();

  EXPECT_EQ(resolutionMode, 1);
  EXPECT_EQ(windowed, 0);
  EXPECT_EQ(japanese, 1);
  EXPECT_EQ(soundVolume, 50);
  EXPECT_EQ(musicVolume, 50);
  EXPECT_EQ(screenshotCounter, 1);
  for (int i = 0; i < KEY_SETTING_COUNT; ++i) EXPECT_EQ(*keySettings[i], DEFAULT_KEYS[i]);
  for (int i = 0; i < PAD_SETTING_COUNT; ++i) EXPECT_EQ(*padSettings[i], DEFAULT_PAD_BUTTONS[i]);
  // 10 is the DEFAULT command's button; the start-up default that ReadOptions falls back to is 7,
  // so this tells the two tables apart.
  EXPECT_EQ(buttonScreenshot, 10);
  for (int d = 0; d < DIFFICULTY_COUNT; ++d) {
    EXPECT_EQ(hiScores[d], 0);
    EXPECT_EQ(rankRecords[d], 0);
    EXPECT_EQ(startStageRecords[d], 1);  // raised after the zeros were written
    for (const char* stem : {"score", "rank", "start"}) {
      EXPECT_EQ(ReadFileBytes("Option/" + std::string(stem) + std::to_string(d) + ".dat"), "0\n");
    }
  }
  EXPECT_EQ(difficulty, 2);
  EXPECT_EQ(score, 4321);
  EXPECT_EQ(screenModeRestart, 1);
  EXPECT_EQ(titleReturnToConfig, 1);
  // The option files are left to the shutdown writes that follow.
  EXPECT_FALSE(fs::exists("Option/volumese.dat"));
}

// Every entry the game's folder search does not list as a folder goes; a
// link counts as what it leads to. A link that goes is removed itself, never
// what it leads to; folders, links to folders and what they hold stay.
TEST_F(DataResetTest, EmptiesTheThreeFoldersOfAllButTheirFolders) {
  enum Kind { PLAIN_FILE, PIPE, FOLDER, LINK_TO_FILE, LINK_TO_FOLDER, LINK_TO_PARENT, DANGLING_LINK, LINK_LOOP };
  // What an entry is decides its fate, not its name: replay/folder.rpy stays because it leads to a
  // folder, although it is named like a replay.
  const struct {
    const char* path;
    Kind kind;
    bool stays;
  } rows[] = {
      {"Option/sav/save00.dat", PLAIN_FILE, false},
      {"Option/sav/save12.dat", PLAIN_FILE, false},
      {"Option/sav/save03.dat", PIPE, false},
      {"replay/NORMAL-000005000pts.rpy", PLAIN_FILE, false},
      {"ScreenShots/SS0001.bmp", PLAIN_FILE, false},
      {"replay/sub", FOLDER, true},
      {"replay/link.rpy", LINK_TO_FILE, false},
      {"ScreenShots/linkdir", LINK_TO_FOLDER, true},
      {"replay/folder.rpy", LINK_TO_FOLDER, true},
      {"Option/sav/up", LINK_TO_PARENT, true},
      {"ScreenShots/dangling.bmp", DANGLING_LINK, false},
      {"replay/loop.rpy", LINK_LOOP, false},
  };
  WriteFileBytes("Option/keep.dat", "x");  // Option/ itself is not wiped
  WriteFileBytes("outside/precious.txt", "x");
  fs::create_directory("outside/folder");
  WriteFileBytes("outside/folder/inner.bmp", "x");
  for (const auto& row : rows) {
    switch (row.kind) {
      case PLAIN_FILE: WriteFileBytes(row.path, "x"); break;
      case PIPE: ASSERT_EQ(mkfifo(row.path, 0600), 0) << row.path; break;
      case FOLDER:
        fs::create_directory(row.path);
        WriteFileBytes(std::string(row.path) + "/inner.rpy", "x");
        break;
      // A relative target would be resolved from the link's own folder rather than the working
      // directory, hence the absolute path.
      case LINK_TO_FILE: fs::create_symlink(fs::absolute("outside/precious.txt"), row.path); break;
      case LINK_TO_FOLDER: fs::create_directory_symlink(fs::absolute("outside/folder"), row.path); break;
      // From Option/sav the target .. is Option itself, so a reset that followed this link would
      // reach keep.dat.
      case LINK_TO_PARENT: fs::create_directory_symlink("..", row.path); break;
      case DANGLING_LINK: fs::create_symlink(fs::absolute("outside/gone.bmp"), row.path); break;
      // The link names itself, so following it never arrives at a file or folder.
      case LINK_LOOP: fs::create_symlink(fs::path(row.path).filename(), row.path); break;
    }
  }

  ResetAllData();

  for (const auto& row : rows) {
    // symlink_status looks at the entry itself. A check that followed links would report the
    // dangling one as gone even if it were still there.
    EXPECT_EQ(fs::exists(fs::symlink_status(row.path)), row.stays) << row.path;
  }
  EXPECT_TRUE(fs::exists("replay/sub/inner.rpy"));
  EXPECT_TRUE(fs::exists("Option/keep.dat"));
  EXPECT_TRUE(fs::exists("outside/precious.txt"));
  EXPECT_TRUE(fs::exists("outside/folder/inner.bmp"));
}

TEST_F(DataResetTest, AFolderThatIsALinkIsNotEntered) {
  WriteFileBytes("outside/precious.txt", "x");
  // The fixture has already made replay as a real folder, and a link cannot be created over an
  // existing path.
  fs::remove_all("replay");
  fs::create_directory_symlink(fs::absolute("outside"), "replay");
  DeleteFolderFiles("replay");
  EXPECT_TRUE(fs::exists("outside/precious.txt"));
  DeleteFolderFiles("no_such_folder");  // silently nothing
}

// File number n fills item n - 1, with the line endings stripped. The second file has five lines
// to show that the fifth is ignored.
TEST(PauseTexts, ReadsFourLinesPerItemInTheChosenLanguage) {
  const std::string folder = MakeScratchFolder("pause_texts");
  ScopedWorkingDirectory cwd(folder);
  fs::create_directories("data/txt");
  WriteFileBytes("data/txt/PauseMenu1_en.txt", "one\r\ntwo\r\n\r\nfour\r\n");
  WriteFileBytes("data/txt/PauseMenu2_en.txt", "a\r\nb\r\nc\r\nd\r\ne\r\n");
  WriteFileBytes("data/txt/PauseMenu1.txt", "japanese\r\n");
  // Item 2 has no file, so only a load that clears old text can empty it.
  std::strcpy(pauseMenuText[2][0], "stale");
  japanese = 0;
  LoadPauseMenuTexts();
  EXPECT_STREQ(pauseMenuText[0][0], "one");
  EXPECT_STREQ(pauseMenuText[0][1], "two");
  EXPECT_STREQ(pauseMenuText[0][2], "");  // reading stops at the empty line
  EXPECT_STREQ(pauseMenuText[0][3], "");
  EXPECT_STREQ(pauseMenuText[1][3], "d");
  EXPECT_STREQ(pauseMenuText[2][0], "");  // a missing file leaves the item empty
  japanese = 1;
  LoadPauseMenuTexts();
  EXPECT_STREQ(pauseMenuText[0][0], "japanese");
  // The English load had filled this item; with no Japanese file for it, the second load must
  // clear it rather than keep the old language.
  EXPECT_STREQ(pauseMenuText[1][0], "");
}

}  // namespace
