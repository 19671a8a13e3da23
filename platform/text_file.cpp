// Text files read line by line through the stream table.
#include "platform/text_file.h"

#include <cstring>
#include <vector>

#include "platform/backend_state.h"

namespace {

struct TextFile {
  bool open;
  std::vector<unsigned char> data;  // the whole file
  size_t position;
};

// Index = handle; index 0 is never used, so 0 can mean a failed open.
// Closed entries stay (emptied) so a handle is never handed out twice.
std::vector<TextFile> textFiles(1);

TextFile* FindTextFile(int handle) {
  if (handle <= 0 || handle >= static_cast<int>(textFiles.size())) return nullptr;
  return textFiles[handle].open ? &textFiles[handle] : nullptr;
}

}  // namespace

int OpenDataFile(const char* path, int) {
  TextFile file{true, {}, 0};
  if (!ReadWholeFile(path, file.data)) return 0;
  textFiles.push_back(std::move(file));
  return static_cast<int>(textFiles.size() - 1);
}

int ReadDataLine(char* buffer, int size, int handle) {
  TextFile* file = FindTextFile(handle);
  if (!file || !buffer || size < 1) return -1;
  const std::vector<unsigned char>& d = file->data;
  size_t& pos = file->position;
  if (pos >= d.size()) return -1;  // at the end the caller's buffer stays as it was
  int stored = 0;
  while (pos < d.size()) {
    // A full buffer ends the line before its line end is looked at, so the
    // rest of a long line (or its bare line end) comes with the next call.
    if (stored == size - 1) break;
    if (d[pos] == '\n') {
      pos++;
      break;
    }
    if (d[pos] == '\r' && pos + 1 < d.size() && d[pos + 1] == '\n') {
      pos += 2;
      break;
    }
    buffer[stored++] = static_cast<char>(d[pos++]);
  }
  buffer[stored] = 0;
  return stored;
}

int CloseDataFile(int handle) {
  TextFile* file = FindTextFile(handle);
  if (!file) return -1;
  *file = TextFile{false, {}, 0};
  return 0;
}
