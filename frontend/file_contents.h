// Whole small files of the front end (option values, save slots, replays):
// reads bounded by what such a file can hold, and writes that never lose the
// file that was there.
#pragma once

#include <cstddef>
#include <string>

enum class FileRead {
  Unreadable,  // missing, or a read failed
  TooLarge,    // more bytes than the limit: nothing such a file holds
  Ok,
};

// Reads the whole file at path into bytes, at most limit bytes of it.
FileRead ReadFileContents(const std::string& path, std::size_t limit, std::string& bytes);

// Writes bytes to a temporary file beside path and renames it over path, so
// an interrupted write never loses the file that was there. false when
// nothing could be written (the folder is missing, for one).
bool ReplaceFileContents(const std::string& path, const std::string& bytes);
