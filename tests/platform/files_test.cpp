// The line reader, the stream table beneath every load, case-insensitive
// paths and the file-system search.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/name_pattern.h"
#include "platform/replace_file.h"
#include "platform_fixture.h"

namespace {

struct Line {
  int result;
  std::string text;
};

std::vector<Line> ReadAllLines(const std::string& path, int size) {
  std::vector<Line> lines;
  int h = OpenDataFile(path.c_str());
  EXPECT_NE(h, 0);
  std::vector<char> buffer(size + 1, 'Z');
  buffer[size] = 0;
  for (int i = 0; i < 20; i++) {
    int r = ReadDataLine(buffer.data(), size, h);
    lines.push_back({r, buffer.data()});
    if (r < 0) break;
  }
  EXPECT_EQ(CloseDataFile(h), 0);
  return lines;
}

using PlatformFiles = HeadlessPlatformTest;

TEST_F(PlatformFiles, LineReaderEdgeCases) {
  struct Case {
    const char* name;
    std::string content;
    int size;
    std::vector<Line> expected;  // the last entry is the end: -1 with the buffer as it was
  } cases[] = {
      {"crlf", "ab\r\ncd\r\n", 80, {{2, "ab"}, {2, "cd"}, {-1, "cd"}}},
      {"lf only", "ab\ncd\n", 80, {{2, "ab"}, {2, "cd"}, {-1, "cd"}}},
      {"no final newline", "ab\r\ncd", 80, {{2, "ab"}, {2, "cd"}, {-1, "cd"}}},
      {"empty file", "", 80, {{-1, std::string(80, 'Z')}}},
      {"empty lines", "\r\n\r\nx\r\n", 80, {{0, ""}, {0, ""}, {1, "x"}, {-1, "x"}}},
      // Over-long: cut after size - 1 bytes, the rest is the next line.
      {"long line", "abcdefgh\r\nij\r\n", 4, {{3, "abc"}, {3, "def"}, {2, "gh"}, {2, "ij"}, {-1, "ij"}}},
      // Exactly size - 1 bytes: the line end then reads as an empty line.
      {"exact fit", "abc\r\nde\r\n", 4, {{3, "abc"}, {0, ""}, {2, "de"}, {-1, "de"}}},
      {"shift-jis kept", "\x93\xfa\x96\x7b\r\n", 80, {{4, "\x93\xfa\x96\x7b"}, {-1, "\x93\xfa\x96\x7b"}}},
  };
  for (const Case& c : cases) {
    std::string path = WriteFile(scratch + "/lines.txt", c.content);
    std::vector<Line> got = ReadAllLines(path, c.size);
    ASSERT_EQ(got.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < got.size(); i++) {
      EXPECT_EQ(got[i].result, c.expected[i].result) << c.name << " line " << i;
      EXPECT_EQ(got[i].text, c.expected[i].text) << c.name << " line " << i;
    }
  }
}

TEST_F(PlatformFiles, BadTextHandlesAreRefused) {
  char buffer[8] = "keep";
  EXPECT_EQ(OpenDataFile((scratch + "/missing.txt").c_str()), 0);
  int h = OpenDataFile(WriteFile(scratch + "/a.txt", "x\r\n").c_str());
  ASSERT_GT(h, 0);
  EXPECT_EQ(ReadDataLine(buffer, 0, h), -1);
  EXPECT_EQ(ReadDataLine(nullptr, 8, h), -1);
  EXPECT_EQ(CloseDataFile(h), 0);
  for (int bad : {0, -1, h, h + 100}) {
    EXPECT_EQ(ReadDataLine(buffer, 8, bad), -1);
    EXPECT_EQ(CloseDataFile(bad), -1);
  }
  EXPECT_STREQ(buffer, "keep");
  EXPECT_NE(OpenDataFile((scratch + "/a.txt").c_str()), h);
}

int opensSeen = 0;
StreamHandle CountingOpen(const char* path, int cache, int blockRead, int background) {
  opensSeen++;
  return PLAIN_STREAM_FUNCTIONS.open(path, cache, blockRead, background);
}

TEST_F(PlatformFiles, EveryLoadGoesThroughTheStreamTable) {
  std::string txt = WriteFile(scratch + "/t.txt", "x\r\n");
  std::string wav = WriteWav(scratch + "/s.wav");
  std::string bmp = WriteBmp(scratch + "/i.bmp", 4, 4, [](int, int) { return Rgb{1, 2, 3}; });
  // Another file for the cells: a file loaded while loaded shares its pixels.
  std::string sheet = WriteBmp(scratch + "/j.bmp", 4, 4, [](int, int) { return Rgb{1, 2, 3}; });
  streamFunctions.open = CountingOpen;
  int cells[2];
  EXPECT_NE(OpenDataFile(txt.c_str()), 0);
  EXPECT_GT(LoadSoundFile(wav.c_str()), 0);
  EXPECT_GT(LoadImageFile(bmp.c_str()), 0);
  EXPECT_EQ(LoadImageCells(sheet.c_str(), 2, 2, 1, 2, 2, cells), 0);
  streamFunctions = PLAIN_STREAM_FUNCTIONS;
  EXPECT_EQ(opensSeen, 4);
}

TEST_F(PlatformFiles, PathsFallBackToACaseInsensitiveMatch) {
  std::filesystem::create_directories(scratch + "/Data/Txt");
  WriteFile(scratch + "/Data/Txt/Help.TXT", "found\r\n");
  char line[16] = "";
  int h = OpenDataFile((scratch + "/data/txt/help.txt").c_str());
  ASSERT_GT(h, 0);
  EXPECT_EQ(ReadDataLine(line, 16, h), 5);
  EXPECT_STREQ(line, "found");
  CloseDataFile(h);
  EXPECT_NE(OpenDataFile((scratch + "\\DATA\\TXT\\HELP.txt").c_str()), 0);  // '\' works as '/'
  EXPECT_EQ(OpenDataFile((scratch + "/data/txt/help.txt2").c_str()), 0);
  EXPECT_EQ(OpenDataFile((scratch + "/data/txt").c_str()), 0);  // a directory is not a file
}

TEST_F(PlatformFiles, PlainStreamsSeekTellAndReportTheEnd) {
  std::string path = WriteFile(scratch + "/bytes.bin", "0123456789");
  const StreamFunctions& f = streamFunctions;
  StreamHandle h = f.open(path.c_str(), 0, 1, 0);
  ASSERT_NE(h, 0);
  char b[16] = {};
  EXPECT_EQ(f.seek(h, -3, 2), 0);
  EXPECT_EQ(f.tell(h), 7);
  EXPECT_EQ(f.read(b, 1, 3, h), 3);
  EXPECT_EQ(f.isAtEnd(h), 0);  // a read that ends exactly at the end does not report it
  EXPECT_EQ(f.read(b, 1, 1, h), 0);
  EXPECT_EQ(f.isAtEnd(h), -1);
  EXPECT_EQ(f.seek(h, 2, 0), 0);
  EXPECT_EQ(f.isAtEnd(h), 0);
  EXPECT_EQ(f.read(b, 4, 2, h), 2);
  EXPECT_EQ(std::string(b, 8), "23456789");
  EXPECT_EQ(f.isIdle(h), 1);
  EXPECT_EQ(f.close(h), 0);
  EXPECT_EQ(f.open((scratch + "/none").c_str(), 0, 1, 0), 0);
  EXPECT_EQ(f.close(0), -1);
  EXPECT_EQ(f.read(b, 1, 1, 0), -1);
}

// The file system's rule: "*" and "*.*" take every name, a star any run of
// characters, going back to take a longer one when the rest does not match.
TEST(PlainNamePattern, StarsTakeAnyRunAndStarDotStarTakesEveryName) {
  const struct {
    const char* name;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"ANYTHING", "*", true},     {".", "*", true},             {"..", "*", true},
      {"A.B", "*.*", true},        {"AB", "*.*", true},          {"A.", "*.*", true},
      {".", "*.*", true},          {"..", "*.*", true},          {"ABC", "ABC*", true},
      {"ABCD", "ABC*", true},      {"AXBYB", "A*B", true},       {"AXBYC", "A*B", false},
      {"AAB", "*AB", true},        {"A.PNG.PNG", "*.PNG", true}, {"A.PNGX", "*.PNG", false},
      {"A.B.C", "*.*.*", true},    {"A.B", "*.*.*", false},      {"AB", "*.", false},
      {"A.", "*.", true},          {"ABC", "A?C", true},         {"AC", "A?C", false},
      {"ABCD", "ABC", false},      {"AB", "ABC", false},         {"ABC", "A**C", true},
      {"\x83\x41", "*A", false},     // the A is the second byte of a character
      {"\x83\x41" "B", "*B", true},
      {"\x83\x41", "?", true},       // '?' takes a whole character
      {"X\x83\x41", "?\x83\x41", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MatchNamePattern(c.name, c.pattern, IsShiftJisLeadByte) == 0, c.matches)
        << c.name << " against " << c.pattern;
  }
}

