// Settings and records kept in Option/*.dat, one decimal integer a file.
// The values themselves live in the core's globals (game_state.h, input.h,
// sound.h, present.h); this is how they reach the files and come back.
// The read and write routines of the game flow are declared in core/services.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

constexpr int KEY_SETTING_COUNT = 9;  // LEFT RIGHT UP DOWN SHOT FLIT SCREEN SHOT RESET PAUSE
constexpr int PAD_SETTING_COUNT = 4;  // SHOT FLIT SCREEN SHOT PAUSE
constexpr int RESOLUTION_MODE_COUNT = 4;
constexpr int VOLUME_MAX = 100;
constexpr int FIRST_ASSIGNABLE_PAD_BUTTON = 4;  // logical buttons 4..11 are pad buttons 1..8
constexpr int LAST_ASSIGNABLE_PAD_BUTTON = 11;

// The configurable keys and pad buttons in row order of the configuration pages.
extern int* const keySettings[KEY_SETTING_COUNT];
extern int* const padSettings[PAD_SETTING_COUNT];

// Factory assignments (DEFAULT and the data reset).
extern const int DEFAULT_KEYS[KEY_SETTING_COUNT];          // A D W S Z X P R LCONTROL
extern const int DEFAULT_PAD_BUTTONS[PAD_SETTING_COUNT];   // 4 5 10 8
// What ReadOptions assumes before the pad files: the screenshot button is 7 there.
extern const int STARTUP_PAD_BUTTONS[PAD_SETTING_COUNT];   // 4 5 7 8
constexpr int DEFAULT_VOLUME = 50;
constexpr int DEFAULT_RESOLUTION_MODE = 1;                 // 1024 x 768, full screen
constexpr int DEFAULT_JAPANESE = 1;
constexpr int DEFAULT_SCREENSHOT_COUNTER = 1;

// What reading an option file gave.
enum class OptionRead {
  Missing,  // no file, or nothing but blanks in it: the value stays as it was
  Bad,      // something that is not a number in range: the value gets its default
  Ok,
};
// Reads the leading decimal integer (optional sign; anything after it is ignored)
// and checks it against min..max.
OptionRead ReadOptionFile(const std::string& path, long long min, long long max, long long& value);
// Writes "value\n" to a temporary file beside path and renames it over path, so
// a failed write never loses the old file. false when nothing could be written.
bool WriteOptionFile(const std::string& path, long long value);

// Option/screen.dat: resolution mode x 10 + 1 when windowed.
int EncodeScreenOption(int resolution, bool isWindowed);
// false for a value that holds no resolution mode 0..3.
bool DecodeScreenOption(long long value, int16_t& resolution, uint8_t& isWindowed);

// A rank record holds one digit 0..6 per playing stage, stage 1 in the units.
bool IsValidRankRecord(long long value);
// Keys the KEY CONFIG page can assign (its poll list); others are refused from the files.
bool IsAssignableKey(long long code);
// Codes read back from the key files: the assignable ones and the arrow keys.
bool IsStoredKey(long long code);

// Writes "Option/screen.dat".
void WriteScreenOption();
