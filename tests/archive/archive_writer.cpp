/*
 * Builds an archive in memory from a list of paths and bytes, then scrambles it with a key and
 * writes it to disk. BuildArchiveImage lays out header, packed or plain file data and index, and
 * returns the still readable bytes along with the offsets where things landed. SetField, used with
 * EntryAt and DataOffsetField, can overwrite single fields of that image; this has to happen
 * before ScrambleArchive, whose result is XORed with the key. The version in the options decides
 * field widths, entry sizes and how the key is applied, so the functions must agree on the same
 * version limits.
 */
#include "archive/archive_writer.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "archive/archive_table.h"

namespace {

// One file or directory of the tree. Links are indices into the node vector, not pointers, so they
// stay valid when the vector grows; the root is node 0 with parent -1.
struct Node {
  std::string name;
  bool isDirectory;
  int file;  // index into the files given, -1 for a directory
  int parent;
  std::vector<int> children;
};

// Tells whether c opens a two-byte character. From version 4 on, code pages 936, 949 and 950 count
// each byte from 0x80 up as a lead; otherwise the Shift-JIS ranges apply.
bool IsLeadByte(std::uint32_t codePage, int version, unsigned char c) {
  const bool wideLeads = version >= 4 && (codePage == 936 || codePage == 949 || codePage == 950);
  return wideLeads ? c >= 0x80 : (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Raises ASCII letters only and keeps the length, which AppendNameRecord relies on when it sizes
// both copies of a name.
std::string Upper(const std::string& name, const WriterOptions& options) {
  std::string out = name;
  for (size_t i = 0; i < out.size(); i++) {
    if (IsLeadByte(options.codePage, options.version, static_cast<unsigned char>(out[i])) && i + 1 < out.size()) {
      // Skips the trail byte, which may have the value of a lower-case letter: after a lead of
      // 0x83, a 0x61 must stay 0x61 and not become 0x41.
      i++;
    } else if (out[i] >= 'a' && out[i] <= 'z') {
      out[i] = static_cast<char>(out[i] - 'a' + 'A');
    }
  }
  return out;
}

void PutLe16(std::vector<unsigned char>& b, std::uint64_t at, std::uint16_t v) {
  b[at] = static_cast<unsigned char>(v);
  b[at + 1] = static_cast<unsigned char>(v >> 8);
}

// Narrow layouts store 32 bits, the wide one 64.
void PutField(std::vector<unsigned char>& b, std::uint64_t at, std::uint64_t v, bool wide) {
  if (wide) {
    PutLe64(b, at, v);
  } else {
    PutLe32(b, at, static_cast<std::uint32_t>(v));
  }
}

// Appends the word count, the byte sum of the upper-case name, then the upper-case and the
// original name, each zero-padded to the same number of 4-byte words.
void AppendNameRecord(std::vector<unsigned char>& names, const std::string& name, const WriterOptions& options) {
  const std::string upper = Upper(name, options);
  // Adding 4 rather than 3 leaves room for at least one terminating zero: "abc" takes 1 word,
  // "abcd" takes 2, so its record is 4 + 2 * 8 = 20 bytes.
  const size_t words = (name.size() + 4) / 4;
  std::uint16_t sum = 0;
  for (unsigned char c : upper) sum = static_cast<std::uint16_t>(sum + c);
  const size_t at = names.size();
  names.resize(at + 4 + words * 8, 0);
  PutLe16(names, at, static_cast<std::uint16_t>(words));
  PutLe16(names, at + 2, sum);
  std::memcpy(&names[at + 4], upper.data(), upper.size());
  std::memcpy(&names[at + 4 + words * 4], name.data(), name.size());
}

// Matches directories ignoring case, so "Data/a" and "data/b" end up in one directory that keeps
// the spelling met first. Returns -1 when there is none.
int FindChild(const std::vector<Node>& nodes, int dir, const std::string& name, const WriterOptions& options) {
  for (int child : nodes[dir].children) {
    if (nodes[child].isDirectory && Upper(nodes[child].name, options) == Upper(name, options)) return child;
  }
  return -1;
}

}  // namespace

// Overwrites bytes that must already exist; the vector is not grown.
void PutLe32(std::vector<unsigned char>& b, std::uint64_t at, std::uint32_t v) {
  for (int i = 0; i < 4; i++) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

void PutLe64(std::vector<unsigned char>& b, std::uint64_t at, std::uint64_t v) {
  for (int i = 0; i < 8; i++) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

void SetField(ArchiveImage& image, std::uint64_t at, std::uint64_t value) {
  PutField(image.bytes, at, value, image.options.version >= 6);
}
int FieldWidth(const ArchiveImage& image) { return image.options.version >= 6 ? 8 : 4; }
// The entry offset is kept relative to the index block, so the block's start is added to get a
// position in the image's bytes.
std::uint64_t EntryAt(const ArchiveImage& image, int file) { return image.indexStart + image.files[file].entryOffset; }
// Position of the data offset inside a file entry: two leading fields and 24 bytes of times come
// first, so 2 * 8 + 24 = 40 or 2 * 4 + 24 = 32.
std::uint64_t DataOffsetField(const ArchiveImage& image) { return image.options.version >= 6 ? 40 : 32; }

std::vector<unsigned char> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The same n and seed give the same bytes on every run; the shifted index changes the pattern
// every 8 bytes.
std::vector<unsigned char> SeededBytes(std::size_t n, int seed) {
  std::vector<unsigned char> out(n);
  for (std::size_t i = 0; i < n; i++) out[i] = static_cast<unsigned char>((i * seed) ^ (i >> 3));
  return out;
}

std::string BytesText(const std::vector<unsigned char>& bytes) { return {bytes.begin(), bytes.end()}; }

// Greedy LZ packing with a single match candidate per hash. Output is a header, then literals and
// matches; a match starts with the escape byte, and a literal equal to the escape is written
// twice. Empty input gives just the header.
std::vector<unsigned char> PackData(const std::vector<unsigned char>& data) {
  size_t counts[256] = {};
  for (unsigned char c : data) counts[c]++;
  // The rarest byte becomes the escape, as each literal use of it costs an extra byte. On a tie
  // the lowest value wins.
  unsigned char escape = 0;
  for (int c = 1; c < 256; c++) {
    if (counts[c] < counts[escape]) escape = static_cast<unsigned char>(c);
  }
  std::vector<unsigned char> out(PACKED_HEADER_SIZE);
  const size_t n = data.size();
  // Latest position seen for each 16-bit hash, -1 for none. Positions inside a match are not
  // entered, which can only cost compression.
  std::vector<std::int64_t> lastAt(1 << 16, -1);
  auto hashAt = [&](size_t i) {
    std::uint32_t v;
    std::memcpy(&v, &data[i], 4);
    return (v * 2654435761u) >> 16;
  };
  std::uint64_t previousDistance = 0;
  size_t i = 0;
  while (i < n) {
    size_t bestLength = 0;
    std::uint64_t distance = 0;
    if (i + 4 <= n) {
      const std::uint32_t h = hashAt(i);
      const std::int64_t j = lastAt[h];
      lastAt[h] = static_cast<std::int64_t>(i);
      // The limit keeps distance - 1 within the three bytes that the longest distance form has.
      if (j >= 0 && i - j <= 0x1000000) {
        size_t length = 0;
        while (i + length < n && length < 8195 && data[j + length] == data[i + length]) length++;
        // Different bytes can share a hash, so the compared length decides. Lengths run from 4 to
        // 8195, making the length code 0 to 8191: 5 bits in the code byte and 8 in the extra one.
        if (length >= 4) {
          bestLength = length;
          distance = i - j;
        }
      }
    }
    if (bestLength == 0) {
      out.push_back(data[i]);
      if (data[i] == escape) out.push_back(escape);
      i++;
      continue;
    }
    const size_t lengthCode = bestLength - 4;
    const bool extra = lengthCode >= 32;
    // Selector 3 stands for the previous distance plus one and needs no distance bytes; 0, 1 and 2
    // mean one, two or three bytes. Length 40 at distance 300, not following 299, gives length
    // code 36, so v = (4 << 3) | 4 | 1 = 37, extra byte 1 and distance bytes 0x2B, 0x01.
    int selector = distance == previousDistance + 1 ? 3 : distance <= 0x100 ? 0 : distance <= 0x10000 ? 1 : 2;
    unsigned int v = static_cast<unsigned int>(((lengthCode & 31) << 3) | (extra ? 4 : 0) | selector);
    if (v == 255) {  // the one code that cannot be written: spell the distance out
      selector = distance <= 0x100 ? 0 : distance <= 0x10000 ? 1 : 2;
      v = static_cast<unsigned int>(((lengthCode & 31) << 3) | 4 | selector);
    }
    out.push_back(escape);
    // Codes from the escape value up move by one, so the byte after an escape equals the escape
    // only for a doubled literal. This is why 255 had to be avoided: it would wrap to 0.
    out.push_back(static_cast<unsigned char>(v < escape ? v : v + 1));
    if (extra) out.push_back(static_cast<unsigned char>(lengthCode >> 5));
    for (int k = 0; k < (selector == 3 ? 0 : selector + 1); k++) {
      out.push_back(static_cast<unsigned char>((distance - 1) >> (8 * k)));
    }
    previousDistance = distance;
    i += bestLength;
  }
  PutLe32(out, 0, static_cast<std::uint32_t>(n));
  // The packed size includes the header, so it can be filled in only once the output is complete.
  PutLe32(out, 4, static_cast<std::uint32_t>(out.size()));
  out[8] = escape;
  return out;
}

// Works in passes: build the tree, fix each table's offsets, lay out the data, then write the
// entries. Offsets must be known before writing, because entries refer to directories and names
// placed elsewhere.
ArchiveImage BuildArchiveImage(const std::vector<WriterFile>& files, const WriterOptions& options) {
  const int version = options.version;
  const bool wide = version >= 6;
  ArchiveImage image{};
  image.options = options;
  image.headerSize = wide ? 48 : version >= 4 ? 28 : 24;
  const int entrySize = wide ? 64 : version == 1 ? 40 : 44;
  const int dirSize = wide ? 32 : 16;

  // The tree, children in the order first met.
  std::vector<Node> nodes{{"", true, -1, -1, {}}};
  for (size_t f = 0; f < files.size(); f++) {
    const std::string& path = files[f].path;
    int dir = 0;
    size_t pos = 0;
    while (pos < path.size()) {
      size_t slash = path.find('/', pos);
      const bool last = slash == std::string::npos;
      const std::string part = path.substr(pos, last ? std::string::npos : slash - pos);
      pos = last ? path.size() : slash + 1;
      if (last) {
        nodes.push_back({part, false, static_cast<int>(f), dir, {}});
        nodes[dir].children.push_back(static_cast<int>(nodes.size() - 1));
        break;
      }
      int child = FindChild(nodes, dir, part, options);
      if (child < 0) {
        nodes.push_back({part, true, -1, dir, {}});
        child = static_cast<int>(nodes.size() - 1);
        nodes[dir].children.push_back(child);
      }
      dir = child;
    }
  }
  // Directories in pre-order: their table entries and their runs of file entries.
  std::vector<int> dirs;
  std::vector<int> stack{0};
  while (!stack.empty()) {
    const int d = stack.back();
    stack.pop_back();
    dirs.push_back(d);
    // Pushed in reverse so that the stack gives the directories back in the order first met.
    for (auto it = nodes[d].children.rbegin(); it != nodes[d].children.rend(); ++it) {
      if (nodes[*it].isDirectory) stack.push_back(*it);
    }
  }
  std::vector<std::uint64_t> dirOffset(nodes.size()), firstFile(nodes.size()), nameOffset(nodes.size());
  std::uint64_t entries = 0;
  for (size_t k = 0; k < dirs.size(); k++) {
    dirOffset[dirs[k]] = k * dirSize;
    // The children of a directory, subdirectories included, take consecutive entries. With "a.txt"
    // and "d/b.txt" and 44-byte entries, the root's run starts at 0 and that of d at 88.
    firstFile[dirs[k]] = entries * entrySize;
    entries += nodes[dirs[k]].children.size();
  }
  std::vector<unsigned char> names;
  // Starts at 1 because the root has no name record and no entry in the file table.
  for (size_t k = 1; k < nodes.size(); k++) {
    nameOffset[k] = names.size();
    AppendNameRecord(names, nodes[k].name, options);
  }

  // The data area, its offsets relative to its start.
  std::vector<unsigned char> data;
  image.files.resize(files.size());
  for (size_t f = 0; f < files.size(); f++) {
    const bool packed = files[f].packed && version != 1;  // only version 1 has no packed files
    const std::vector<unsigned char> stored = packed ? PackData(files[f].data) : files[f].data;
    image.files[f] = {files[f].path, 0, data.size(), stored.size(), files[f].data.size()};
    data.insert(data.end(), stored.begin(), stored.end());
  }
  image.fileTableOffset = names.size();
  image.directoryTableOffset = image.fileTableOffset + entries * entrySize;
  image.indexSize = image.directoryTableOffset + dirs.size() * dirSize;
  // The header, then the data area and the index block in the order asked.
  const std::uint64_t dataStart = options.indexFirst ? image.headerSize + image.indexSize : image.headerSize;
  image.indexStart = options.indexFirst ? image.headerSize : image.headerSize + data.size();
  // Turns offsets within the data area into positions in the whole image, which ScrambleArchive
  // needs; the file entries below subtract dataStart again.
  for (WrittenFile& written : image.files) written.storedOffset += dataStart;
  std::vector<unsigned char>& b = image.bytes;
  b.resize(image.headerSize + image.indexSize + data.size(), 0);
  std::copy(data.begin(), data.end(), b.begin() + static_cast<std::ptrdiff_t>(dataStart));
  std::memcpy(&b[image.indexStart], names.data(), names.size());

  const std::uint64_t fileTable = image.indexStart + image.fileTableOffset;
  const std::uint64_t dirTable = image.indexStart + image.directoryTableOffset;
  const int fw = wide ? 8 : 4;  // width of the narrow-or-wide fields
  for (int d : dirs) {
    const std::uint64_t at = dirTable + dirOffset[d];
    PutField(b, at, dirOffset[d], wide);
    // The root has no parent and gets all bits set, cut to 0xFFFFFFFF in the narrow layouts.
    PutField(b, at + fw, d == 0 ? ~std::uint64_t{0} : dirOffset[nodes[d].parent], wide);
    PutField(b, at + 2 * fw, nodes[d].children.size(), wide);
    PutField(b, at + 3 * fw, firstFile[d], wide);
    for (size_t c = 0; c < nodes[d].children.size(); c++) {
      const Node& node = nodes[nodes[d].children[c]];
      const std::uint64_t e = fileTable + firstFile[d] + c * entrySize;
      const WriterFile* file = node.isDirectory ? nullptr : &files[node.file];
      PutField(b, e, nameOffset[nodes[d].children[c]], wide);
      PutField(b, e + fw, node.isDirectory ? 0x10 : 0x20, wide);
      // Three 8-byte times follow the two leading fields; the middle one is left zero.
      const std::uint64_t times = wide ? 16 : 8;
      PutLe64(b, e + times, file ? file->creationTime : 0);
      PutLe64(b, e + times + 16, file ? file->lastWriteTime : 0);
      const std::uint64_t fields = times + 24;
      if (node.isDirectory) {
        PutField(b, e + fields, dirOffset[nodes[d].children[c]], wide);
        PutField(b, e + fields + fw, 0, wide);
        if (version != 1) PutField(b, e + fields + 2 * fw, ~std::uint64_t{0}, wide);
      } else {
        WrittenFile& written = image.files[node.file];
        written.entryOffset = e - image.indexStart;
        PutField(b, e + fields, written.storedOffset - dataStart, wide);
        PutField(b, e + fields + fw, written.dataSize, wide);
        const bool packed = file->packed && version != 1;
        // All bits set in the packed size marks data stored as it is. Version 1 entries lack this
        // field, hence their 40 bytes instead of 44.
        if (version != 1) PutField(b, e + fields + 2 * fw, packed ? written.storedSize : ~std::uint64_t{0}, wide);
      }
    }
  }
  for (int d : dirs) image.dirEntryOffsets.push_back(dirOffset[d]);

  PutLe16(b, 0, 0x5844);
  PutLe16(b, 2, static_cast<std::uint16_t>(version));
  // The index size takes 32 bits in the wide layout too, so the fields after it start at 8 in
  // every version.
  PutLe32(b, 4, static_cast<std::uint32_t>(image.indexSize));
  PutField(b, 8, dataStart, wide);
  PutField(b, 8 + fw, image.indexStart, wide);
  // Both table offsets count from the start of the index block, unlike the two positions before
  // them.
  PutField(b, 8 + 2 * fw, image.fileTableOffset, wide);
  PutField(b, 8 + 3 * fw, image.directoryTableOffset, wide);
  if (version >= 4) PutField(b, 8 + 4 * fw, options.codePage, wide);
  return image;
}

// Returns a scrambled copy and leaves the image readable. As the key is XORed in, applying the
// same key at the same positions again restores the bytes.
std::vector<unsigned char> ScrambleArchive(const ArchiveImage& image) {
  unsigned char key[ARCHIVE_KEY_LENGTH];
  if (image.options.alternativeKey) {
    std::memcpy(key, ALTERNATIVE_ARCHIVE_KEY, sizeof key);
  } else {
    BuildArchiveKey(image.options.keyString, key);
  }
  std::vector<unsigned char> out = image.bytes;
  // The key position is separate from the place in the output, and the bound on out.size() lets an
  // image whose bytes were cut short pass through.
  auto scramble = [&](std::uint64_t start, std::uint64_t length, std::uint64_t position) {
    for (std::uint64_t i = 0; i < length && start + i < out.size(); i++) {
      out[start + i] ^= key[(position + i) % ARCHIVE_KEY_LENGTH];
    }
  };
  // Up to version 4 one key run covers the whole archive, so a byte's key depends on its absolute
  // position.
  if (image.options.version <= 4) {
    scramble(0, out.size(), 0);
    return out;
  }
  scramble(0, image.headerSize, 0);
  // Later versions start each file's key at its unpacked size, even when the data is packed, while
  // header and index start at 0.
  for (const WrittenFile& f : image.files) scramble(f.storedOffset, f.storedSize, f.dataSize);
  scramble(image.indexStart, image.indexSize, 0);
  return out;
}

// Replaces an existing file, and an empty vector leaves an empty one. The single check after the
// write also catches a failed open, since the stream stays in its failed state.
void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

void WriteArchive(const std::string& path, const std::vector<WriterFile>& files, const WriterOptions& options) {
  WriteBytes(path, ScrambleArchive(BuildArchiveImage(files, options)));
}