TEST_F(PlatformFiles, FileSearchListsMatchingNamesInOrder) {
  std::filesystem::create_directories(scratch + "/replay/sub");
  WriteFile(scratch + "/replay/b.rpy", "12");
  WriteFile(scratch + "/replay/A.RPY", "1");
  WriteFile(scratch + "/replay/c.txt", "");
  auto list = [](const std::string& pattern) {
    std::vector<std::string> names;
    FoundFileInfo info;
    FileSearchHandle s = streamFunctions.beginFileSearch(pattern.c_str(), &info);
    if (s == -1) return names;
    do names.push_back(info.name);
    while (streamFunctions.continueFileSearch(s, &info) == 0);
    EXPECT_EQ(streamFunctions.endFileSearch(s), 0);
    return names;
  };
  // "*.*" takes every name, the folder "sub" without a point too.
  EXPECT_EQ(list(scratch + "/replay/*.*"), (std::vector<std::string>{".", "..", "A.RPY", "b.rpy", "c.txt", "sub"}));
  EXPECT_EQ(list(scratch + "/replay/*"), (std::vector<std::string>{".", "..", "A.RPY", "b.rpy", "c.txt", "sub"}));
  EXPECT_EQ(list(scratch + "/Replay/*.rpy"), (std::vector<std::string>{"A.RPY", "b.rpy"}));
  EXPECT_TRUE(list(scratch + "/replay/*.bmp").empty());
  EXPECT_TRUE(list(scratch + "/nowhere/*.*").empty());
  FoundFileInfo info;
  FileSearchHandle s = FindFirstPlainFile((scratch + "/replay/b*").c_str(), &info);
  ASSERT_NE(s, -1);
  EXPECT_EQ(info.size, 2u);
  EXPECT_EQ(info.isDirectory, 0);
  EXPECT_EQ(FindNextPlainFile(s, &info), -1);
  FindClosePlainFile(s);
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A file that must not replace anything: whatever holds the name (a file, a
// folder, a link leading nowhere) stays as it was, and no temporary file is
// left either way.
TEST_F(PlatformFiles, CreatedFilesNeverReplaceAnEntryOfTheirName) {
  namespace fs = std::filesystem;
  const std::string dir = scratch + "/shots";
  fs::create_directories(dir + "/folder.bmp");
  WriteFile(dir + "/file.bmp", "old picture");
  fs::create_symlink("nowhere.bmp", dir + "/link.bmp");
  for (const char* name : {"file.bmp", "folder.bmp", "link.bmp"}) {
    EXPECT_FALSE(CreateFileContents(dir + "/" + name, "new picture")) << name;
  }
  EXPECT_EQ(FileText(dir + "/file.bmp"), "old picture");
  EXPECT_TRUE(fs::is_directory(dir + "/folder.bmp"));
  EXPECT_EQ(fs::read_symlink(dir + "/link.bmp"), "nowhere.bmp");
  EXPECT_FALSE(fs::exists(dir + "/nowhere.bmp"));
  EXPECT_TRUE(CreateFileContents(dir + "/free.bmp", "new picture"));
  EXPECT_EQ(FileText(dir + "/free.bmp"), "new picture");
  EXPECT_FALSE(CreateFileContents(scratch + "/no/such/folder.bmp", "x"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 4) << "a temporary file stayed";
}

// Where a write would make its temporary file something else stands (an
// entry planted at the name the write tries first): it is another's, and
// stays as it was, never removed, followed or opened; the write takes
// another name and succeeds. Nothing goes through a link, nothing into a
// pipe, and no temporary file of the write's own is left behind.
std::string plantedAt;
void (*plantAtFirstName)(const std::string& temporary, const std::string& outside) = nullptr;
std::string plantOutside;
int plantedPipe = -1;

void PlantAtTheFirstTemporaryName(TemporaryFileStep step, const std::string& temporary) {
  if (step != TemporaryFileStep::Naming || !plantedAt.empty()) return;
  plantedAt = temporary;
  plantAtFirstName(temporary, plantOutside);
}

TEST_F(PlatformFiles, WritesNeverGoThroughWhatStandsAtTheTemporaryName) {
  namespace fs = std::filesystem;
  const std::string outside = scratch + "/outside";
  const struct {
    const char* what;
    void (*plant)(const std::string& temporary, const std::string& outside);
  } cases[] = {
      {"a link to a file elsewhere",
       [](const std::string& t, const std::string& o) { fs::create_symlink(o + "/file.txt", t); }},
      {"a link leading nowhere",
       [](const std::string& t, const std::string& o) { fs::create_symlink(o + "/missing.txt", t); }},
      {"a link to a folder", [](const std::string& t, const std::string& o) { fs::create_symlink(o + "/folder", t); }},
      {"another write's file", [](const std::string& t, const std::string&) { WriteFile(t, "cut sh"); }},
      {"a folder", [](const std::string& t, const std::string&) { fs::create_directory(t); }},
      // Held open for reading, so that a write opening it would not wait
      // for a reader but put its bytes there.
      {"a pipe",
       [](const std::string& t, const std::string&) {
         ASSERT_EQ(mkfifo(t.c_str(), 0600), 0);
         plantedPipe = open(t.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
       }},
  };
  const struct {
    const char* name;
    bool (*write)(const std::string&, const std::string&);
    bool replaces;
  } writers[] = {{"ReplaceFileContents", ReplaceFileContents, true}, {"CreateFileContents", CreateFileContents, false}};
  for (const auto& writer : writers) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(writer.name) + " with " + c.what + " at the temporary name");
      const std::string dir = scratch + "/written";
      for (const std::string& folder : {dir, outside}) fs::remove_all(folder);
      fs::create_directories(dir);
      fs::create_directories(outside + "/folder");
      WriteFile(outside + "/file.txt", "not the game's");
      const std::string path = dir + "/file.dat";
      if (writer.replaces) WriteFile(path, "old");
      plantedAt.clear();
      plantAtFirstName = c.plant;
      plantOutside = outside;
      temporaryFileStepHook = PlantAtTheFirstTemporaryName;
      const bool written = writer.write(path, "new");
      temporaryFileStepHook = nullptr;
      ASSERT_FALSE(plantedAt.empty());
      EXPECT_TRUE(written);
      EXPECT_EQ(FileText(path), "new");
      // The planted entry stays as it was (nothing was written into the
      // pipe), and nothing else is left.
      const fs::file_status planted = fs::symlink_status(plantedAt);
      EXPECT_TRUE(fs::exists(planted));
      if (fs::is_symlink(planted)) {
        EXPECT_EQ(fs::read_symlink(plantedAt).parent_path(), outside);
      }
      if (fs::is_regular_file(planted)) {
        EXPECT_EQ(FileText(plantedAt), "cut sh");
      }
      if (plantedPipe >= 0) {
        EXPECT_TRUE(fs::is_fifo(planted));
        char byte;
        EXPECT_LE(read(plantedPipe, &byte, 1), 0) << "bytes were written into the pipe";
        close(plantedPipe);
        plantedPipe = -1;
      }
      EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 2) << "a temporary file stayed";
      EXPECT_EQ(FileText(outside + "/file.txt"), "not the game's");
      EXPECT_FALSE(fs::exists(outside + "/missing.txt"));
      EXPECT_TRUE(fs::is_empty(outside + "/folder"));
    }
  }
}

