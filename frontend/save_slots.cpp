#include "frontend/save_slots.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "core/game_math.h"  // SCORE_CAP, EXTEND_POINTS
#include "core/player.h"
#include "core/services.h"
#include "frontend/file_contents.h"
#include "platform/clock.h"

SaveSlotRow saveSlotRows[SAVE_SLOT_COUNT] = {};
int saveSlotRowCount = 0;

namespace {

// A slot line is about 100 characters; anything far longer is not a slot.
constexpr std::size_t MAX_SLOT_FILE_SIZE = 1024;
constexpr int MAX_STAGE_RANK = 6;      // result ranks are 1..6, 0 for a stage not cleared
constexpr int MAX_SAVED_LIVES = 999;
constexpr int MAX_SAVED_POINTS = 99;   // the skill screen shows two digits

struct FieldRange {
  int32_t min;
  int32_t max;
};

// The range each field must lie in to be loaded. The date limits also keep
// the list's date text within its 19 characters.
FieldRange FieldLimits(int field) {
  if (field >= SLOT_FIRST_STAGE_RANK) return {0, MAX_STAGE_RANK};
  if (field >= SLOT_FIRST_SKILL_LEVEL) return {0, skillMaxLevels[field - SLOT_FIRST_SKILL_LEVEL]};
  switch (field) {
    case SLOT_YEAR: return {1, 9999};
    case SLOT_MONTH: return {1, 12};
    case SLOT_DAY: return {1, 31};
    case SLOT_HOUR: return {0, 23};
    case SLOT_MINUTE: return {0, 59};
    case SLOT_DIFFICULTY: return {0, DIFFICULTY_COUNT - 1};
    case SLOT_STAGE: return {1, PLAYING_STAGE_COUNT};
    case SLOT_SCORE: return {0, SCORE_CAP};
    case SLOT_EXTEND_PROGRESS: return {0, EXTEND_POINTS - 1};
    case SLOT_GOOD_ENDING: return {0, 1};
    case SLOT_LIVES: return {1, MAX_SAVED_LIVES};
    case SLOT_SHIELD: return {0, SHIELD_GAUGE_FULL};
    default: return {0, MAX_SAVED_POINTS};  // points earned and unspent points
  }
}

bool IsSlotNumber(int slot) { return slot >= 0 && slot < SAVE_SLOT_COUNT; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void ClearRow(SaveSlotRow& row) {
  row.dateText[0] = '\0';
  row.stageText[0] = '\0';
  row.score = -1;
  row.lives = 0;
  row.exists = 0;
}

}  // namespace

std::string SaveSlotPath(int slot) {
  char path[32];
  std::snprintf(path, sizeof path, "Option/sav/save%02d.dat", slot);
  return path;
}

SaveSlotRecord CaptureSaveSlot(bool snapshot) {
  DateTimeRecord now{};
  GetLocalDateTime(&now);
  SaveSlotRecord r{};
  int32_t* f = r.field;
  f[SLOT_YEAR] = now.year;
  f[SLOT_MONTH] = now.month;
  f[SLOT_DAY] = now.day;
  f[SLOT_HOUR] = now.hour;
  f[SLOT_MINUTE] = now.minute;
  f[SLOT_DIFFICULTY] = difficulty;
  f[SLOT_STAGE] = stageNumber;
  f[SLOT_SCORE] = snapshot ? stageStartScore : score;
  f[SLOT_EXTEND_PROGRESS] = snapshot ? stageStartExtendProgress : extendProgress;
  f[SLOT_GOOD_ENDING] = snapshot ? stageStartGoodEnding : goodEnding;
  f[SLOT_LIVES] = snapshot ? stageStartLives : player.lives;
  f[SLOT_SHIELD] = snapshot ? stageStartShield : player.shieldGauge;
  f[SLOT_POINTS_EARNED] = snapshot ? stageStartPointsEarned : upgradePointsEarned;
  f[SLOT_POINTS] = snapshot ? stageStartPoints : upgradePoints;
  for (int i = 0; i < SKILL_COUNT; ++i) {
    f[SLOT_FIRST_SKILL_LEVEL + i] = snapshot ? stageStartSkillLevels[i] : skillLevels[i];
  }
  for (int i = 0; i < PLAYING_STAGE_COUNT; ++i) f[SLOT_FIRST_STAGE_RANK + i] = stageRanks[i];
  return r;
}

std::string FormatSaveSlotLine(const SaveSlotRecord& record) {
  std::string line;
  for (int i = 0; i < SAVE_FIELD_COUNT; ++i) {
    if (i > 0) line += ' ';
    line += std::to_string(record.field[i]);
  }
  line += '\n';
  return line;
}

bool ParseSaveSlotText(const std::string& text, SaveSlotRecord& record) {
  const char* p = text.c_str();
  const char* const end = p + text.size();
  for (int i = 0; i < SAVE_FIELD_COUNT; ++i) {
    if (i > 0) {
      if (!IsBlank(*p)) return false;
      while (IsBlank(*p)) ++p;
    }
    // A field is an optional '-' and decimal digits, nothing else.
    const char* digits = *p == '-' ? p + 1 : p;
    if (*digits < '0' || *digits > '9') return false;
    errno = 0;
    char* after = nullptr;
    const long value = std::strtol(p, &after, 10);
    if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return false;
    const FieldRange range = FieldLimits(i);
    if (value < range.min || value > range.max) return false;
    record.field[i] = static_cast<int32_t>(value);
    p = after;
  }
  // Only the line end may follow (a NUL inside the text is damage too).
  while (p < end && (IsBlank(*p) || *p == '\r' || *p == '\n')) ++p;
  return p == end;
}

void ApplySaveSlot(const SaveSlotRecord& record) {
  const int32_t* f = record.field;
  difficulty = static_cast<int16_t>(f[SLOT_DIFFICULTY]);
  stageNumber = static_cast<int16_t>(f[SLOT_STAGE]);
  score = f[SLOT_SCORE];
  extendProgress = f[SLOT_EXTEND_PROGRESS];
  goodEnding = static_cast<int16_t>(f[SLOT_GOOD_ENDING]);
  player.lives = static_cast<int16_t>(f[SLOT_LIVES]);
  player.shieldGauge = static_cast<int16_t>(f[SLOT_SHIELD]);
  upgradePointsEarned = static_cast<int16_t>(f[SLOT_POINTS_EARNED]);
  upgradePoints = static_cast<int16_t>(f[SLOT_POINTS]);
  for (int i = 0; i < SKILL_COUNT; ++i) {
    skillLevels[i] = static_cast<int16_t>(f[SLOT_FIRST_SKILL_LEVEL + i]);
  }
  for (int i = 0; i < PLAYING_STAGE_COUNT; ++i) {
    stageRanks[i] = static_cast<int16_t>(f[SLOT_FIRST_STAGE_RANK + i]);
  }
}

bool ReadSaveSlotFile(int slot, SaveSlotRecord& record) {
  if (!IsSlotNumber(slot)) return false;
  std::string text;
  if (ReadFileContents(SaveSlotPath(slot), MAX_SLOT_FILE_SIZE, text) != FileRead::Ok) return false;
  return ParseSaveSlotText(text, record);
}

int LoadSaveSlot(int slot) {
  SaveSlotRecord record{};
  if (!ReadSaveSlotFile(slot, record)) return 0;
  ApplySaveSlot(record);
  return 1;
}

void FillSaveSlotRow(const SaveSlotRecord& record, SaveSlotRow& row) {
  const int32_t* f = record.field;
  std::snprintf(row.dateText, sizeof row.dateText, "%04d/%02d/%02d %02d:%02d", f[SLOT_YEAR],
                f[SLOT_MONTH], f[SLOT_DAY], f[SLOT_HOUR], f[SLOT_MINUTE]);
  std::snprintf(row.stageText, sizeof row.stageText, "%6s %d", difficultyLabels[f[SLOT_DIFFICULTY]],
                f[SLOT_STAGE]);
  row.score = f[SLOT_SCORE];
  row.lives = static_cast<int16_t>(f[SLOT_LIVES]);
  row.exists = 1;
}

int ReadSaveSummary(int slot, SaveSlotRow& row) {
  ClearRow(row);
  SaveSlotRecord record{};
  if (!ReadSaveSlotFile(slot, record)) return 0;
  FillSaveSlotRow(record, row);
  return 1;
}

void BuildSaveSlotList(bool saving) {
  saveSlotRowCount = saving ? MANUAL_SAVE_SLOT_COUNT : SAVE_SLOT_COUNT;
  for (int r = 0; r < saveSlotRowCount; ++r) ReadSaveSummary(saving ? r + 1 : r, saveSlotRows[r]);
}

void WriteSaveSlot(int slot) {
  if (!IsSlotNumber(slot)) return;
  ReplaceFileContents(SaveSlotPath(slot), FormatSaveSlotLine(CaptureSaveSlot(slot != 0)));
}
