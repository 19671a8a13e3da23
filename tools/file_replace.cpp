#include "tools/file_replace.h"

#include "platform/replace_file.h"

bool ReplaceFileBytes(const std::filesystem::path& path, const std::string& bytes) {
  return ReplaceFileContents(path.string(), bytes);
}
