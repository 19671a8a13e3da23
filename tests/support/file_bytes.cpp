/*
 * Moves whole files through binary streams that live only inside each call, so the file is closed
 * on return.
 */
#include "support/file_bytes.h"

#include <fstream>
#include <iterator>

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
