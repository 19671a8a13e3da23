// The save-slot reader on arbitrary text: a line is either refused or every
// field is in range, its list row fits its texts, and it writes back as the
// same fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontend/save_slots.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  SaveSlotRecord record{};
  if (!ParseSaveSlotText(text, record)) return 0;
  SaveSlotRow row{};
  FillSaveSlotRow(record, row);
  if (std::strlen(row.dateText) >= sizeof row.dateText - 1) std::abort();  // snprintf cut it short
  if (std::strlen(row.stageText) >= sizeof row.stageText - 1) std::abort();
  SaveSlotRecord again{};
  if (!ParseSaveSlotText(FormatSaveSlotLine(record), again)) std::abort();
  if (std::memcmp(record.field, again.field, sizeof record.field) != 0) std::abort();
  ApplySaveSlot(record);
  return 0;
}
