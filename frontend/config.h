// The configuration pages of the title (CONFIG, KEY CONFIG, PAD CONFIG, SOUND,
// DISPLAY, LANGUAGE, DATA RESET) and the routines behind them.
#pragma once

#include <string>

struct TitleMenu;

constexpr int KEY_POLL_COUNT = 81;
// The keys KEY CONFIG can capture, in the order GetFirstHeldKey tests them.
extern const int KEY_POLL_LIST[KEY_POLL_COUNT];

// The first key of the poll list held now, or 0.
int GetFirstHeldKey();
// The pad button of a frame: the lowest of the logical buttons 4..11 set in
// padBits, 0 none. PAD CONFIG gives it to the selected row when any of the
// buttons 4..11 went down this frame, so a button held since earlier wins
// over the one just pressed above it.
int PadButtonOfFrame(int padBits);
// Gives a key row (0..8) a key; a row that held that key gets the row's old key.
void AssignKey(int row, int key);
// The same for a pad row (0..3) and a logical button.
void AssignPadButton(int row, int button);
void ResetKeyConfig();
void ResetPadConfig();
// DATA RESET: factory settings, records cleared and written, save slots,
// replays and screenshots deleted; asks for a screen restart.
void ResetAllData();
// Deletes every entry directly inside folder that the game's folder search
// does not list as a folder: a link to a folder stays, a link to a file or to
// nothing is removed itself (never what it leads to); a folder that is itself
// a link is not entered.
void DeleteFolderFiles(const std::string& folder);

// The pages, run inside the title's frame loop: input, then drawing when the
// page did not change during the frame.
void UpdateConfigPage(TitleMenu& menu);
void DrawConfigPage(const TitleMenu& menu);
void UpdateKeyConfigPage(TitleMenu& menu);
void DrawKeyConfigPage(const TitleMenu& menu);
void UpdatePadConfigPage(TitleMenu& menu);
void DrawPadConfigPage(const TitleMenu& menu);
void UpdateSoundPage(TitleMenu& menu);
void DrawSoundPage(const TitleMenu& menu);
void UpdateDisplayPage(TitleMenu& menu);
void DrawDisplayPage(const TitleMenu& menu);
void UpdateDataResetPage(TitleMenu& menu);
void DrawDataResetPage(const TitleMenu& menu);
