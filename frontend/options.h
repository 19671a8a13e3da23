// Settings and records kept in Option/*.dat, one decimal integer a file.
// The values themselves live in the core's globals (game_state.h, input.h,
// sound.h, present.h); this is how they reach the files and come back.
// The read and write routines of the game flow are declared in core/services.h.
#pragma once

#include <cstdint>
#include <string>

constexpr int KEY_SETTING_COUNT = 9;  // LEFT RIGHT UP DOWN SHOT FLIT SCREEN SHOT RESET PAUSE
constexpr int PAD_SETTING_COUNT = 4;  // SHOT FLIT SCREEN SHOT PAUSE
constexpr int RESOLUTION_MODE_COUNT = 4;  // 0 640x480, 1 1024x768, 2 1280x800, anything else 1280x720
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

// Reads the leading decimal integer of a file (optional sign; anything after
// it is ignored) into value. false, with value untouched, when the file is
// missing, is no plain file, cannot be read or holds no number, or when the
// number does not fit min..max: the width of the value it is read into, not a
// range of settings. A number too long for any width is refused, never wrapped.
bool ReadOptionFile(const std::string& path, long long min, long long max, long long& value);
// Writes "value\n" to a temporary file beside path and renames it over path, so
// a failed write never loses the old file. false when nothing could be written.
bool WriteOptionFile(const std::string& path, long long value);

// Option/screen.dat: resolution mode x 10 + 1 when windowed.
int EncodeScreenOption(int resolution, bool isWindowed);
// Any value unpacks: the mode is the value / 10, windowed when a remainder is left
// (45 is mode 4, which shows as 1280 x 720, in a window).
void DecodeScreenOption(long long value, int16_t& resolution, uint8_t& isWindowed);

// The window size a resolution mode gives, 0..3: any mode but 0, 1 and 2 is 3 (1280 x 720).
int ResolutionShown(int mode);

// Writes "Option/screen.dat".
void WriteScreenOption();
