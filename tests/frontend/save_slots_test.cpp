// Save-slot files: the 28 fields from the live values (slot 0) and from the
// stage-start snapshot (manual slots), the list rows, and how far a short or
// damaged line is taken.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/player.h"
#include "core/services.h"
#include "frontend/save_slots.h"
#include "support/blocked_writes.h"
#include "support/file_bytes.h"
#include "support/run_folder.h"

namespace {

namespace fs = std::filesystem;

// A 16- or 32-bit global behind a slot field.
struct Source {
  int16_t* s16;
  int32_t* s32;
  void Set(int v) const {
    if (s16 != nullptr) *s16 = static_cast<int16_t>(v);
    if (s32 != nullptr) *s32 = v;
  }
  int Get() const { return s16 != nullptr ? *s16 : *s32; }
};
Source S(int16_t& v) { return {&v, nullptr}; }
Source S(int32_t& v) { return {nullptr, &v}; }

struct FieldCase {
  int field;
  Source live;      // what slot 0 stores, and what a load sets
  Source snapshot;  // what slots 1..60 store
  int liveValue;
  int snapshotValue;
};

// Fields 6 to 28 (the date fields are checked separately): each with the
// live global, the snapshot global and two distinct valid values.
std::vector<FieldCase> FieldTable() {
  std::vector<FieldCase> t = {
      {SLOT_DIFFICULTY, S(difficulty), S(difficulty), 3, 3},
      {SLOT_STAGE, S(stageNumber), S(stageNumber), 4, 4},
      {SLOT_SCORE, S(score), S(stageStartScore), 7654321, 1234567},
      {SLOT_EXTEND_PROGRESS, S(extendProgress), S(stageStartExtendProgress), 654321, 123456},
      {SLOT_GOOD_ENDING, S(goodEnding), S(stageStartGoodEnding), 1, 0},
      {SLOT_LIVES, S(player.lives), S(stageStartLives), 6, 2},
      {SLOT_SHIELD, S(player.shieldGauge), S(stageStartShield), 3200, 1600},
      {SLOT_POINTS_EARNED, S(upgradePointsEarned), S(stageStartPointsEarned), 3, 0},
      {SLOT_POINTS, S(upgradePoints), S(stageStartPoints), 2, 5},
  };
  for (int i = 0; i < SKILL_COUNT; ++i) {
    t.push_back({SLOT_FIRST_SKILL_LEVEL + i, S(skillLevels[i]), S(stageStartSkillLevels[i]), 5 - i % 5,
                 i % 3});
  }
  for (int i = 0; i < PLAYING_STAGE_COUNT; ++i) {
    t.push_back({SLOT_FIRST_STAGE_RANK + i, S(stageRanks[i]), S(stageRanks[i]), 6 - i, 6 - i});
  }
  return t;
}

std::vector<long long> ReadFields(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  std::istringstream fields(line);
  std::vector<long long> values;
  for (long long v; fields >> v;) values.push_back(v);
  return values;
}

// A valid line: 2024-03-09 07:05, HARD stage 4, 123456 points, 5 lives.
const char* const GOOD_LINE = "2024 3 9 7 5 2 4 123456 40 0 5 100 3 1 2 2 1 0 1 0 0 1 2 3 0 0 0 0\n";

class SaveSlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cwd_ = std::make_unique<ScopedWorkingDirectory>(MakeScratchFolder("save_slots"));
    fs::create_directories("Option/sav");
    InitPlayerForNewGame();
  }
  std::unique_ptr<ScopedWorkingDirectory> cwd_;
};

TEST_F(SaveSlotTest, TwentyEightFieldsRoundTripFromLiveAndSnapshotSources) {
  const std::vector<FieldCase> table = FieldTable();
  ASSERT_EQ(table.size() + 5, static_cast<std::size_t>(SAVE_FIELD_COUNT));
  for (int slot : {0, 37}) {
    const bool snapshot = slot != 0;
    for (const FieldCase& c : table) {
      c.live.Set(c.liveValue);
      c.snapshot.Set(c.snapshotValue);  // the same global for difficulty, stage and ranks
    }
    WriteSaveSlot(slot);
    const std::vector<long long> fields = ReadFields(SaveSlotPath(slot));
    ASSERT_EQ(fields.size(), static_cast<std::size_t>(SAVE_FIELD_COUNT)) << "slot " << slot;
    EXPECT_GE(fields[SLOT_YEAR], 2000);
    EXPECT_GE(fields[SLOT_MONTH], 1);
    EXPECT_LE(fields[SLOT_MONTH], 12);
    EXPECT_LE(fields[SLOT_MINUTE], 59);
    for (const FieldCase& c : table) {
      EXPECT_EQ(fields[c.field], snapshot ? c.snapshotValue : c.liveValue)
          << "slot " << slot << " field " << c.field + 1;
    }

    // Loading puts the stored values into the live globals.
    InitPlayerForNewGame();
    difficulty = 0;
    stageNumber = 1;
    ASSERT_EQ(LoadSaveSlot(slot), 1);
    for (const FieldCase& c : table) {
      EXPECT_EQ(c.live.Get(), snapshot ? c.snapshotValue : c.liveValue)
          << "slot " << slot << " field " << c.field + 1;
    }
  }
}

