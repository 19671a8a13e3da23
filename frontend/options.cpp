#include "frontend/options.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>

#include "core/game_math.h"
#include "core/game_state.h"
#include "core/input.h"
#include "core/present.h"
#include "core/services.h"
#include "core/sound.h"
#include "frontend/config.h"
#include "frontend/file_contents.h"

int* const keySettings[KEY_SETTING_COUNT] = {&keyLeft, &keyRight, &keyUp, &keyDown, &keyShot,
                                             &keyFlit, &keyScreenshot, &keyReset, &keyPause};
int* const padSettings[PAD_SETTING_COUNT] = {&buttonShot, &buttonFlit, &buttonScreenshot,
                                             &buttonPause};

const int DEFAULT_KEYS[KEY_SETTING_COUNT] = {30, 32, 17, 31, 44, 45, 25, 19, 29};
const int DEFAULT_PAD_BUTTONS[PAD_SETTING_COUNT] = {4, 5, 10, 8};
const int STARTUP_PAD_BUTTONS[PAD_SETTING_COUNT] = {4, 5, 7, 8};

namespace {

constexpr long long SCREEN_OPTION_MAX = RESOLUTION_MODE_COUNT * 10 - 1;
constexpr long long RANK_RECORD_MAX = 6666666;
// Larger than any value a file may hold; longer numbers are refused, not wrapped.
constexpr long long PARSE_LIMIT = 1000000000000LL;

std::string NumberedPath(const char* stem, int index) {
  return "Option/" + std::string(stem) + std::to_string(index) + ".dat";
}

// Reads a file into a value of any integer width: the default when the file
// holds something unusable, unchanged when it is missing or blank.
// valid, when given, checks what the range alone cannot (key codes, rank digits).
template <typename T>
void ReadSetting(const std::string& path, long long min, long long max, long long fallback,
                 T& target, bool (*valid)(long long) = nullptr) {
  long long value = 0;
  OptionRead result = ReadOptionFile(path, min, max, value);
  if (result == OptionRead::Ok && valid != nullptr && !valid(value)) result = OptionRead::Bad;
  switch (result) {
    case OptionRead::Missing: break;
    case OptionRead::Bad: target = static_cast<T>(fallback); break;
    case OptionRead::Ok: target = static_cast<T>(value); break;
  }
}

}  // namespace

OptionRead ReadOptionFile(const std::string& path, long long min, long long max,
                          long long& value) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return OptionRead::Missing;
  int c = in.get();
  while (c != EOF && std::isspace(c)) c = in.get();
  if (c == EOF) return OptionRead::Missing;
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = in.get();
  }
  if (c == EOF || !std::isdigit(c)) return OptionRead::Bad;
  long long number = 0;
  while (c != EOF && std::isdigit(c)) {
    number = number * 10 + (c - '0');
    if (number > PARSE_LIMIT) return OptionRead::Bad;
    c = in.get();
  }
  if (negative) number = -number;
  if (number < min || number > max) return OptionRead::Bad;
  value = number;
  return OptionRead::Ok;
}

bool WriteOptionFile(const std::string& path, long long value) {
  return ReplaceFileContents(path, std::to_string(value) + "\n");
}

int EncodeScreenOption(int resolution, bool isWindowed) {
  return resolution * 10 + (isWindowed ? 1 : 0);
}

bool DecodeScreenOption(long long value, int16_t& resolution, uint8_t& isWindowed) {
  if (value < 0 || value > SCREEN_OPTION_MAX) return false;
  resolution = static_cast<int16_t>(value / 10);
  isWindowed = value % 10 != 0 ? 1 : 0;
  return true;
}

bool IsValidRankRecord(long long value) {
  if (value < 0 || value > RANK_RECORD_MAX) return false;
  for (; value > 0; value /= 10) {
    if (value % 10 > 6) return false;
  }
  return true;
}

bool IsAssignableKey(long long code) {
  return std::find(std::begin(KEY_POLL_LIST), std::end(KEY_POLL_LIST), code) !=
         std::end(KEY_POLL_LIST);
}

bool IsStoredKey(long long code) {
  // The direction keys start on the arrows, which the game writes back as
  // they are although the KEY CONFIG page never assigns them.
  const long long arrows[] = {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN};
  return IsAssignableKey(code) || std::find(std::begin(arrows), std::end(arrows), code) != std::end(arrows);
}

