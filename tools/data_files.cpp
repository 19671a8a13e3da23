/*
 * Writes a game's text data under a root folder: help texts, staff roll, balance table, default
 * settings, zeroed records and empty folders. The texts are kept as UTF-8 tables and converted
 * line by line to Shift-JIS before they reach the one function that writes files; the balance and
 * settings writers hand it plain ASCII directly. A writer returns an empty string on success, or a
 * message for the first failure, where it stops and leaves earlier files in place. The writers
 * share no changing state and make the folders they need, so they can run in any order.
 */
#include "tools/data_files.h"

#include <iconv.h>

#include <cstdio>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Replaces the whole file if it exists. Binary mode keeps the line endings exactly as the caller
// built them.
std::string WriteBytes(const std::string& root, const std::string& relative,
                       const std::string& bytes) {
  // `relative` must not begin with a slash: joining an absolute path would discard `root`.
  fs::path file = fs::path(root) / relative;
  std::error_code ec;
  // The error code is not read here, since a folder that could not be made shows up as a failed
  // open below.
  fs::create_directories(file.parent_path(), ec);
  FILE* f = std::fopen(file.string().c_str(), "wb");
  if (!f) return "cannot write " + relative;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Closing comes first in the test so that the file is closed even after a short write. Buffered
  // bytes may reach the disk only now, so a full disk can first show here.
  if (std::fclose(f) != 0 || !ok) return "cannot write " + relative;
  return {};
}

// Writes lines as Shift-JIS with CR LF after every line.
std::string WriteShiftJisLines(const std::string& root, const std::string& relative,
                               const std::vector<std::string>& lines) {
  // All lines are gathered before anything is written, so a line that cannot be converted leaves
  // an existing file untouched.
  std::string bytes;
  for (const std::string& line : lines) {
    std::string sjis;
    if (!ConvertToShiftJis(line, sjis)) return "no Shift-JIS form for a line of " + relative;
    bytes += sjis + "\r\n";
  }
  return WriteBytes(root, relative, bytes);
}

// ---- help texts ------------------------------------------------------------------

// The four help lines of each pause item (RESUME, RESTART, SAVE, LOAD, RETURN).
const std::vector<std::string> PAUSE_JA[5] = {
    {"ゲームに戻ります。", "ポーズ中は時間が止まっています。"},
    {"このステージを最初からやり直します。", "スコアと残機はステージ開始時に戻ります。"},
    {"現在のステージの開始時点をセーブします。", "練習モードではセーブできません。"},
    {"セーブしたデータをロードします。", "今のプレイは失われます。"},
    {"タイトル画面に戻ります。", "今のプレイは失われます。"},
};
// Kept in the same order as the Japanese table, because one index picks the item in both: entry 0
// goes to PauseMenu1.
const std::vector<std::string> PAUSE_EN[5] = {
    {"Return to the game.", "Time stands still while paused."},
    {"Restart this stage from its beginning.", "Score and lives return to the stage start."},
    {"Save the start of the current stage.", "Not available in practice."},
    {"Load a saved game.", "The current game will be lost."},
    {"Return to the title screen.", "The current game will be lost."},
};

