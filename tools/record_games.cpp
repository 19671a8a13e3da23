// Records the whole games that the journey test plays back
// (tests/data/games/): a new EASY game from the title, each stage flown by
// the stage pilot with the game so far played again before it, into the good
// ending (the stage-6 airship destroyed in time frees the escort) or the bad
// one (the pilot holds its fire while the airship is up, so that it leaves at
// its time limit); the game's own GAME END menu saves the replay. The saved
// file is then played from the title's REPLAY screen and must compute what
// the recorded game computed on every stage frame. Run by hand when a change
// to play is meant (see the README's Test section):
//
//   record_games <run folder> <games folder> [--seconds S] [--rehash] [--resume [--from STAGE]]
//                [--verbose] [--keep-time-overs] [--keep-start FILE] [--start FILE] [good|bad...]
//
// The stages before the airship's are flown once for both games; from there
// one process per ending goes on, side by side. A mid-boss or boss the pilot
// leaves to its time limit is flown again other ways from before it came in,
// and kept only after many tries (the bad game's airship is left to its
// limit on purpose); --keep-time-overs keeps every one at once (a quicker
// recording, whose fights may then be left to their limits).
// --seconds bounds the pilot's time on one stage (30 minutes by default);
// --rehash keeps the replay and only plays it again for its states file.
// --keep-start writes the stages flown for both endings to FILE after each
// of them, and --start goes on from such a file with the stages it lacks
// (the same play code must have written it: the endings' recordings check it
// as they play it). --resume plays each old replay again against its states
// file and keeps its stages before the first stage the game now computes
// otherwise; the pilot flies from there (when that stage comes before the
// airship's, the stages up to the airship's are flown once for both, from
// the good game's kept stages); with --from the pilot flies from STAGE at the
// latest, the old stages before it kept. A
// game the pilot cannot make leaves the old files alone and makes the tool
// fail.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/input.h"
#include "core/records.h"
#include "support/file_bytes.h"
#include "stages/stage6/stage6.h"
#include "support/run_folder.h"
#include "tools/file_replace.h"
#include "tools/pilot.h"
#include "tools/pilot_menus.h"
#include "tools/recorded_game.h"

namespace fs = std::filesystem;

namespace {

constexpr double SECONDS_PER_STAGE = 1800;
constexpr int GAME_DIFFICULTY = 0;  // EASY: the difficulty the pilot gets through best
constexpr int AIRSHIP_STAGE = 6;
constexpr int MAX_STAGE_FRAMES = 60000;

struct Options {
  fs::path runFolder, gamesFolder;
  double seconds = SECONDS_PER_STAGE;
  bool rehash = false;
  bool resume = false;
  bool verbose = false;
  bool keepTimeOvers = false;
  int from = PLAYING_STAGE_COUNT + 1;  // --resume: the first stage flown at the latest
  fs::path keepStart, start;  // the stages flown for both endings, written or read
  std::vector<bool> endings;  // true: the good one
};

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--seconds" && i + 1 < argc) {
      o.seconds = std::atof(argv[++i]);
      if (o.seconds <= 0) return false;
    } else if (a == "--rehash") {
      o.rehash = true;
    } else if (a == "--resume") {
      o.resume = true;
    } else if (a == "--from" && i + 1 < argc) {
      o.from = std::atoi(argv[++i]);
      if (o.from < 1 || o.from > PLAYING_STAGE_COUNT) return false;
    } else if (a == "--keep-time-overs") {
      o.keepTimeOvers = true;
    } else if ((a == "--keep-start" || a == "--start") && i + 1 < argc) {
      (a == "--start" ? o.start : o.keepStart) = fs::absolute(argv[++i]);
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "good" || a == "bad") {
      o.endings.push_back(a == "good");
    } else if (a.rfind("--", 0) == 0) {
      return false;
    } else if (o.runFolder.empty()) {
      o.runFolder = fs::absolute(a);
    } else if (o.gamesFolder.empty()) {
      o.gamesFolder = fs::absolute(a);
    } else {
      return false;
    }
  }
  if (o.endings.empty()) o.endings = {true, false};
  const bool startGiven = !o.start.empty();
  const bool fromGiven = o.from <= PLAYING_STAGE_COUNT;
  return !o.gamesFolder.empty() && !(o.resume && (o.rehash || startGiven)) && (o.resume || !fromGiven);
}



