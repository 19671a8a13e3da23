#include "frontend/save_slots.h"

#include <cctype>
#include <cstdint>
#include <cstdio>

#include "core/player.h"
#include "core/services.h"
#include "frontend/file_contents.h"
#include "platform/clock.h"

SaveSlotRow saveSlotRows[SAVE_SLOT_COUNT] = {};
int saveSlotRowCount = 0;

namespace {

// A slot line is about 100 characters: of a longer file only the first 1024
// bytes are read.
constexpr std::size_t MAX_SLOT_FILE_SIZE = 1024;
// Longer than any field's width; a longer number is not read, never wrapped.
constexpr long long NUMBER_LIMIT = 1000000000000LL;

struct FieldRange {
  long long min;
  long long max;
};

// The values a field can be read as: its global's width, or for a value that
// indexes a table (difficulty, stage, skill levels), that table's range.
FieldRange FieldLimits(int field) {
  // A stage rank indexes nothing: it is only folded into the rank digits.
  if (field >= SLOT_FIRST_STAGE_RANK) return {INT16_MIN, INT16_MAX};
  if (field >= SLOT_FIRST_SKILL_LEVEL) return {0, skillMaxLevels[field - SLOT_FIRST_SKILL_LEVEL]};
  switch (field) {
    case SLOT_DIFFICULTY: return {0, DIFFICULTY_COUNT - 1};
    case SLOT_STAGE: return {1, PLAYING_STAGE_COUNT};
    case SLOT_YEAR:
    case SLOT_MONTH:
    case SLOT_DAY:
    case SLOT_HOUR:
    case SLOT_MINUTE:
    case SLOT_SCORE:
    case SLOT_EXTEND_PROGRESS: return {INT32_MIN, INT32_MAX};
    default: return {INT16_MIN, INT16_MAX};
  }
}

// The next whitespace-separated decimal number (optional sign) from p on;
// false at the end of the text, where no number starts, and for a number
// longer than NUMBER_LIMIT. Whatever follows its digits is left for the next read.
bool ReadNumber(const char*& p, const char* end, long long& value) {
  while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
  const char* q = p;
  const bool negative = q < end && *q == '-';
  if (q < end && (*q == '-' || *q == '+')) ++q;
  if (q == end || !std::isdigit(static_cast<unsigned char>(*q))) return false;
  long long number = 0;
  for (; q < end && std::isdigit(static_cast<unsigned char>(*q)); ++q) {
    number = number * 10 + (*q - '0');
    if (number > NUMBER_LIMIT) return false;
  }
  value = negative ? -number : number;
  p = q;
  return true;
}

void ApplySaveField(int field, int32_t value) {
  const int16_t narrow = static_cast<int16_t>(value);  // within the field's width
  if (field >= SLOT_FIRST_STAGE_RANK) {
    stageRanks[field - SLOT_FIRST_STAGE_RANK] = narrow;
    return;
  }
  if (field >= SLOT_FIRST_SKILL_LEVEL) {
    skillLevels[field - SLOT_FIRST_SKILL_LEVEL] = narrow;
    return;
  }
  switch (field) {
    case SLOT_DIFFICULTY: difficulty = narrow; break;
    case SLOT_STAGE: stageNumber = narrow; break;
    case SLOT_SCORE: score = value; break;
    case SLOT_EXTEND_PROGRESS: extendProgress = value; break;
    case SLOT_GOOD_ENDING: goodEnding = narrow; break;
    case SLOT_LIVES: player.lives = narrow; break;
    case SLOT_SHIELD: player.shieldGauge = narrow; break;
    case SLOT_POINTS_EARNED: upgradePointsEarned = narrow; break;
    case SLOT_POINTS: upgradePoints = narrow; break;
    default: break;  // the date is read and dropped
  }
}

bool IsSlotNumber(int slot) { return slot >= 0 && slot < SAVE_SLOT_COUNT; }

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

int ParseSaveSlotText(const std::string& text, SaveSlotRecord& record) {
  const char* p = text.data();
  const char* const end = p + text.size();
  int field = 0;
  for (long long value = 0; field < SAVE_FIELD_COUNT && ReadNumber(p, end, value); ++field) {
    const FieldRange range = FieldLimits(field);
    if (value < range.min || value > range.max) break;
    record.field[field] = static_cast<int32_t>(value);
  }
  return field;
}

void ApplySaveSlot(const SaveSlotRecord& record, int fieldsRead) {
  for (int field = 0; field < fieldsRead && field < SAVE_FIELD_COUNT; ++field) {
    ApplySaveField(field, record.field[field]);
  }
}

int ReadSaveSlotFile(int slot, SaveSlotRecord& record) {
  if (!IsSlotNumber(slot)) return SLOT_UNREADABLE;
  std::string text;
  const FileRead read = ReadFileContents(SaveSlotPath(slot), MAX_SLOT_FILE_SIZE, text);
  if (read == FileRead::Unreadable) return SLOT_UNREADABLE;
  if (read == FileRead::TooLarge) {
    // Read up to the limit: a number cut there, or one that reaches it (the
    // bytes kept do not show that it ended), is not read.
    while (!text.empty() && !std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  }
  return ParseSaveSlotText(text, record);
}

int LoadSaveSlot(int slot) {
  SaveSlotRecord record{};
  const int fieldsRead = ReadSaveSlotFile(slot, record);
  if (fieldsRead == SLOT_UNREADABLE) return 0;
  ApplySaveSlot(record, fieldsRead);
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
  SaveSlotRecord record{};  // a field the file does not give shows as 0
  if (ReadSaveSlotFile(slot, record) == SLOT_UNREADABLE) return 0;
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