TEST_F(SaveSlotTest, SummaryTakesDateStageScoreAndFieldElevenAsLives) {
  const struct {
    const char* why;
    const char* text;  // nullptr: no file
    int found;
    SaveSlotRow row;
  } cases[] = {
      {"whole line", GOOD_LINE, 1, {"2024/03/09 07:05", "  HARD 4", 123456, 5, 1}},
      // A short line is listed with what it gives, the rest as 0.
      {"short line", "2024 3 9 7 5 2\n", 1, {"2024/03/09 07:05", "  HARD 0", 0, 0, 1}},
      {"no file", nullptr, 0, {"", "", -1, 0, 0}},
  };
  for (const auto& c : cases) {
    fs::remove(SaveSlotPath(12));
    if (c.text != nullptr) WriteFileBytes(SaveSlotPath(12), c.text);
    SaveSlotRow row{};
    EXPECT_EQ(ReadSaveSummary(12, row), c.found) << c.why;
    EXPECT_STREQ(row.dateText, c.row.dateText) << c.why;
    EXPECT_STREQ(row.stageText, c.row.stageText) << c.why;
    EXPECT_EQ(row.score, c.row.score) << c.why;
    EXPECT_EQ(row.lives, c.row.lives) << c.why;
    EXPECT_EQ(row.exists, c.row.exists) << c.why;
  }
}

TEST_F(SaveSlotTest, ListRowsMapToSlotsForLoadingAndSaving) {
  WriteFileBytes(SaveSlotPath(0), GOOD_LINE);
  WriteFileBytes(SaveSlotPath(60), GOOD_LINE);
  BuildSaveSlotList(false);
  EXPECT_EQ(saveSlotRowCount, 61);
  EXPECT_EQ(saveSlotRows[0].exists, 1);
  EXPECT_EQ(saveSlotRows[1].exists, 0);
  EXPECT_EQ(saveSlotRows[60].exists, 1);
  BuildSaveSlotList(true);
  EXPECT_EQ(saveSlotRowCount, 60);
  EXPECT_EQ(saveSlotRows[0].exists, 0);  // slot 1
  EXPECT_EQ(saveSlotRows[59].exists, 1);  // slot 60
}

TEST_F(SaveSlotTest, ManualSaveInStageFourRestoresTheStageStart) {
  // Stage 4 began with these values; the live ones have moved on since.
  stageNumber = 4;
  difficulty = 1;
  stageStartScore = 50000;
  stageStartLives = 3;
  stageStartShield = 800;
  stageStartPoints = 1;
  stageStartSkillLevels[0] = 4;
  score = 90000;
  player.lives = 1;
  player.shieldGauge = 3200;
  upgradePoints = 0;
  skillLevels[0] = 7;
  WriteSaveSlot(4);
  ASSERT_EQ(LoadSaveSlot(4), 1);
  EXPECT_EQ(score, 50000);
  EXPECT_EQ(player.lives, 3);
  EXPECT_EQ(player.shieldGauge, 800);
  EXPECT_EQ(upgradePoints, 1);
  EXPECT_EQ(skillLevels[0], 4);
  EXPECT_EQ(stageNumber, 4);
}

// GOOD_LINE with field `field` (0-based) given as text.
std::string WithField(int field, const std::string& text) {
  std::istringstream in(GOOD_LINE);
  std::string line;
  std::string token;
  for (int i = 0; in >> token; ++i) line += (i > 0 ? " " : "") + (i == field ? text : token);
  return line + "\n";
}

