#include "frontend/options.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>

#include "core/game_state.h"
#include "core/input.h"
#include "core/present.h"
#include "core/services.h"
#include "core/sound.h"
#include "frontend/file_contents.h"

int* const keySettings[KEY_SETTING_COUNT] = {&keyLeft, &keyRight, &keyUp, &keyDown, &keyShot,
                                             &keyFlit, &keyScreenshot, &keyReset, &keyPause};
int* const padSettings[PAD_SETTING_COUNT] = {&buttonShot, &buttonFlit, &buttonScreenshot,
                                             &buttonPause};

const int DEFAULT_KEYS[KEY_SETTING_COUNT] = {30, 32, 17, 31, 44, 45, 25, 19, 29};
const int DEFAULT_PAD_BUTTONS[PAD_SETTING_COUNT] = {4, 5, 10, 8};
const int STARTUP_PAD_BUTTONS[PAD_SETTING_COUNT] = {4, 5, 7, 8};

namespace {

// Larger than any width a file is read into; longer numbers are refused, not wrapped.
constexpr long long PARSE_LIMIT = 1000000000000LL;

std::string NumberedPath(const char* stem, int index) {
  return "Option/" + std::string(stem) + std::to_string(index) + ".dat";
}

// Reads a file into a value of its width. No range of settings is applied: a
// value the file holds is taken as it stands, unless usable (when given) refuses
// it because it would index past a table. Whatever is not taken leaves the
// value as it was.
template <typename T>
void ReadSetting(const std::string& path, T& target, bool (*usable)(long long) = nullptr) {
  long long value = 0;
  if (!ReadOptionFile(path, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), value)) return;
  if (usable != nullptr && !usable(value)) return;
  target = static_cast<T>(value);
}

}  // namespace

bool ReadOptionFile(const std::string& path, long long min, long long max, long long& value) {
  // Only a plain file (or a link to one) holds a value: a pipe or a device
  // in its place would make the read wait for ever.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  int c = in.get();
  while (c != EOF && std::isspace(c)) c = in.get();
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = in.get();
  }
  if (c == EOF || !std::isdigit(c)) return false;
  long long number = 0;
  while (c != EOF && std::isdigit(c)) {
    number = number * 10 + (c - '0');
    if (number > PARSE_LIMIT) return false;
    c = in.get();
  }
  if (negative) number = -number;
  if (number < min || number > max) return false;
  value = number;
  return true;
}

bool WriteOptionFile(const std::string& path, long long value) {
  return ReplaceFileContents(path, std::to_string(value) + "\n");
}

int EncodeScreenOption(int resolution, bool isWindowed) {
  return resolution * 10 + (isWindowed ? 1 : 0);
}

void DecodeScreenOption(long long value, int16_t& resolution, uint8_t& isWindowed) {
  resolution = static_cast<int16_t>(value / 10);
  isWindowed = value % 10 != 0 ? 1 : 0;
}

int ResolutionShown(int mode) {
  return mode >= 0 && mode < RESOLUTION_MODE_COUNT - 1 ? mode : RESOLUTION_MODE_COUNT - 1;
}

void ReadOptions() {
  buttonDown = 0;
  buttonLeft = 1;
  buttonRight = 2;
  buttonUp = 3;
  for (int i = 0; i < PAD_SETTING_COUNT; ++i) *padSettings[i] = STARTUP_PAD_BUTTONS[i];
  resolutionMode = DEFAULT_RESOLUTION_MODE;
  windowed = 0;

  ReadSetting("Option/volumese.dat", soundVolume);
  ReadSetting("Option/volumemusic.dat", musicVolume);
  // The screen and language files hold 16-bit values.
  long long value = 0;
  if (ReadOptionFile("Option/screen.dat", INT16_MIN, INT16_MAX, value)) {
    DecodeScreenOption(value, resolutionMode, windowed);
  }
  // Any value but 0 selects Japanese (and is written back as 1).
  if (ReadOptionFile("Option/jap.dat", INT16_MIN, INT16_MAX, value)) japanese = value != 0 ? 1 : 0;

  // A key code indexes the 256 key counters: a value past them is refused
  // and the old one stays.
  for (int i = 0; i < KEY_SETTING_COUNT; ++i) {
    ReadSetting(NumberedPath("confKey", i), *keySettings[i], IsKeyCode);
  }
  // A pad button is taken as it stands: one outside the 16 button counters
  // matches none (no pad button and no key does what it is bound to), since
  // every reader of a button tests it before it indexes a counter.
  for (int i = 0; i < PAD_SETTING_COUNT; ++i) {
    ReadSetting(NumberedPath("confPad", i), *padSettings[i]);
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
    ReadSetting(NumberedPath("score", d), hiScores[d]);
  }
}

void WriteHiScore() {
  if (difficulty < 0 || difficulty >= DIFFICULTY_COUNT) return;
  hiScores[difficulty] = score;
  WriteOptionFile(NumberedPath("score", difficulty), hiScores[difficulty]);
}

void ReadRankRecords() {
  for (int d = 0; d < DIFFICULTY_COUNT; ++d) {
    // Taken as it stands: a digit without a medal picture is drawn as nothing.
    ReadSetting(NumberedPath("rank", d), rankRecords[d]);
  }
}

void WriteRankRecord() {
  if (difficulty < 0 || difficulty >= DIFFICULTY_COUNT) return;
  WriteOptionFile(NumberedPath("rank", difficulty), rankRecords[difficulty]);
}

void ReadStartStages() {
  for (int d = 0; d < DIFFICULTY_COUNT; ++d) {
    // Any value comes back as written; the practice page keeps to the playing stages.
    ReadSetting(NumberedPath("start", d), startStageRecords[d]);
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
  ReadSetting("Option/savess.dat", screenshotCounter);
}

void WriteScreenshotCounter() { WriteOptionFile("Option/savess.dat", screenshotCounter); }
