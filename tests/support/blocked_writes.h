#pragma once
// Writes that cannot make their temporary file: while a BlockedTemporaryFiles
// lives, a folder stands at every name a write tries for its temporary file,
// as one a player made there would; the folders go with it.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/replace_file.h"

class BlockedTemporaryFiles {
 public:
  BlockedTemporaryFiles() { temporaryFileStepHook = Plant; }
  ~BlockedTemporaryFiles() {
    temporaryFileStepHook = nullptr;
    std::error_code ec;
    for (const std::string& path : planted_) std::filesystem::remove(path, ec);
    planted_.clear();
  }
  BlockedTemporaryFiles(const BlockedTemporaryFiles&) = delete;
  BlockedTemporaryFiles& operator=(const BlockedTemporaryFiles&) = delete;

 private:
  static void Plant(TemporaryFileStep step, const std::string& temporary) {
    if (step != TemporaryFileStep::Naming) return;
    std::error_code ec;
    if (std::filesystem::create_directory(temporary, ec)) planted_.push_back(temporary);
  }
  inline static std::vector<std::string> planted_;
};