// Seven blocks of five lines: three lines of description, the unlock
// condition shown while the skill is locked, and a separator.
const std::vector<std::string> SKILL_JA = {
    "ショットパワー", "メインショットの威力と弾数が上がります。", "レベルが上がるほど攻撃範囲も広がります。",
    "最初から使えます。", "-",
    "フリット回復", "フリットゲージの回復が速くなります。", "連続してフリットしやすくなります。",
    "最初から使えます。", "-",
    "スラッシュパワー", "フリットの軌跡に残る斬撃が強くなります。", "敵をすり抜けながら切り裂きます。",
    "最初から使えます。", "-",
    "ショックウェーブ", "フリットの到着点に衝撃波を起こします。", "レベルで範囲と威力が上がります。",
    "フリット回復がレベル3以上で使えます。", "-",
    "デコイ持続", "フリットの出発点に囮を残します。", "レベルで囮の残る時間が延びます。",
    "最初から使えます。", "-",
    "シールド回復", "シールドゲージの回復が速くなります。", "満タンのシールドは一度だけ被弾を防ぎます。",
    "最初から使えます。", "-",
    "オメガクラッシュ", "シールドが破れた時に周囲を吹き飛ばします。", "レベルで威力が上がります。",
    "シールド回復がレベル1以上で使えます。", "-",
};
// The same seven blocks in the same order as the Japanese table, 35 strings in all. One string
// more or less would shift every later block.
const std::vector<std::string> SKILL_EN = {
    "SHOT POWER", "Raises the power and the number of main shots.", "Higher levels also widen the spread.",
    "Available from the start.", "-",
    "Flit Recovery", "The flit gauge refills faster.", "Flit again sooner after each jump.",
    "Available from the start.", "-",
    "Slash Power", "Strengthens the slash left along a flit.", "Cut through enemies as you pass them.",
    "Available from the start.", "-",
    "Shockwave", "A shockwave bursts where a flit ends.", "Levels raise its reach and power.",
    "Needs Flit Recovery at level 3.", "-",
    "Decoy Stay", "A decoy stays where a flit starts.", "Levels keep the decoy longer.",
    "Available from the start.", "-",
    "Shield Recovery", "The shield gauge refills faster.", "A full shield absorbs one hit.",
    "Available from the start.", "-",
    "Omega Crash", "A breaking shield blasts everything near.", "Levels raise its power.",
    "Needs Shield Recovery at level 1.", "-",
};

// Drawn with the bitmap font: capitals, digits and a few signs only, no empty
// line (an empty line ends the roll), at most 63 bytes a line.
const std::vector<std::string> STAFF_ROLL = {
    "BRISOKE FLIT",
    " ",
    "GAME DESIGN",
    "  THE FLIT TEAM",
    " ",
    "PROGRAM",
    "  THE FLIT TEAM",
    " ",
    "GRAPHICS",
    "  DRAWN BY THE DATA BUILDER",
    " ",
    "SOUND AND MUSIC",
    "  SYNTHESISED BY THE DATA BUILDER",
    " ",
    "CONTROLS",
    "  MOVE WITH THE ARROWS OR THE PAD",
    "  SHOOT, AND HOLD FLIT TO AIM A JUMP",
    " ",
    "THANK YOU FOR PLAYING",
};

}  // namespace

// On failure `out` is left empty. It must not be the same string as `utf8`, which is copied only
// after `out` is cleared.
bool ConvertToShiftJis(const std::string& utf8, std::string& out) {
  out.clear();
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string input = utf8;
  char* in = input.data();
  size_t inLeft = input.size();
  // A CP932 character takes at most two bytes and a UTF-8 one at least one, so twice the input is
  // enough. Nine bytes of UTF-8 for three kana get 34 bytes here and use 6.
  std::string buffer(input.size() * 2 + 16, '\0');
  char* outPtr = buffer.data();
  size_t outLeft = buffer.size();
  size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  // iconv gives -1 for malformed input or a character that CP932 lacks; a partial result is never
  // passed on.
  if (result == static_cast<size_t>(-1) || inLeft != 0) return false;
  out.assign(buffer.data(), buffer.size() - outLeft);
  return true;
}

// Lists the same 13 files that WriteTextFiles writes, in the same order. The two are separate
// lists, so a new text file has to be added to both.
std::vector<std::string> TextFilePaths() {
  std::vector<std::string> paths;
  for (int n = 1; n <= 5; ++n) {
    paths.push_back("data/txt/PauseMenu" + std::to_string(n) + ".txt");
    paths.push_back("data/txt/PauseMenu" + std::to_string(n) + "_en.txt");
  }
  paths.push_back("data/txt/skill.txt");
  paths.push_back("data/txt/skill_en.txt");
  paths.push_back("data/end/staff.txt");
  return paths;
}

