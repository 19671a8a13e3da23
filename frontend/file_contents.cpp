#include "frontend/file_contents.h"

#include <cstdio>

FileRead ReadFileContents(const std::string& path, std::size_t limit, std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return FileRead::Unreadable;
  bytes.clear();
  char buffer[4096];
  FileRead result = FileRead::Ok;
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
    if (bytes.size() + n > limit) {
      result = FileRead::TooLarge;
      break;
    }
    bytes.append(buffer, n);
  }
  if (std::ferror(file) != 0) result = FileRead::Unreadable;
  std::fclose(file);
  return result;
}
