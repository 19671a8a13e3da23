// The line reader beneath the text files (the pause and skill help, the
// staff roll, the balance table) on arbitrary bytes and buffer sizes: every
// line fits its buffer with its end byte, nothing is written past the
// buffer, no more bytes come out than the file holds, and the reader comes
// to the file's end.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/text_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // In memory where the machine has it: the files are written for every input.
  char shm[] = "/dev/shm/fuzz_text_lines_XXXXXX";
  char tmp[] = "/tmp/fuzz_text_lines_XXXXXX";
  const char* dir = mkdtemp(shm);
  if (dir == nullptr) dir = mkdtemp(tmp);
  if (dir == nullptr || chdir(dir) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // A buffer of one byte holds no character: no caller reads with less than two.
  const int bufferSize = 2 + data[0] % 96;
  if (FILE* file = std::fopen("text.txt", "wb")) {
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);
  }
  const int handle = OpenDataFile("text.txt");
  if (handle == 0) std::abort();
  std::vector<char> buffer(static_cast<size_t>(bufferSize) + 16, '\x7f');
  size_t total = 0;
  for (int lines = 0;; ++lines) {
    if (lines > static_cast<int>(size) + 1) std::abort();  // it must come to the end
    const int n = ReadDataLine(buffer.data(), bufferSize, handle);
    if (n < 0) break;
    if (n > bufferSize - 1 || buffer[n] != '\0') std::abort();
    for (size_t k = static_cast<size_t>(bufferSize); k < buffer.size(); ++k)
      if (buffer[k] != '\x7f') std::abort();  // never written past its size
    total += static_cast<size_t>(n);
  }
  if (total > size - 1) std::abort();
  if (CloseDataFile(handle) != 0) std::abort();
  return 0;
}