std::string WriteTextFiles(const std::string& root) {
  for (int n = 1; n <= 5; ++n) {
    std::string base = "data/txt/PauseMenu" + std::to_string(n);
    if (auto e = WriteShiftJisLines(root, base + ".txt", PAUSE_JA[n - 1]); !e.empty()) return e;
    if (auto e = WriteShiftJisLines(root, base + "_en.txt", PAUSE_EN[n - 1]); !e.empty()) return e;
  }
  if (auto e = WriteShiftJisLines(root, "data/txt/skill.txt", SKILL_JA); !e.empty()) return e;
  if (auto e = WriteShiftJisLines(root, "data/txt/skill_en.txt", SKILL_EN); !e.empty()) return e;
  return WriteShiftJisLines(root, "data/end/staff.txt", STAFF_ROLL);
}

std::string WriteBalanceTable(const std::string& root) {
  // Rows EASY..ULTRA of each column; the game reads lines 1-5, 8-12, 15-19,
  // 22-26, 29-33 and 36-40 and skips the heading and gap lines.
  static const int TABLE[5][6] = {{9900, 7200, 4600, 540, 700, 840},
                                  {7700, 5650, 3700, 655, 775, 880},
                                  {5500, 4100, 2800, 770, 850, 920},
                                  {3300, 2550, 1900, 885, 925, 960},
                                  {2450, 1950, 1500, 1000, 1000, 1000}};
  // A heading must stay on one line, or the values after it move off the lines the game reads.
  static const char* const HEADINGS[6] = {
      "fire count factor (per mille)", "fire interval factor A (per mille)",
      "fire interval factor B (per mille)", "bullet speed factor 0 (850 = x1)",
      "bullet speed factor 1 (850 = x1)", "bullet speed factor 2 (850 = x1)"};
  std::string text = std::string("balance table, rows EASY to ULTRA: ") + HEADINGS[0] + "\r\n";
  for (int col = 0; col < 6; ++col) {
    if (col > 0) text += std::string("\r\n") + HEADINGS[col] + "\r\n";
    for (int row = 0; row < 5; ++row) text += std::to_string(TABLE[row][col]) + "\r\n";
  }
  text += "end\r\n";
  return WriteBytes(root, "data/balance.txt", text);
}

// Each setting is a file of its own holding one decimal number. Existing files are overwritten, so
// running this over a used folder resets its settings and records.
std::string WriteOptionDefaults(const std::string& root) {
  struct Option {
    const char* file;
    int value;
  };
  // Factory settings, but windowed at 1024x768, both volumes at a
  // comfortable 60 and the texts in English, so a first start is playable,
  // audible and reads like the README (CONFIG > LANGUAGE switches).
  static const Option OPTIONS[] = {
      {"volumese.dat", 60},   {"volumemusic.dat", 60}, {"screen.dat", 11}, {"jap.dat", 0},
      {"confKey0.dat", 30},   {"confKey1.dat", 32},    {"confKey2.dat", 17}, {"confKey3.dat", 31},
      {"confKey4.dat", 44},   {"confKey5.dat", 45},    {"confKey6.dat", 25}, {"confKey7.dat", 19},
      {"confKey8.dat", 29},   {"confPad0.dat", 4},     {"confPad1.dat", 5},  {"confPad2.dat", 10},
      {"confPad3.dat", 8},    {"savess.dat", 1},
  };
  for (const Option& o : OPTIONS)
    if (auto e = WriteBytes(root, std::string("Option/") + o.file, std::to_string(o.value) + "\n");
        !e.empty())
      return e;
  // Fifteen records starting at zero, from score0.dat to start4.dat.
  for (int d = 0; d < 5; ++d) {
    std::string n = std::to_string(d);
    for (const char* record : {"score", "rank", "start"})
      if (auto e = WriteBytes(root, "Option/" + std::string(record) + n + ".dat", "0\n"); !e.empty())
        return e;
  }
  return {};
}

// Parent folders are made too, and a folder that already exists is no error, so this can be
// repeated.
std::string MakeEmptyFolders(const std::string& root) {
  for (const char* folder : {"Option/sav", "replay", "ScreenShots"}) {
    std::error_code ec;
    fs::create_directories(fs::path(root) / folder, ec);
    // The error code is tested rather than the return value, which is also false for a folder that
    // was already there.
    if (ec) return std::string("cannot create ") + folder;
  }
  return {};
}