// GOOD_LINE with field `field` (0-based) given as text and moved, by blanks
// before it, so that the file's first 1024 bytes, all of it that is read,
// end `kept` bytes into that text.
std::string CutAtReadLimit(int field, const std::string& text, std::size_t kept) {
  constexpr std::size_t READ_LIMIT = 1024;
  std::istringstream in(GOOD_LINE);
  std::string head;
  std::string tail;
  std::string token;
  for (int i = 0; in >> token; ++i) {
    if (i < field) head += token + " ";
    if (i > field) tail += " " + token;
  }
  return head + std::string(READ_LIMIT - kept - head.size(), ' ') + text + tail + "\n";
}

// A slot line is read field by field up to its end, to something that is not
// a number, to a number beyond its field's width or to a value outside the
// table it indexes (difficulty, stage, skill level). The fields read up to
// there are taken, the others keep their live values, the load counts as
// done and the slot is listed (so a save over it asks first).
TEST_F(SaveSlotTest, ALineIsTakenUpToWhereItStopsReading) {
  const std::vector<FieldCase> table = FieldTable();
  const std::vector<long long> good = [] {
    std::istringstream in(GOOD_LINE);
    std::vector<long long> v;
    for (long long x; in >> x;) v.push_back(x);
    return v;
  }();
  // What the live values hold before each load: none of it is in GOOD_LINE.
  const int before[SAVE_FIELD_COUNT] = {0, 0, 0, 0, 0, 1, 2, 777, 11, 1, 2, 9, 0, 4,
                                        1, 1, 0, 1, 0, 1, 1, 5, 5, 5, 5, 5, 5, 5};
  const struct {
    const char* why;
    std::string text;
    int fieldsTaken;
    int field;  // one field whose value differs from GOOD_LINE, -1 none
    int value;
  } cases[] = {
      {"empty", "", 0, -1, 0},
      {"only a line end", "\n", 0, -1, 0},
      {"ends after the date", "2024 3 9 7 5\n", 5, -1, 0},
      {"ends after the lives", "2024 3 9 7 5 2 4 123456 40 0 5\n", 11, -1, 0},
      {"27 fields", "2024 3 9 7 5 2 4 123456 40 0 5 100 3 1 2 2 1 0 1 0 0 1 2 3 0 0 0\n", 27, -1, 0},
      {"a word mid-line", WithField(SLOT_SHIELD, "full"), SLOT_SHIELD, -1, 0},
      {"letters after digits", WithField(SLOT_SCORE, "12x456"), SLOT_SCORE + 1, SLOT_SCORE, 12},
      {"letters", "hello world\n", 0, -1, 0},
      {"NUL mid-line", WithField(SLOT_POINTS, std::string("1") + '\0'), SLOT_POINTS + 1, -1, 0},
      {"score beyond 32 bits", WithField(SLOT_SCORE, "99999999999"), SLOT_SCORE, -1, 0},
      {"lives beyond 16 bits", WithField(SLOT_LIVES, "40000"), SLOT_LIVES, -1, 0},
      {"difficulty 5", WithField(SLOT_DIFFICULTY, "5"), SLOT_DIFFICULTY, -1, 0},
      {"difficulty -1", WithField(SLOT_DIFFICULTY, "-1"), SLOT_DIFFICULTY, -1, 0},
      {"stage 0", WithField(SLOT_STAGE, "0"), SLOT_STAGE, -1, 0},
      {"stage 9", WithField(SLOT_STAGE, "9"), SLOT_STAGE, -1, 0},
      {"shot level 9", WithField(SLOT_FIRST_SKILL_LEVEL, "9"), SLOT_FIRST_SKILL_LEVEL, -1, 0},
      {"flit level 6", WithField(SLOT_FIRST_SKILL_LEVEL + 1, "6"), SLOT_FIRST_SKILL_LEVEL + 1, -1, 0},
      {"negative level", WithField(SLOT_FIRST_SKILL_LEVEL + 2, "-1"), SLOT_FIRST_SKILL_LEVEL + 2, -1, 0},
      {"omega level 6", WithField(SLOT_FIRST_SKILL_LEVEL + 6, "6"), SLOT_FIRST_SKILL_LEVEL + 6, -1, 0},
      // Values no table needs are taken as they stand.
      {"no lives", WithField(SLOT_LIVES, "0"), 28, SLOT_LIVES, 0},
      {"year 0", WithField(SLOT_YEAR, "0"), 28, -1, 0},
      {"year 123456789", WithField(SLOT_YEAR, "123456789"), 28, -1, 0},
      {"month 13", WithField(SLOT_MONTH, "13"), 28, -1, 0},
      {"120 unspent points", WithField(SLOT_POINTS, "120"), 28, SLOT_POINTS, 120},
      {"negative score", WithField(SLOT_SCORE, "-5"), 28, SLOT_SCORE, -5},
      {"shield over full", WithField(SLOT_SHIELD, "3201"), 28, SLOT_SHIELD, 3201},
      {"good ending 2", WithField(SLOT_GOOD_ENDING, "2"), 28, SLOT_GOOD_ENDING, 2},
      {"rank 7", WithField(SLOT_FIRST_STAGE_RANK + 6, "7"), 28, SLOT_FIRST_STAGE_RANK + 6, 7},
      {"plus sign", WithField(SLOT_STAGE, "+4"), 28, -1, 0},
      {"trailing text", std::string(GOOD_LINE, std::strlen(GOOD_LINE) - 1) + " and more\n", 28, -1, 0},
      {"29 fields", std::string(GOOD_LINE, std::strlen(GOOD_LINE) - 1) + " 0\n", 28, -1, 0},
      {"CR LF", std::string(GOOD_LINE, std::strlen(GOOD_LINE) - 1) + "\r\n", 28, -1, 0},
      {"no line end", std::string(GOOD_LINE, std::strlen(GOOD_LINE) - 1), 28, -1, 0},
      {"huge file", std::string(GOOD_LINE) + std::string(5000, ' '), 28, -1, 0},
      // Of a longer file only the first 1024 bytes are read: a number the cut
      // runs through, or that reaches the cut (its end is not among the bytes
      // read), stops the reading, and one before the cut is read.
      {"score cut inside", CutAtReadLimit(SLOT_SCORE, "123456", 3), SLOT_SCORE, -1, 0},
      {"score cut before its last digit", CutAtReadLimit(SLOT_SCORE, "123456", 5), SLOT_SCORE, -1, 0},
      {"stage 40 cut after its 4", CutAtReadLimit(SLOT_STAGE, "40", 1), SLOT_STAGE, -1, 0},
      {"lives ending at the cut", CutAtReadLimit(SLOT_LIVES, "5", 1), SLOT_LIVES, -1, 0},
      {"cut just before the lives", CutAtReadLimit(SLOT_LIVES, "5", 0), SLOT_LIVES, -1, 0},
  };
  for (const auto& c : cases) {
    WriteFileBytes(SaveSlotPath(9), c.text);
    for (const FieldCase& f : table) f.live.Set(before[f.field]);
    EXPECT_EQ(LoadSaveSlot(9), 1) << c.why;
    for (const FieldCase& f : table) {
      const long long taken = f.field == c.field ? c.value : good[static_cast<std::size_t>(f.field)];
      EXPECT_EQ(f.live.Get(), f.field < c.fieldsTaken ? taken : before[f.field])
          << c.why << ": field " << f.field + 1;
    }
    BuildSaveSlotList(true);
    EXPECT_EQ(saveSlotRows[8].exists, 1) << c.why;  // slot 9
  }
  // A slot that cannot be opened loads nothing and is listed as empty.
  score = 777;
  EXPECT_EQ(LoadSaveSlot(10), 0);
  EXPECT_EQ(score, 777);
  fs::create_directory(SaveSlotPath(11));
  EXPECT_EQ(LoadSaveSlot(11), 0);
  BuildSaveSlotList(true);
  EXPECT_EQ(saveSlotRows[9].exists, 0);
  EXPECT_EQ(saveSlotRows[10].exists, 0);
  EXPECT_EQ(LoadSaveSlot(-1), 0);
  EXPECT_EQ(LoadSaveSlot(SAVE_SLOT_COUNT), 0);
}

TEST_F(SaveSlotTest, WritingKeepsTheOldFileUntilTheNewOneIsComplete) {
  WriteFileBytes(SaveSlotPath(3), GOOD_LINE);
  // The temporary file cannot be made (a folder is in its way): the old slot survives.
  stageNumber = 6;
  {
    BlockedTemporaryFiles blocked;
    WriteSaveSlot(3);
  }
  EXPECT_EQ(ReadFileBytes(SaveSlotPath(3)), GOOD_LINE);

  // Normally the new line replaces it and no temporary file is left.
  WriteSaveSlot(3);
  EXPECT_EQ(ReadFields(SaveSlotPath(3))[SLOT_STAGE], 6);
  EXPECT_FALSE(HasTemporaryFiles(SaveSlotPath(3)));

  // Without the folder nothing is written and nothing fails.
  fs::remove_all("Option/sav");
  WriteSaveSlot(3);
  EXPECT_FALSE(fs::exists(SaveSlotPath(3)));
  WriteSaveSlot(61);
  WriteSaveSlot(-1);
}

}  // namespace
