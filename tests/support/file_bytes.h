#pragma once
// Whole files as strings, for tests that lay out input files and check what
// the game wrote. Bytes go in and come out as they are (no line-end changes).
#include <string>

// Writes bytes to path, replacing it; a missing folder is not made, so the
// write then does nothing.
void WriteFileBytes(const std::string& path, const std::string& bytes);
// The whole file, "" when it cannot be read.
std::string ReadFileBytes(const std::string& path);
