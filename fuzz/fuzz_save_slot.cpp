// The save-slot reader on arbitrary text: the fields it reads keep the
// difficulty, stage and skill levels within their tables, its list row is
// built within bounds, and a line read whole writes back as the same fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/game_state.h"
#include "frontend/save_slots.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  SaveSlotRecord record{};
  const int fieldsRead = ParseSaveSlotText(text, record);
  Check(fieldsRead >= 0 && fieldsRead <= SAVE_FIELD_COUNT);
  const int32_t* f = record.field;
  Check(f[SLOT_DIFFICULTY] >= 0 && f[SLOT_DIFFICULTY] < DIFFICULTY_COUNT);
  if (fieldsRead > SLOT_STAGE) Check(f[SLOT_STAGE] >= 1 && f[SLOT_STAGE] <= PLAYING_STAGE_COUNT);
  for (int i = 0; i < SKILL_COUNT && SLOT_FIRST_SKILL_LEVEL + i < fieldsRead; ++i) {
    Check(f[SLOT_FIRST_SKILL_LEVEL + i] >= 0 && f[SLOT_FIRST_SKILL_LEVEL + i] <= skillMaxLevels[i]);
  }
  SaveSlotRow row{};
  FillSaveSlotRow(record, row);  // the sanitizers see a text or a label read out of bounds
  if (fieldsRead == SAVE_FIELD_COUNT) {
    SaveSlotRecord again{};
    Check(ParseSaveSlotText(FormatSaveSlotLine(record), again) == SAVE_FIELD_COUNT);
    Check(std::memcmp(record.field, again.field, sizeof record.field) == 0);
  }
  ApplySaveSlot(record, fieldsRead);
  return 0;
}
