// Records the stage clears that the playback test plays back
// (tests/data/clears/): the stage pilot flies each stage of a new game on
// each difficulty through its result screen, headless in a scratch copy of a
// built run folder, one recording per process, several at once. Run by hand
// when a change to play is meant (see the README's Test section):
//
//   record_clears <run folder> <clears folder> [--jobs N] [--seconds S] [--rehash] [--resume]
//                 [--replay-buttons] [--verbose] [--keep-time-overs] [SPEC...]
//
// SPEC is STAGE or STAGE:DIFFICULTY (0..4 or easy .. ultra); none means every
// stage 1-7 on every difficulty. --seconds bounds the pilot's time on one
// recording (30 minutes by default). --rehash keeps each recording's replay and
// only plays it again for its frame hashes (after a change to what the hash
// covers); --replay-buttons plays each recording's buttons again on the game
// as it is now and keeps them, with the result the game now gives, when they
// reach the result screen with every fight beaten in time (after a change to
// play that the pilot's old flight still clears); --resume keeps the old recording's buttons up to shortly before
// the first frame the game now computes otherwise, and flies on from there
// (after a change to play late in a stage); --verbose prints each rollback;
// --keep-time-overs keeps every fight the pilot leaves to its time limit from
// the first try, instead of flying it again other ways. A recording the pilot cannot make
// leaves the old file alone and makes the tool fail.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "support/run_folder.h"
#include "tools/file_replace.h"
#include "tools/pilot.h"
#include "tools/record_clears_file.h"

namespace fs = std::filesystem;

namespace {

constexpr double SECONDS_PER_RECORDING = 1800;  // by default a recording still not made by then fails

struct Job {
  int stage = 1;
  int difficulty = 1;
};

struct Options {
  fs::path runFolder, clearsFolder;
  int jobs = 8;
  bool rehash = false;
  bool replayButtons = false;  // implies rehash: the old buttons, the result taken anew
  bool keepTimeOvers = false;
  bool verbose = false;
  bool resume = false;
  double seconds = SECONDS_PER_RECORDING;
  std::vector<Job> jobsToRun;
};

int ParseDifficulty(const std::string& text) {
  for (int d = 0; d < DIFFICULTY_COUNT; ++d) {
    std::string name = difficultyNames[d];
    for (char& c : name) c = static_cast<char>(c - 'A' + 'a');
    if (text == name || text == std::to_string(d)) return d;
  }
  return -1;
}

bool ParseOptions(int argc, char** argv, Options& o) {
  std::vector<std::string> specs;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--jobs" && i + 1 < argc) {
      o.jobs = std::atoi(argv[++i]);
      if (o.jobs < 1) return false;
    } else if (a == "--rehash") {
      o.rehash = true;
    } else if (a == "--replay-buttons") {
      o.rehash = o.replayButtons = true;
    } else if (a == "--keep-time-overs") {
      o.keepTimeOvers = true;
    } else if (a == "--resume") {
      o.resume = true;
    } else if (a == "--seconds" && i + 1 < argc) {
      o.seconds = std::atof(argv[++i]);
      if (o.seconds <= 0) return false;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a.rfind("--", 0) == 0) {
      return false;
    } else if (o.runFolder.empty()) {
      o.runFolder = fs::absolute(a);
    } else if (o.clearsFolder.empty()) {
      o.clearsFolder = fs::absolute(a);
    } else {
      specs.push_back(a);
    }
  }
  if (o.clearsFolder.empty()) return false;
  if (specs.empty())
    for (int d = 0; d < DIFFICULTY_COUNT; ++d)
      for (int s = 1; s <= PLAYING_STAGE_COUNT; ++s) o.jobsToRun.push_back({s, d});
  for (const std::string& spec : specs) {
    const size_t colon = spec.find(':');
    const int stage = std::atoi(spec.substr(0, colon).c_str());
    if (stage < 1 || stage > PLAYING_STAGE_COUNT) return false;
    if (colon == std::string::npos) {
      for (int d = 0; d < DIFFICULTY_COUNT; ++d) o.jobsToRun.push_back({stage, d});
      continue;
    }
    const int d = ParseDifficulty(spec.substr(colon + 1));
    if (d < 0) return false;
    o.jobsToRun.push_back({stage, d});
  }
  return true;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The stage frames' buttons of the old recording at `file` up to a while