// The stages flown for both endings as text: "stages N", N lines
// "stage first end", "table" and its lines up to "end", then the elements.
std::string EncodeStart(const GameSoFar& game, const std::string& table) {
  std::string text = "stages " + std::to_string(game.stages.size()) + "\n";
  for (const auto& s : game.stages)
    text += std::to_string(s.stage) + " " + std::to_string(s.first) + " " + std::to_string(s.end) + "\n";
  text += "table\n" + table + "end\n";
  for (int element : game.replay) text += std::to_string(element) + "\n";
  return text;
}

// -> false when the text is not a whole start file or its spans leave the elements.
bool DecodeStart(const std::string& text, GameSoFar& game, std::string& table) {
  std::istringstream in(text);
  std::string word, line;
  size_t count = 0;
  if (!(in >> word >> count) || word != "stages" || count > static_cast<size_t>(PLAYING_STAGE_COUNT)) return false;
  for (size_t i = 0; i < count; ++i) {
    GameSoFar::StageSpan s;
    if (!(in >> s.stage >> s.first >> s.end)) return false;
    // The stages in order, each span after the one before: then the last
    // span's end, checked against the replay below, bounds them all.
    const int after = game.stages.empty() ? 0 : game.stages.back().end;
    const int previousStage = game.stages.empty() ? 0 : game.stages.back().stage;
    if (s.stage <= previousStage || s.stage > PLAYING_STAGE_COUNT || s.first < after || s.end < s.first) return false;
    game.stages.push_back(s);
  }
  std::getline(in, line);
  if (!std::getline(in, line) || line != "table") return false;
  while (std::getline(in, line) && line != "end") table += line + "\n";
  if (line != "end") return false;
  for (int element; in >> element;) game.replay.push_back(element);
  if (!in.eof()) return false;
  return game.stages.empty() || static_cast<size_t>(game.stages.back().end) <= game.replay.size();
}

// The airship's left arm has swung while the airship still fights: its last
// link no longer holds the captured ship, so no escort can be released.
bool EscortLost() {
  if (stageNumber != AIRSHIP_STAGE) return false;
  for (const Enemy& e : enemies) {
    if (e.kind != STAGE6_ENEMY_BOSS || e.subtype == 4 || e.state != 2 || e.backPartCount < 1) continue;
    const int link = e.backParts[0];  // list slot 0: the left arm's last link
    if (link < 0 || link >= ENEMY_PART_POOL_SIZE) continue;
    const EnemyPart& p = enemyParts[link];
    return p.kind == STAGE6_PART_BOSS_SWING_ARM && p.frame != 6;
  }
  return false;
}

std::string GameName(bool good) { return good ? "easy_good" : "easy_bad"; }

// The only file SAVE REPLAY wrote ("" when there is not exactly one).
fs::path SavedReplay() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator("replay")) files.push_back(entry.path());
  return files.size() == 1 ? files[0] : fs::path();
}

