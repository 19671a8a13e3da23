/*
 * Checks the game's data as it lies in the run folder against the tables and builders that
 * describe it: images by cell size, sounds by their leading bytes, maps by rules and decoding,
 * then texts, option files and the sample replay. RunFile turns the relative paths those tables
 * give into files on disk. The last test instead runs the data generator twice into scratch
 * folders and compares the results. The tests share no state and can run in any order.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/asset_table.h"
#include "core/map.h"
#include "support/file_bytes.h"
#include "support/run_folder.h"
#include "tools/data_files.h"
#include "tools/data_set.h"
#include "tools/maps.h"

namespace fs = std::filesystem;

namespace {

// The path must be relative: joining an absolute one with / would drop the run folder.
fs::path RunFile(const std::string& relative) { return fs::path(FLIT_RUN_DIR) / relative; }

// Splits CR LF text into lines; false when a line feed comes without its CR.
bool SplitCrLf(const std::string& text, std::vector<std::string>& lines) {
  // On failure the lines before the bad line feed stay in `lines`; empty text returns true with
  // none, so callers check for that themselves.
  lines.clear();
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') continue;
    if (i == 0 || text[i - 1] != '\r') return false;
    // The length leaves out the CR: for "ab\r\n", start is 0 and i is 3, giving 2 characters.
    lines.push_back(text.substr(start, i - 1 - start));
    start = i + 1;
  }
  return start == text.size();  // the last line ends with CR LF too
}

}  // namespace

TEST(DataSet, EveryTableImageExistsAtItsCellSize) {
  std::vector<std::string> conflicts;
  std::vector<ImageAsset> images = CollectImageAssets(&conflicts);
  // front() is evaluated only when the check fails, so it is never called on an empty list.
  EXPECT_TRUE(conflicts.empty()) << conflicts.front();
  // An empty table would let the loop below pass without checking anything.
  ASSERT_FALSE(images.empty());
  for (const ImageAsset& a : images) {
    SDL_Surface* s = IMG_Load(RunFile(a.path).string().c_str());
    ASSERT_NE(s, nullptr) << a.path;
    EXPECT_EQ(s->w, a.cellWidth * a.columns) << a.path;
    EXPECT_EQ(s->h, a.cellHeight * a.rows) << a.path;
    std::string ext = fs::path(a.path).extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // BMPs carry no alpha (the colour key marks transparency); PNGs do.
    EXPECT_EQ(SDL_ISPIXELFORMAT_ALPHA(s->format->format), ext == ".png") << a.path;
    SDL_FreeSurface(s);
  }
}

TEST(DataSet, EverySoundAndTrackExistsInItsFormat) {
  ASSERT_FALSE(SoundAssets().empty());
  for (const AudioAsset& a : SoundAssets()) {
    std::string bytes = ReadFileBytes(RunFile(a.path));
    // A plain PCM WAV header takes 44 bytes, so a header without samples fails. Stopping here also
    // keeps the substr calls below in range.
    ASSERT_GT(bytes.size(), 44u) << a.path;
    bool ogg = fs::path(a.path).extension() == ".ogg";
    EXPECT_EQ(bytes.substr(0, 4), ogg ? "OggS" : "RIFF") << a.path;
    if (!ogg) {
      // Bytes 4 to 7 hold the RIFF size and are skipped; the format chunk has to come straight
      // after the WAVE tag.
      EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ") << a.path;
    }
  }
}

TEST(DataSet, EveryMapKeepsTheRulesAndLoads) {
  std::vector<BuiltMap> maps = BuildAllMaps();
  ASSERT_GE(maps.size(), 22u);  // 8 backgrounds, 14 stage maps, the mazes
  for (const BuiltMap& m : maps) {
    // The rules are checked on the freshly built bytes; the file on disk is compared with them by
    // size and then decoded itself.
    EXPECT_EQ(CheckMap(m.bytes, m.rules), "") << m.path;
    std::string file = ReadFileBytes(RunFile(m.path));
    ASSERT_EQ(file.size(), m.bytes.size()) << m.path;
    MapFile loaded;
    std::string error;
    ASSERT_TRUE(DecodeMapFile(reinterpret_cast<const uint8_t*>(file.data()), file.size(), loaded, &error))
        << m.path << ": " << error;
    EXPECT_EQ(loaded.bitsPerCell, 16) << m.path;
    if (m.rules.kind == MapKind::BACKGROUND) {
      EXPECT_TRUE(CheckMapFits(loaded, BG_GRID_COLUMNS, BG_GRID_ROWS, m.path.c_str(), &error)) << error;
    } else {
      EXPECT_TRUE(CheckMapFits(loaded, MAP_GRID_COLUMNS, MAP_GRID_ROWS, m.path.c_str(), &error)) << error;
    }
  }
}

TEST(DataSet, StageOneHasEveryShapeAndEveryCommonKind) {
  MapImage map = BuildStageMap(DescribeStage1(), false);
  bool shapes[32] = {}, kinds[24] = {};
  for (int row = 0; row < map.height; ++row)
    for (int col = 0; col < map.width; ++col) {
      int code = map.GetCode(3, col, row);
      if (code >= 1 && code < 32) shapes[code] = true;
      // The cell stores the spawn code plus one, so a stored 65 is spawn 64, kind 0.
      int spawn = map.GetCode(2, col, row) - 1;
      if (spawn >= 64) {
        // From 64 to 207 the kinds repeat in three bands of 48, and from 208 they count up
        // directly: 119 gives 55 % 48 = 7, and 210 gives 2.
        int kind = spawn >= 208 ? spawn - 208 : (spawn - 64) % 48;
        if (kind < 24) kinds[kind] = true;  // 24 and up: the stage's own kinds
      }
    }
  // Codes 16 and 17 are left out, so 29 shapes are required.
  for (int code = 1; code < 32; ++code)
    if (code % 16 != 0 && code != 17) {
      EXPECT_TRUE(shapes[code]) << "collision shape " << code;
    }
  // Kinds 4 and 16 to 21 may be recorded above but are not required.
  for (int kind : {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 22, 23})
    EXPECT_TRUE(kinds[kind]) << "common kind " << kind;
}

TEST(DataSet, TextsAreShiftJisWithCrLf) {
  for (const std::string& path : TextFilePaths()) {
    std::string text = ReadFileBytes(RunFile(path));
    std::vector<std::string> lines;
    ASSERT_TRUE(SplitCrLf(text, lines)) << path << " has a line end other than CR LF";
    ASSERT_FALSE(lines.empty()) << path;
    // Decodes as code page 932 (Shift-JIS) back to UTF-8.
    iconv_t cd = iconv_open("UTF-8", "CP932");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    // One CP932 byte becomes at most three in UTF-8 (a half-width katakana does), so the output
    // cannot run out of room and pass for a decoding error.
    std::string in = text, out(text.size() * 3 + 4, '\0');
    char* ip = in.data();
    char* op = out.data();
    size_t il = in.size(), ol = out.size();
    // Success returns a count of inexact conversions, which need not be 0; only -1 means an
    // invalid or cut-off sequence.
    EXPECT_NE(iconv(cd, &ip, &il, &op, &ol), static_cast<size_t>(-1)) << path;
    iconv_close(cd);
    if (path.find("PauseMenu") != std::string::npos) {
      EXPECT_LE(lines.size(), 4u) << path;
      // Sizes are in bytes: a line under 80 holds at most 39 double-byte characters.
      for (const std::string& l : lines) EXPECT_LT(l.size(), 80u) << path;
    } else if (path.find("skill") != std::string::npos) {
      EXPECT_EQ(lines.size(), 35u) << path;
      for (const std::string& l : lines) EXPECT_LT(l.size(), 128u) << path;
    } else {
      // The staff roll: no empty line (it would end the roll), short lines,
      // only characters the bitmap font draws.
      EXPECT_LE(lines.size(), 64u);
      for (const std::string& l : lines) {
        EXPECT_FALSE(l.empty());
        EXPECT_LT(l.size(), 63u) << l;
        // The range runs from space to '[', so lower-case letters and the bytes of Japanese text
        // fail.
        for (char c : l) EXPECT_TRUE(c >= 32 && c <= 91) << l;
      }
    }
  }
}

TEST(DataSet, OptionsReplayAndFolders) {
  // atoi stops at the first non-digit, so a line end after the number does no harm, and text
  // without a number reads as 0.
  auto value = [](const char* file) { return std::atoi(ReadFileBytes(RunFile(std::string("Option/") + file)).c_str()); };
  EXPECT_EQ(value("screen.dat"), 11);  // 1024x768, windowed
  EXPECT_GT(value("volumese.dat"), 0);
  EXPECT_GT(value("volumemusic.dat"), 0);
  const int keys[9] = {30, 32, 17, 31, 44, 45, 25, 19, 29};
  for (int k = 0; k < 9; ++k)
    EXPECT_EQ(value(("confKey" + std::to_string(k) + ".dat").c_str()), keys[k]);
  const int pads[4] = {4, 5, 10, 8};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(value(("confPad" + std::to_string(k) + ".dat").c_str()), pads[k]);
  for (const char* folder : {"Option/sav", "replay", "ScreenShots"}) EXPECT_TRUE(fs::is_directory(RunFile(folder)));

  std::string replay = ReadFileBytes(RunFile("data_noenc/mihon.rpy"));
  ASSERT_GT(replay.size(), 8u + 3600u);  // difficulty, seven levels, a minute of frames
  EXPECT_LE(replay[0], 4);
  const int maxLevels[7] = {8, 5, 5, 5, 8, 5, 5};
  int spent = 0;
  // Byte 0 is the difficulty, so level k sits at byte 1 + k and the frames start at byte 8.
  for (int k = 0; k < 7; ++k) {
    EXPECT_LE(replay[1 + k], maxLevels[k]);
    spent += replay[1 + k];
  }
  // The caps alone would allow 41 levels; the sum holds the replay to what a new game can spend.
  EXPECT_EQ(spent, 3 + 3);  // the new-game levels plus the three starting points
  // The top two bits must be clear, so a frame byte is at most 0x3F.
  for (size_t i = 8; i < replay.size(); ++i) EXPECT_EQ(replay[i] & 0xC0, 0) << "frame byte " << i;
}

TEST(DataSet, TwoBuildsGiveIdenticalBytes) {
  std::string first = MakeScratchFolder("data_build_a");
  std::string second = MakeScratchFolder("data_build_b");
  for (const std::string& dir : {first, second}) {
    // The quotes keep paths with spaces whole in the shell.
    std::string command = std::string("\"") + FLIT_MAKE_DATA + "\" \"" + dir + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(first)) {
    fs::path relative = fs::relative(entry.path(), first);
    ASSERT_TRUE(fs::exists(fs::path(second) / relative)) << relative;
    if (!entry.is_regular_file()) continue;
    ++files;
    EXPECT_EQ(ReadFileBytes(entry.path()), ReadFileBytes(fs::path(second) / relative)) << relative;
  }
  // Two builds that wrote nothing would compare equal, so a minimum count is needed.
  EXPECT_GT(files, 200u);
}