// before the first frame the game now computes otherwise (none when there is
// no readable old recording).
std::vector<uint8_t> StartBytesOfOldRecording(const fs::path& file) {
  constexpr size_t MARGIN = 120;  // frames given back before the first that differs
  ClearRecording old;
  if (!DecodeClearRecording(ReadFile(file), &old).empty()) return {};
  ClearRecording again = old;
  again.hashes.clear();
  const ClearPlayback played = PlayClearRecording(again);
  size_t same = 0;
  while (same < old.hashes.size() && same < played.hashes.size() && old.hashes[same] == played.hashes[same]) ++same;
  const size_t first = 1 + SKILL_COUNT;  // the replay element of the first stage frame
  std::vector<uint8_t> bytes;
  for (size_t k = 0; k + MARGIN < same && first + k < old.replay.size(); ++k)
    bytes.push_back(static_cast<uint8_t>(old.replay[first + k] & 0xFF));
  std::printf("%s: the first %zu stage frames kept\n", file.filename().string().c_str(), bytes.size());
  return bytes;
}

// One recording, in the child process: -> the report line (starting "ok " or "FAILED ").
std::string Record(const Options& o, const Job& job) {
  const auto began = std::chrono::steady_clock::now();
  const fs::path file = o.clearsFolder / ClearFileName(job.stage, job.difficulty);
  char head[64];
  std::snprintf(head, sizeof head, "stage %d %-6s", job.stage, difficultyNames[job.difficulty]);
  const fs::path scratch = fs::temp_directory_path() / ("record_clears_" + std::to_string(getpid()));
  std::error_code ec;
  fs::remove_all(scratch, ec);
  CopyRunFolder(o.runFolder.string(), scratch.string());
  fs::current_path(scratch);
  auto finish = [&](const std::string& line) {
    fs::current_path(o.clearsFolder);
    fs::remove_all(scratch, ec);
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - began;
    char tail[32];
    std::snprintf(tail, sizeof tail, " %7.1f s", spent.count());
    return line + tail;
  };

  ClearRecording recording;
  recording.stage = job.stage;
  recording.difficulty = job.difficulty;
  PilotResult pilot;
  if (o.rehash) {
    const std::string why = DecodeClearRecording(ReadFile(file), &recording);
    if (!why.empty()) return finish("FAILED " + std::string(head) + ": " + file.string() + ": " + why);
  } else {
    PilotFlight flight;
    flight.stage = job.stage;
    flight.difficulty = job.difficulty;
    flight.maxSeconds = o.seconds;
    flight.verbose = o.verbose;
    flight.keepTimeOver = o.keepTimeOvers;
    if (o.resume) flight.startBytes = StartBytesOfOldRecording(file);
    pilot = FlyStage(flight);
    const PilotTally& t = pilot.tally;
    if (pilot.error.empty() && !t.resultReached) pilot.error = "the result screen was never left";
    if (!pilot.error.empty())
      return finish("FAILED " + std::string(head) + ": " + pilot.error + " (" + std::to_string(pilot.tries) +
                    " tries, furthest run " + std::to_string(t.stageFrames) + " stage frames)");
    recording.replay = pilot.replay;
    recording.result = ClearResult{t.score, t.resultRank, t.upgradePointsEarned, t.bossBeatenInTime,
                                   static_cast<int16_t>(t.livesLost)};
  }
  recording.hashes.clear();  // the playback takes them anew
  const ClearPlayback played = PlayClearRecording(recording);
  recording.hashes = played.hashes;
  if (o.replayButtons) {
    if (!played.resultReached || played.fightsBeaten != played.fightsMet)
      return finish("FAILED " + std::string(head) + ": its buttons no longer beat every fight in time (" +
                    std::to_string(played.fightsBeaten) + " of " + std::to_string(played.fightsMet) + ")");
    recording.result = played.result;
  }
  const std::string differs = CompareClearPlayback(recording, played);
  if (!differs.empty()) return finish("FAILED " + std::string(head) + ": its playback: " + differs);
  if (!ReplaceFileBytes(file, EncodeClearRecording(recording)))
    return finish("FAILED " + std::string(head) + ": cannot write " + file.string());
  char line[256];
  if (o.rehash) {
    std::snprintf(line, sizeof line, "ok     %s %6zu frames (hashes only)", head, played.hashes.size());
  } else {
    const PilotTally& t = pilot.tally;
    std::snprintf(line, sizeof line,
                  "ok     %s %6zu frames %4d tries %2d lives lost %d/%d bosses beaten %-7s %9d pts rank %d +%d", head, played.hashes.size(), pilot.tries, t.livesLost, t.fightsBeaten, t.fightsMet,
                  t.bossBeatenInTime != 0 ? "in time" : "TIMEOUT", t.score, t.resultRank, t.upgradePointsEarned);
  }
  return finish(line);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: record_clears <run folder> <clears folder> [--jobs N] [--seconds S] [--rehash] [--resume]\n"
                 "       [--replay-buttons]\n"
                 "       [--verbose] [--keep-time-overs]\n"
                 "       [STAGE[:DIFFICULTY]...]\n");
    return 2;
  }
  if (!fs::is_directory(o.runFolder / "data")) {
    std::fprintf(stderr, "record_clears: %s is no built run folder\n", o.runFolder.c_str());
    return 1;
  }
  fs::create_directories(o.clearsFolder);
  std::printf("record_clears: %zu recordings, %d at once\n", o.jobsToRun.size(), o.jobs);
  std::fflush(stdout);
  struct Running {
    pid_t pid;
    int pipe;
  };
  std::vector<Running> running;
  size_t next = 0;
  int failed = 0;
  auto collect = [&] {
    int status = 0;
    const pid_t done = wait(&status);
    for (size_t i = 0; i < running.size(); ++i) {
      if (running[i].pid != done) continue;
      std::string line;
      char buffer[512];
      ssize_t n;
      while ((n = read(running[i].pipe, buffer, sizeof buffer)) > 0) line.append(buffer, static_cast<size_t>(n));
      close(running[i].pipe);
      if (line.rfind("ok ", 0) != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        failed += 1;
        if (line.empty()) line = "FAILED: a recording process ended without a report\n";
      }
      std::fputs(line.c_str(), stdout);
      std::fflush(stdout);
      running.erase(running.begin() + static_cast<long>(i));
      return;
    }
  };
  while (next < o.jobsToRun.size() || !running.empty()) {
    if (next < o.jobsToRun.size() && static_cast<int>(running.size()) < o.jobs) {
      int fds[2];
      if (pipe(fds) != 0) return 1;
      const Job job = o.jobsToRun[next++];
      const pid_t pid = fork();
      if (pid == 0) {
        close(fds[0]);
        const std::string line = Record(o, job) + "\n";
        const bool written = write(fds[1], line.data(), line.size()) == static_cast<ssize_t>(line.size());
        _exit(written && line.rfind("ok ", 0) == 0 ? 0 : 1);
      }
      close(fds[1]);
      if (pid < 0) return 1;
      running.push_back({pid, fds[0]});
      continue;
    }
    collect();
  }
  std::printf("record_clears: %zu made, %d failed\n", o.jobsToRun.size() - static_cast<size_t>(failed), failed);
  return failed == 0 ? 0 : 1;
}
