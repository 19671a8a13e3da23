// Save-slot files: the 28 fields from the live values (slot 0) and from the
// stage-start snapshot (manual slots), the list rows, and refusal of every
// empty, short, damaged or out-of-range slot without a partial load.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/player.h"
#include "core/services.h"
#include "frontend/save_slots.h"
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
  WriteFileBytes(SaveSlotPath(12), GOOD_LINE);
  SaveSlotRow row{};
  ASSERT_EQ(ReadSaveSummary(12, row), 1);
  EXPECT_STREQ(row.dateText, "2024/03/09 07:05");
  EXPECT_STREQ(row.stageText, "  HARD 4");
  EXPECT_EQ(row.score, 123456);
  EXPECT_EQ(row.lives, 5);
  EXPECT_EQ(row.exists, 1);

  EXPECT_EQ(ReadSaveSummary(13, row), 0);
  EXPECT_STREQ(row.dateText, "");
  EXPECT_STREQ(row.stageText, "");
  EXPECT_EQ(row.score, -1);
  EXPECT_EQ(row.lives, 0);
  EXPECT_EQ(row.exists, 0);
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

// Every one of these is refused as a whole: the live values stay untouched.
TEST_F(SaveSlotTest, DamagedOrOutOfRangeSlotsAreRefusedWithoutPartialLoad) {
  const struct {
    const char* why;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"only a line end", "\n"},
      {"short", "2024 3 9 7 5 2 4 123456 40 0 5\n"},
      {"27 fields", "2024 3 9 7 5 2 4 123456 40 0 5 100 3 1 2 2 1 0 1 0 0 1 2 3 0 0 0\n"},
      {"29 fields", "2024 3 9 7 5 2 4 123456 40 0 5 100 3 1 2 2 1 0 1 0 0 1 2 3 0 0 0 0 0\n"},
      {"not a number", "2024 3 9 7 5 2 4 12x456 40 0 5 100 3 1 2 2 1 0 1 0 0 1 2 3 0 0 0 0\n"},
      {"letters", "hello world\n"},
      {"plus sign", "2024 3 9 7 5 2 +4 123456 40 0 5 100 3 1 2 2 1 0 1 0 0 1 2 3 0 0 0 0\n"},
      {"NUL inside",
       std::string("2024 3 9 7 5 2 4 123456 40 0 5 100 3 1 2 2 1 0 1 0 0 1 2 3 0 0 0 0") + '\0' + " 7"},
      {"beyond 32 bits", "2024 3 9 7 5 2 4 99999999999 40 0 5 100 3 1 2 2 1 0 1 0 0 1 2 3 0 0 0 0\n"},
      {"difficulty 5", "2024 3 9 7 5 5 4 123456 40 0 5 100 3 1 2 2 1 0 1 0 0 1 2 3 0 0 0 0\n"},
      {"difficulty -1", "2024 3 9 7 5 -1 4 123456 40 0 5 100 3 1 2 2 1 0 1 0 0 1 2 3 0 0 0 0\n"},
      {"stage 0", "2024 3 9 7 5 2 0 123456 40 0 5 100 3 1 2 2 1 0 1 0 0 1 2 3 0 0 0 0\n"},
      {"stage 9", "2024 3 9 7 5 2 9 123456 40 0 5 100 3 1 2 2 1 0 1 0 0 1 2 3 0 0 0 0\n"},
      {"negative score", "2024 3 9 7 5 2 4 -5 40 0 5 100 3 1 2 2 1 0 1 0 0 1 2 3 0 0 0 0\n"},
      {"no lives", "2024 3 9 7 5 2 4 123456 40 0 0 100 3 1 2 2 1 0 1 0 0 1 2 3 0 0 0 0\n"},
      {"shield over full", "2024 3 9 7 5 2 4 123456 40 0 5 3201 3 1 2 2 1 0 1 0 0 1 2 3 0 0 0 0\n"},
      {"good ending 2", "2024 3 9 7 5 2 4 123456 40 2 5 100 3 1 2 2 1 0 1 0 0 1 2 3 0 0 0 0\n"},
      {"negative points", "2024 3 9 7 5 2 4 123456 40 0 5 100 3 -1 2 2 1 0 1 0 0 1 2 3 0 0 0 0\n"},
      {"shot level 9", "2024 3 9 7 5 2 4 123456 40 0 5 100 3 1 9 2 1 0 1 0 0 1 2 3 0 0 0 0\n"},
      {"flit level 6", "2024 3 9 7 5 2 4 123456 40 0 5 100 3 1 2 6 1 0 1 0 0 1 2 3 0 0 0 0\n"},
      {"decoy level 9", "2024 3 9 7 5 2 4 123456 40 0 5 100 3 1 2 2 1 0 9 0 0 1 2 3 0 0 0 0\n"},
      {"omega level 6", "2024 3 9 7 5 2 4 123456 40 0 5 100 3 1 2 2 1 0 1 0 6 1 2 3 0 0 0 0\n"},
      {"negative level", "2024 3 9 7 5 2 4 123456 40 0 5 100 3 1 2 2 -1 0 1 0 0 1 2 3 0 0 0 0\n"},
      {"rank 7", "2024 3 9 7 5 2 4 123456 40 0 5 100 3 1 2 2 1 0 1 0 0 1 2 3 0 0 0 7\n"},
      {"month 13", "2024 13 9 7 5 2 4 123456 40 0 5 100 3 1 2 2 1 0 1 0 0 1 2 3 0 0 0 0\n"},
      {"day 0", "2024 3 0 7 5 2 4 123456 40 0 5 100 3 1 2 2 1 0 1 0 0 1 2 3 0 0 0 0\n"},
      {"hour 24", "2024 3 9 24 5 2 4 123456 40 0 5 100 3 1 2 2 1 0 1 0 0 1 2 3 0 0 0 0\n"},
      {"minute 60", "2024 3 9 7 60 2 4 123456 40 0 5 100 3 1 2 2 1 0 1 0 0 1 2 3 0 0 0 0\n"},
      // A year this long would run the date text past its 19 characters.
      {"year 123456789", "123456789 3 9 7 5 2 4 123456 40 0 5 100 3 1 2 2 1 0 1 0 0 1 2 3 0 0 0 0\n"},
      {"year -1", "-1 3 9 7 5 2 4 123456 40 0 5 100 3 1 2 2 1 0 1 0 0 1 2 3 0 0 0 0\n"},
      {"huge file", std::string(GOOD_LINE) + std::string(5000, ' ')},
  };
  for (const auto& c : cases) {
    WriteFileBytes(SaveSlotPath(9), c.text);
    difficulty = 1;
    stageNumber = 2;
    score = 777;
    player.lives = 2;
    skillLevels[0] = 1;
    stageRanks[6] = 3;
    EXPECT_EQ(LoadSaveSlot(9), 0) << c.why;
    EXPECT_EQ(difficulty, 1) << c.why;
    EXPECT_EQ(stageNumber, 2) << c.why;
    EXPECT_EQ(score, 777) << c.why;
    EXPECT_EQ(player.lives, 2) << c.why;
    EXPECT_EQ(skillLevels[0], 1) << c.why;
    EXPECT_EQ(stageRanks[6], 3) << c.why;
    SaveSlotRow row{};
    EXPECT_EQ(ReadSaveSummary(9, row), 0) << c.why;
    EXPECT_EQ(row.exists, 0) << c.why;
  }
  // The same line intact loads, with CR LF or blanks at its end too.
  for (const std::string ending : {"\n", "\r\n", "", "  \n"}) {
    std::string line = GOOD_LINE;
    line.pop_back();
    WriteFileBytes(SaveSlotPath(9), line + ending);
    EXPECT_EQ(LoadSaveSlot(9), 1);
    EXPECT_EQ(stageNumber, 4);
  }
  EXPECT_EQ(LoadSaveSlot(-1), 0);
  EXPECT_EQ(LoadSaveSlot(SAVE_SLOT_COUNT), 0);
}

TEST_F(SaveSlotTest, WritingKeepsTheOldFileUntilTheNewOneIsComplete) {
  WriteFileBytes(SaveSlotPath(3), GOOD_LINE);
  // The temporary file cannot be made (a folder is in its way): the old slot survives.
  fs::create_directory(SaveSlotPath(3) + ".tmp");
  stageNumber = 6;
  WriteSaveSlot(3);
  EXPECT_EQ(ReadFileBytes(SaveSlotPath(3)), GOOD_LINE);
  fs::remove(SaveSlotPath(3) + ".tmp");

  // Normally the new line replaces it and no temporary file is left.
  WriteSaveSlot(3);
  EXPECT_EQ(ReadFields(SaveSlotPath(3))[SLOT_STAGE], 6);
  EXPECT_FALSE(fs::exists(SaveSlotPath(3) + ".tmp"));

  // Without the folder nothing is written and nothing fails.
  fs::remove_all("Option/sav");
  WriteSaveSlot(3);
  EXPECT_FALSE(fs::exists(SaveSlotPath(3)));
  WriteSaveSlot(61);
  WriteSaveSlot(-1);
}

}  // namespace
