// Save slots: Option/sav/save%02d.dat, one line of 28 decimal fields; slot 0
// is the automatic save at a stage start (the live values), slots 1..60 the
// manual saves (the stage-start snapshot). The save and load screens show
// them through a list cache rebuilt whenever a screen opens and after a save.
// WriteSaveSlot is declared with the game flow's entry points in core/services.h.
#pragma once

#include <cstdint>
#include <string>

#include "core/game_state.h"  // SKILL_COUNT, PLAYING_STAGE_COUNT

constexpr int SAVE_SLOT_COUNT = 61;         // slot 0 automatic, 1..60 manual
constexpr int MANUAL_SAVE_SLOT_COUNT = 60;
constexpr int SAVE_LIST_VISIBLE_ROWS = 8;
constexpr int SAVE_ROW_TEXT_SIZE = 20;      // 19 characters and the terminator

// Field numbers of a slot line (0-based here; the file's field 1 is SLOT_YEAR).
enum SaveField : int {
  SLOT_YEAR = 0,
  SLOT_MONTH,
  SLOT_DAY,
  SLOT_HOUR,
  SLOT_MINUTE,
  SLOT_DIFFICULTY,
  SLOT_STAGE,
  SLOT_SCORE,
  SLOT_EXTEND_PROGRESS,
  SLOT_GOOD_ENDING,
  SLOT_LIVES,
  SLOT_SHIELD,
  SLOT_POINTS_EARNED,
  SLOT_POINTS,
  SLOT_FIRST_SKILL_LEVEL,                                       // skill 0 first
  SLOT_FIRST_STAGE_RANK = SLOT_FIRST_SKILL_LEVEL + SKILL_COUNT,  // stage 1 first
};

constexpr int SAVE_FIELD_COUNT = SLOT_FIRST_STAGE_RANK + PLAYING_STAGE_COUNT;  // 28

// The 28 values of one slot line, in file order.
struct SaveSlotRecord {
  int32_t field[SAVE_FIELD_COUNT];
};

// One row of the save or load list.
struct SaveSlotRow {
  char dateText[SAVE_ROW_TEXT_SIZE];   // "%04d/%02d/%02d %02d:%02d", or empty
  char stageText[SAVE_ROW_TEXT_SIZE];  // "%6s %d": difficulty label and stage, or empty
  int32_t score;                       // -1 for an empty slot
  int16_t lives;                       // 0 for an empty slot
  uint8_t exists;                      // the slot's file could be opened
};

// The list cache: 61 rows when loading (row r = slot r), 60 when saving (row r = slot r + 1).
extern SaveSlotRow saveSlotRows[SAVE_SLOT_COUNT];
extern int saveSlotRowCount;

// "Option/sav/save%02d.dat" of a slot 0..60.
std::string SaveSlotPath(int slot);

// The record of slot 0 (snapshot false: live values) or of a manual slot
// (snapshot true: the stage-start snapshot), dated now.
SaveSlotRecord CaptureSaveSlot(bool snapshot);
// The 28 fields as one line of "%d" fields separated by blanks, newline-ended.
std::string FormatSaveSlotLine(const SaveSlotRecord& record);
// Reads the fields of a slot line into record in file order: decimal numbers
// (optional sign) separated by white space. The reading stops at the end of
// the text, at anything that is not a number, at a number beyond its field's
// width and at a difficulty, stage or skill level outside its table; what
// follows the 28th field is not looked at. Returns the number of fields read
// (0..28); the fields from there on keep what record held.
int ParseSaveSlotText(const std::string& text, SaveSlotRecord& record);
// Sets the live values (difficulty, stage, score, progress, ending flag,
// lives, shield, points, skill levels and stage ranks) from the first
// fieldsRead fields of a record; the others stay as they were.
void ApplySaveSlot(const SaveSlotRecord& record, int fieldsRead);

constexpr int SLOT_UNREADABLE = -1;
// Reads a slot's file into record: SLOT_UNREADABLE when it cannot be opened
// (missing, no plain file), else the number of fields read. Of a file longer
// than 1024 bytes only the first 1024 are read, and the reading stops before
// a number that reaches the 1024th byte.
int ReadSaveSlotFile(int slot, SaveSlotRecord& record);
// Loads a slot into the live values: 1 when its file could be opened, with
// the fields it gives taken, else 0 with nothing changed.
int LoadSaveSlot(int slot);
// A list row from a record read by ParseSaveSlotText.
void FillSaveSlotRow(const SaveSlotRecord& record, SaveSlotRow& row);
// Fills a list row from a slot; 1 when its file could be opened (a field it
// does not give shows as 0), else 0 with the row empty.
int ReadSaveSummary(int slot, SaveSlotRow& row);
// Rebuilds the list cache for saving (true) or loading (false).
void BuildSaveSlotList(bool saving);
