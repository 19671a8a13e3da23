// Whole small files of the front end (option values, save slots, replays):
// reads bounded by what such a file can hold, and writes that never lose the
// file that was there.
#pragma once

#include <cstddef>
#include <string>

#include "platform/replace_file.h"  // ReplaceFileContents, the writes

enum class FileRead {
  Unreadable,  // missing, not a plain file (a pipe, a device, a folder), or a read failed
  TooLarge,    // more bytes than the limit: nothing such a file holds; its first limit bytes are read
  Ok,
};

// Reads the whole file at path into bytes, at most limit bytes of it.
FileRead ReadFileContents(const std::string& path, std::size_t limit, std::string& bytes);