// What a cut-short write leaves is removed, when its name is a temporary name
// of a name the writer gives (its own, or the one earlier writes gave) and no
// write holds it locked: a plain file. A player's file of a like name, a
// link, a folder or a pipe of that name, a temporary file a write still
// holds, and the written files themselves stay.
TEST_F(PlatformFiles, RemovingTemporaryFilesTakesOnlyTheWritersOwn) {
  namespace fs = std::filesystem;
  const std::string dir = scratch + "/sav";
  fs::create_directories(dir + "/save02.dat.tmp");
  fs::create_directories(dir + "/save02.dat.51-0.tmp");
  const std::vector<std::string> removed = {"save01.dat.tmp", "save03.dat.tmp", "save01.dat.4242-0.tmp",
                                            "save03.dat.1-17.tmp"};
  for (const std::string& name : removed) WriteFile(dir + "/" + name, name == "save03.dat.tmp" ? "" : "cut sh");
  const std::vector<std::string> players = {"notes.tmp",           "mine.dat.tmp",         "save01.dat.tmp.keep",
                                            "save01.dat.TMP",      "save01.dat.12a-4.tmp", "save01.dat.-4.tmp",
                                            "save01.dat.12-.tmp",  "save01.dat.12.tmp",    "save01.dat12-4.tmp",
                                            "save01.dat.1-2-3.tmp"};
  WriteFile(dir + "/save01.dat", "whole");
  for (const std::string& name : players) WriteFile(dir + "/" + name, "the player's");
  fs::create_symlink("save01.dat", dir + "/save04.dat.tmp");
  fs::create_symlink("save01.dat", dir + "/save04.dat.9-9.tmp");
  ASSERT_EQ(mkfifo((dir + "/save05.dat.tmp").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((dir + "/save05.dat.77-1.tmp").c_str(), 0600), 0);
  // A write under way holds its temporary file locked.
  WriteFile(dir + "/save06.dat.300-2.tmp", "being writ");
  const int held = open((dir + "/save06.dat.300-2.tmp").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  std::vector<std::string> staying = players;
  for (const char* name : {"save01.dat", "save02.dat.tmp", "save02.dat.51-0.tmp", "save04.dat.tmp",
                           "save04.dat.9-9.tmp", "save05.dat.tmp", "save05.dat.77-1.tmp", "save06.dat.300-2.tmp"}) {
    staying.push_back(name);
  }
  const auto isSlotName = [](const std::string& name) { return name.rfind("save", 0) == 0 && name.size() == 10; };
  EXPECT_EQ(RemoveTemporaryFiles(dir, isSlotName), static_cast<int>(removed.size()));
  close(held);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir)) left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  std::sort(staying.begin(), staying.end());
  EXPECT_EQ(left, staying);
  EXPECT_EQ(FileText(dir + "/save01.dat"), "whole");
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(dir + "/save05.dat.77-1.tmp")));
  EXPECT_EQ(RemoveTemporaryFiles(scratch + "/missing", isSlotName), 0);
}

}  // namespace