void Say(const Options& o, const std::string& line) {
  if (!o.verbose) return;
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Flies stages first..last one after the other, each from the title with
// the game so far played again; -> "" and the game so far, or why not.
std::string FlyStages(const Options& o, bool good, int first, int last, GameSoFar& game, std::string& table) {
  GameRoute route;
  route.difficulty = GAME_DIFFICULTY;
  for (int stage = first; stage <= last; ++stage) {
    GameWatch watch;
    PilotFlight flight;
    flight.stage = stage;
    flight.difficulty = GAME_DIFFICULTY;
    flight.maxSeconds = o.seconds;
    flight.maxStageFrames = MAX_STAGE_FRAMES;
    flight.verbose = o.verbose;
    flight.tryInForks = true;  // the game so far is played once for all the stage's tries
    flight.startGame = [&](HeadlessFrameHook hook) {
      watch = GameWatch{};
      return PlayThroughTitle(route, game, hook, &watch);
    };
    // The bad game's airship leaves at its limit on purpose; any other fight
    // left to its limit is flown again other ways unless asked otherwise.
    flight.keepTimeOver = o.keepTimeOvers || (stage == AIRSHIP_STAGE && !good);
    bool released = false;
    if (good && stage == AIRSHIP_STAGE) {
      // The core must die before the arm swings: the pilot aims at it alone.
      flight.focusPartKind = STAGE6_PART_BOSS_CORE;
      flight.fightLost = EscortLost;
      flight.onTry = [&] { released = false; };
      flight.observe = [&] { released = released || goodEnding == 1; };
    }
    if (!good && stage == AIRSHIP_STAGE) {
      flight.adjustButtons = [](int bits) { return bossPresent == 1 ? bits & ~(REPLAY_SHOT | REPLAY_FLIT) : bits; };
    }
    const auto began = std::chrono::steady_clock::now();
    const PilotResult r = FlyStage(flight);
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - began;
    const PilotTally& t = r.tally;
    if (r.error.empty() && !t.resultReached)
      return "stage " + std::to_string(stage) + ": the result was never left (" + std::to_string(r.tries) + " tries, " +
             std::to_string(t.stageFrames) + " stage frames" + (t.gameOver ? ", game over" : "") +
             (t.timedOut ? ", out of frames" : "") + ")";
    if (!r.error.empty()) return "stage " + std::to_string(stage) + ": " + r.error;
    if (stage == AIRSHIP_STAGE && (t.bossBeatenInTime != 0) != good)
      return std::string("stage 6: the airship was ") + (good ? "not " : "") + "beaten in time";
    if (good && stage == AIRSHIP_STAGE && !released) return "stage 6: the escort ship was not released";
    const size_t at = static_cast<size_t>(stage);
    if (watch.firstElement.size() <= at || watch.firstElement[at] < 0) return "stage " + std::to_string(stage) + ": no frame";
    // The stages before must have played again as they were flown.
    const size_t kept = game.stages.empty() ? 0 : static_cast<size_t>(game.stages.back().end);
    if (r.replay.size() < kept || !std::equal(game.replay.begin(), game.replay.begin() + static_cast<long>(kept),
                                              r.replay.begin()))
      return "stage " + std::to_string(stage) + ": the game so far did not play again as recorded";
    game.replay = r.replay;
    game.stages.push_back({stage, watch.firstElement[at], watch.endElement[at]});
    char line[200];
    std::snprintf(line, sizeof line,
                  "  stage %d: %6d frames %4d tries %2d lives lost %d/%d fights beaten %-7s %9d pts rank %d +%d %6.0f s",
                  stage, t.stageFrames, r.tries, t.livesLost, t.fightsBeaten, t.fightsMet,
                  t.bossBeatenInTime != 0 ? "in time" : "TIMEOUT", t.score, t.resultRank, t.upgradePointsEarned,
                  spent.count());
    table += std::string(line) + "\n";
    Say(o, (first < AIRSHIP_STAGE ? std::string("both") : GameName(good)) + line);
    if (first < AIRSHIP_STAGE && !o.keepStart.empty() && !ReplaceFileBytes(o.keepStart, EncodeStart(game, table)))
      return "cannot write " + o.keepStart.string();
  }
  return "";
}

// The game played once more as a whole into the ending and the GAME END
// menu, where SAVE REPLAY writes it; -> "" and its states, or why not.
std::string SaveTheGame(const GameSoFar& game, ReplayStateCheck& state, std::vector<uint64_t>& digests) {
  GameRoute route;
  route.difficulty = GAME_DIFFICULTY;
  GameWatch watch;
  watch.afterStageFrame = [&] {
    state.Take("stage " + std::to_string(stageNumber) + ", stage frame " + std::to_string(stageFrame));
    digests.push_back(state.digest);
  };
  if (!PlayThroughTitle(route, game, nullptr, &watch)) return "the program did not start";
  if (!watch.stuck.empty()) return watch.stuck;
  if (!watch.gameEndMenuSeen || !watch.titleAgain) return "the GAME END menu and the title were not reached";
  return "";
}

// A fresh copy of the run folder for this process, made the working directory.
fs::path EnterScratch(const Options& o) {
  const fs::path scratch = fs::temp_directory_path() / ("record_games_" + std::to_string(getpid()));
  std::error_code ec;
  fs::remove_all(scratch, ec);
  CopyRunFolder(o.runFolder.string(), scratch.string());
  fs::current_path(scratch);
  fs::remove_all("replay", ec);
  fs::create_directories("replay");
  fs::create_directories("Option/sav");
  fs::remove("Option/sav/save00.dat", ec);
  return scratch;
}

void LeaveScratch(const Options& o, const fs::path& scratch) {
  std::error_code ec;
  fs::current_path(o.gamesFolder);
  fs::remove_all(scratch, ec);
}

// One ending, in its own process, from the stages flown for both.
std::string Record(const Options& o, bool good, GameSoFar game, std::string table, int first) {
  const auto began = std::chrono::steady_clock::now();
  const std::string name = GameName(good);
  const fs::path replayFile = o.gamesFolder / (name + ".rpy"), statesFile = o.gamesFolder / (name + ".states");
  const fs::path scratch = EnterScratch(o);
  auto finish = [&](const std::string& line) {
    LeaveScratch(o, scratch);
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - began;
    char tail[32];
    std::snprintf(tail, sizeof tail, " %7.1f s", spent.count());
    return line + tail;
  };

  ReplayStateCheck recorded;
  std::vector<uint64_t> digests;
  if (o.rehash) {
    const std::string bytes = ReadFileBytes(replayFile.string());
    if (bytes.empty()) return finish("FAILED " + name + ": no " + replayFile.string());
    ReplaceFileBytes("replay/" + replayFile.filename().string(), bytes);
  } else {
    std::string why = FlyStages(o, good, first, PLAYING_STAGE_COUNT, game, table);
    if (why.empty()) why = SaveTheGame(game, recorded, digests);
    if (!why.empty()) return finish("FAILED " + name + ": " + why);
  }
  const fs::path saved = SavedReplay();
  if (saved.empty()) return finish("FAILED " + name + ": SAVE REPLAY did not write one file");
  // The file played from the REPLAY screen computes what the game computed.
  const GamePlayback played = PlayFromReplayScreen({}, o.rehash ? nullptr : &recorded);
  if (!played.stuck.empty()) return finish("FAILED " + name + ": its playback: " + played.stuck);
  if (!o.rehash) {
    const std::string verdict = played.state.Verdict();
    if (!verdict.empty()) return finish("FAILED " + name + ": its playback: " + verdict);
    const std::string differs = CompareGameStates(digests, played);
    if (!differs.empty()) return finish("FAILED " + name + ": its playback: " + differs);
  }
  if (!ReplaceFileBytes(replayFile, ReadFileBytes(saved.string())) || !ReplaceFileBytes(statesFile, EncodeGameStates(played.digests)))
    return finish("FAILED " + name + ": cannot write " + o.gamesFolder.string());
  char line[160];
  std::snprintf(line, sizeof line, "ok     %s %zu stage frames, %zu replay bytes", name.c_str(), played.digests.size(),
                static_cast<size_t>(fs::file_size(replayFile)));
  return finish(std::string(line) + "\n" + table);
}

// An old game's stages that the game as it is now still computes as they
// were recorded: its replay played again from the REPLAY screen against its
// states file. -> "" with the stages before the first that differs in
// `kept` (and that stage in `first`; past the last stage when none differs),
// or why the old game cannot be resumed. With --from, no stage from that
// one on is kept.
std::string KeptStages(const Options& o, bool good, GameSoFar& kept, int& first) {
  const std::string name = GameName(good);
  const std::string replay = ReadFileBytes((o.gamesFolder / (name + ".rpy")).string());
  std::vector<uint64_t> recorded;
  const std::string why = DecodeGameStates(ReadFileBytes((o.gamesFolder / (name + ".states")).string()), &recorded);
  if (replay.empty() || !why.empty()) return "no old " + name + " to resume (" + (replay.empty() ? "no replay" : why) + ")";
  const fs::path scratch = EnterScratch(o);
  ReplaceFileBytes("replay/" + name + ".rpy", replay);
  std::vector<GameSoFar::StageSpan> spans;
  std::vector<int> stageOfFrame;
  // The same digests as the playback takes; the playback ends at the first
  // that differs (a game that went otherwise may never reach its end).
  ReplayStateCheck again;
  size_t same = 0;
  bool differs = false;
  const GamePlayback played = PlayFromReplayScreen([&] {
    if (differs) return;
    stageOfFrame.push_back(stageNumber);
    if (spans.empty() || spans.back().stage != stageNumber) spans.push_back({stageNumber, replayCursor - 1, 0});
    spans.back().end = replayCursor;
    again.Take("");
    if (same < recorded.size() && recorded[same] == again.digest) {
      ++same;
      return;
    }
    differs = true;
    SetHeadlessCloseAfterFrames(1);
  });
  LeaveScratch(o, scratch);
  if (!differs && !played.stuck.empty()) return name + "'s playback: " + played.stuck;
  first = PLAYING_STAGE_COUNT + 1;
  if (same < stageOfFrame.size()) first = stageOfFrame[same];
  else if (same < recorded.size() && !stageOfFrame.empty()) first = stageOfFrame.back();
  first = std::min(first, o.from);
  kept.replay.clear();
  kept.stages.clear();
  for (const GameSoFar::StageSpan& s : spans) {
    if (s.stage >= first || s.stage > PLAYING_STAGE_COUNT) break;
    kept.stages.push_back(s);
  }
  const size_t end = kept.stages.empty() ? 0 : static_cast<size_t>(kept.stages.back().end);
  if (end > replay.size()) return name + ": its stages run past its replay";
  for (size_t i = 0; i < end; ++i) kept.replay.push_back(static_cast<unsigned char>(replay[i]));
  return "";
}

// The lines of the stage table for stages kept from an old replay.
std::string KeptLines(const GameSoFar& kept) {
  std::string lines;
  for (const GameSoFar::StageSpan& s : kept.stages)
    lines += "  stage " + std::to_string(s.stage) + ": kept from the old replay\n";
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: record_games <run folder> <games folder> [--seconds S] [--rehash] [--resume [--from STAGE]]\n"
                 "                    [--verbose] [--keep-time-overs] [--keep-start FILE] [--start FILE] [good|bad...]\n"
                 "       (--resume goes with neither --rehash nor --start; --from only with --resume)\n");
    return 2;
  }
  if (!fs::is_directory(o.runFolder / "data")) {
    std::fprintf(stderr, "record_games: %s is no built run folder\n", o.runFolder.c_str());
    return 1;
  }
  fs::create_directories(o.gamesFolder);
  GameSoFar common;
  std::string table;
  if (!o.start.empty() && !DecodeStart(ReadFileBytes(o.start.string()), common, table)) {
    std::fprintf(stderr, "record_games: %s is no whole start file\n", o.start.c_str());
    return 1;
  }
  // Resumed: each ending's kept stages; before the airship's the endings
  // share their stages, so a change there is flown once for both.
  std::vector<GameSoFar> kept(o.endings.size());
  std::vector<int> firstFlown(o.endings.size(), AIRSHIP_STAGE);
  int firstChanged = PLAYING_STAGE_COUNT + 1;
  if (o.resume) {
    for (size_t k = 0; k < o.endings.size(); ++k) {
      const std::string why = KeptStages(o, o.endings[k], kept[k], firstFlown[k]);
      if (!why.empty()) {
        std::printf("FAILED: %s\n", why.c_str());
        return 1;
      }
      std::printf("%s: stages before stage %d kept\n", GameName(o.endings[k]).c_str(), firstFlown[k]);
      std::fflush(stdout);
      firstChanged = std::min(firstChanged, firstFlown[k]);
    }
    if (firstChanged < AIRSHIP_STAGE) {
      common = kept[0];
      while (!common.stages.empty() && common.stages.back().stage >= firstChanged) common.stages.pop_back();
      table = KeptLines(common);
    }
  }
  // Each ending flies on from its own kept stages when only the stages from
  // the airship's on changed; otherwise both fly on from the shared ones.
  const bool eachOwnStart = o.resume && firstChanged >= AIRSHIP_STAGE;
  if (!o.rehash && !eachOwnStart) {
    const fs::path scratch = EnterScratch(o);
    const int next = static_cast<int>(common.stages.size()) + 1;
    const std::string why = FlyStages(o, true, next, AIRSHIP_STAGE - 1, common, table);
    LeaveScratch(o, scratch);
    if (!why.empty()) {
      std::printf("FAILED: %s\n", why.c_str());
      return 1;
    }
  }
  std::vector<std::pair<pid_t, int>> running;
  for (size_t k = 0; k < o.endings.size(); ++k) {
    const bool good = o.endings[k];
    int fds[2];
    if (pipe(fds) != 0) return 1;
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      const std::string line = eachOwnStart ? Record(o, good, kept[k], KeptLines(kept[k]), firstFlown[k]) + "\n"
                                            : Record(o, good, common, table, AIRSHIP_STAGE) + "\n";
      const bool written = write(fds[1], line.data(), line.size()) == static_cast<ssize_t>(line.size());
      _exit(written && line.rfind("ok ", 0) == 0 ? 0 : 1);
    }
    close(fds[1]);
    if (pid < 0) return 1;
    running.push_back({pid, fds[0]});
  }
  int failed = 0;
  for (const auto& [pid, fd] : running) {
    std::string line;
    char buffer[512];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) line.append(buffer, static_cast<size_t>(n));
    close(fd);
    int status = 0;
    waitpid(pid, &status, 0);
    if (line.rfind("ok ", 0) != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      failed += 1;
      if (line.empty()) line = "FAILED: a recording process ended without a report\n";
    }
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
  }
  return failed == 0 ? 0 : 1;
}