void ReadOptions() {
  buttonDown = 0;
  buttonLeft = 1;
  buttonRight = 2;
  buttonUp = 3;
  for (int i = 0; i < PAD_SETTING_COUNT; ++i) *padSettings[i] = STARTUP_PAD_BUTTONS[i];
  resolutionMode = DEFAULT_RESOLUTION_MODE;
  windowed = 0;

  ReadSetting("Option/volumese.dat", 0, VOLUME_MAX, DEFAULT_VOLUME, soundVolume);
  ReadSetting("Option/volumemusic.dat", 0, VOLUME_MAX, DEFAULT_VOLUME, musicVolume);
  // A bad screen value keeps the defaults just set, as a missing file does.
  long long screen = 0;
  if (ReadOptionFile("Option/screen.dat", 0, SCREEN_OPTION_MAX, screen) == OptionRead::Ok) {
    DecodeScreenOption(screen, resolutionMode, windowed);
  }
  ReadSetting("Option/jap.dat", 0, 1, DEFAULT_JAPANESE, japanese);

  for (int i = 0; i < KEY_SETTING_COUNT; ++i) {
    ReadSetting(NumberedPath("confKey", i), 0, KEY_COUNT - 1, DEFAULT_KEYS[i], *keySettings[i],
                IsStoredKey);
  }
  for (int i = 0; i < PAD_SETTING_COUNT; ++i) {
    ReadSetting(NumberedPath("confPad", i), FIRST_ASSIGNABLE_PAD_BUTTON,
                LAST_ASSIGNABLE_PAD_BUTTON, STARTUP_PAD_BUTTONS[i], *padSettings[i]);
  }
}

void WriteScreenOption() {
  WriteOptionFile("Option/screen.dat", EncodeScreenOption(resolutionMode, windowed != 0));
}

void WriteOptions() {
  WriteOptionFile("Option/volumese.dat", soundVolume);
  WriteOptionFile("Option/volumemusic.dat", musicVolume);
  WriteOptionFile("Option/jap.dat", japanese != 0 ? 1 : 0);
  WriteScreenOption();
  for (int i = 0; i < KEY_SETTING_COUNT; ++i) {
    WriteOptionFile(NumberedPath("confKey", i), *keySettings[i]);
  }
  for (int i = 0; i < PAD_SETTING_COUNT; ++i) {
    WriteOptionFile(NumberedPath("confPad", i), *padSettings[i]);
  }
}

void ReadHiScores() {
  for (int d = 0; d < DIFFICULTY_COUNT; ++d) {
    ReadSetting(NumberedPath("score", d), 0, SCORE_CAP, 0, hiScores[d]);
  }
}

void WriteHiScore() {
  if (difficulty < 0 || difficulty >= DIFFICULTY_COUNT) return;
  hiScores[difficulty] = score;
  WriteOptionFile(NumberedPath("score", difficulty), hiScores[difficulty]);
}

void ReadRankRecords() {
  for (int d = 0; d < DIFFICULTY_COUNT; ++d) {
    ReadSetting(NumberedPath("rank", d), 0, RANK_RECORD_MAX, 0, rankRecords[d], IsValidRankRecord);
  }
}

void WriteRankRecord() {
  if (difficulty < 0 || difficulty >= DIFFICULTY_COUNT) return;
  WriteOptionFile(NumberedPath("rank", difficulty), rankRecords[difficulty]);
}

void ReadStartStages() {
  for (int d = 0; d < DIFFICULTY_COUNT; ++d) {
    // Any 16-bit value comes back as written; the practice page keeps to the playing stages.
    ReadSetting(NumberedPath("start", d), INT16_MIN, INT16_MAX, 0, startStageRecords[d]);
  }
}

void WriteStartStages() {
  for (int d = 0; d < DIFFICULTY_COUNT; ++d) {
    WriteOptionFile(NumberedPath("start", d), startStageRecords[d]);
    // The file keeps the stage reached; the practice page offers playing stages only.
    startStageRecords[d] = static_cast<int16_t>(
        std::clamp<int>(startStageRecords[d], 1, PLAYING_STAGE_COUNT));
  }
}

void ReadScreenshotCounter() {
  // Past 9999 the names grow a digit; a negative counter switches screenshots off.
  ReadSetting("Option/savess.dat", INT32_MIN, INT32_MAX, DEFAULT_SCREENSHOT_COUNTER, screenshotCounter);
}

void WriteScreenshotCounter() { WriteOptionFile("Option/savess.dat", screenshotCounter); }
