// The built data set's sounds as the game mixes them. Levels: the busiest
// scenes (the idle demo, and every stage's recorded clear with its heaviest
// fights and its boss deaths) are played headless, every effect and track the
// game starts is noted, and the mix is made again from the data set's own
// samples with the mixer's volume law, at the device's rate and through the
// mix limiter, as a player hears it. At the first start's volumes it is as
// loud as a player expects, with the effects and the music about as loud as
// each other; at full volumes its true peak stays under full scale; and full
// volumes are clearly louder. Lengths: each track played once lasts at least
// as long as the scene it plays under, as the game's own frames measure it.
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/input.h"
#include "core/sound.h"
#include "core/headless_stage_run.h"
#include "platform/file_stream.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "stages/ending/ending.h"
#include "support/file_bytes.h"
#include "support/headless_stage.h"
#include "support/loudness.h"
#include "support/run_folder.h"
#include "tools/pilot.h"
#include "tools/record_clears_file.h"

namespace fs = std::filesystem;

namespace {

constexpr int FRAME_RATE = 60;
constexpr int FULL_VOLUME = 100;
// The mixer hands the device 1024 samples at a time at 44100 Hz: an effect
// started in a frame begins at the next such block, 512 samples of the data
// set's 22050 Hz.
constexpr int MIX_BLOCK_AT_DATA_RATE = 512;
constexpr int DEVICE_RATE_FACTOR = 2;  // the device plays 44100 Hz, the data set's rate twice
constexpr int SPEAKERS = 2;            // every sound is heard on both
// At the first start's volumes, as loud as the game-audio recommendations for
// a console and a desktop or portable player leave between them.
constexpr double FIRST_START_LUFS_LOW = -24.0;
constexpr double FIRST_START_LUFS_HIGH = -19.0;
// At full volumes the true peak stays at or under this.
constexpr double FULL_VOLUME_TRUE_PEAK_DBTP = -1.0;
// Neither the effects nor the music more than this much louder than the other.
constexpr double BALANCE_LU = 3.0;
// Full volumes at least this much louder than the first start's.
constexpr double VOLUME_LAW_LU = 4.0;
// The levels keep the headroom: at the first start's volumes the limiter
// never has to act, at full volumes it lowers the busiest overlaps by this
// much at the most.
constexpr double LIMITER_DEEPEST_DB = -4.0;

// ---- The data set's samples ----

struct Samples {
  std::vector<int16_t> pcm;
  int rate = 0;
  double Seconds() const { return rate > 0 ? static_cast<double>(pcm.size()) / rate : 0.0; }
};

uint32_t Le32(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<uint8_t>(b[at + k]);
  return v;
}

// A 16-bit mono WAV of the run folder; empty when it is none.
Samples ReadWav(const std::string& relative) {
  Samples out;
  const std::string b = ReadFileBytes((fs::path(FLIT_RUN_DIR) / relative).string());
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return out;
  bool mono16 = false;
  for (size_t at = 12; at + 8 <= b.size();) {
    const std::string id = b.substr(at, 4);
    const uint32_t size = Le32(b, at + 4);
    if (at + 8 + size > b.size()) break;
    if (id == "fmt " && size >= 16) {
      mono16 = (Le32(b, at + 8) & 0xFFFF) == 1 && (Le32(b, at + 8) >> 16) == 1 && (Le32(b, at + 20) >> 16) == 16;
      out.rate = static_cast<int>(Le32(b, at + 12));
    } else if (id == "data" && mono16) {
      out.pcm.resize(size / 2);
      std::memcpy(out.pcm.data(), b.data() + at + 8, out.pcm.size() * 2);
    }
    at += 8 + size + (size & 1);
  }
  return out;
}

// An Ogg Vorbis track of the run folder, decoded (mono); empty when it is none.
Samples ReadOgg(const std::string& relative) {
  Samples out;
  OggVorbis_File vf;
  if (ov_fopen((fs::path(FLIT_RUN_DIR) / relative).string().c_str(), &vf) != 0) return out;
  const vorbis_info* info = ov_info(&vf, -1);
  if (info != nullptr && info->channels == 1) {
    out.rate = static_cast<int>(info->rate);
    char buffer[8192];
    int section = 0;
    long n;
    while ((n = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section)) > 0) {
      const size_t at = out.pcm.size();
      out.pcm.resize(at + n / 2);
      std::memcpy(out.pcm.data() + at, buffer, (n / 2) * 2);
    }
  }
  ov_clear(&vf);
  return out;
}

// The factor a volume of the settings (0-100) puts on a sample: the game
// gives the library volume x 255 / 100 (a fading track that x level / 255),
// the library the mixer that x 128 / 255 of its 128.
double MixGain(int volume, int level = 255) { return (volume * 255 / 100) * level / 255 * 128 / 255 / 128.0; }

int OptionValue(const char* file) {
  return std::atoi(ReadFileBytes((fs::path(FLIT_RUN_DIR) / "Option" / file).string()).c_str());
}


// ---- What a scene plays ----

// The sound files the library opens, in order: the slots' and tracks' files
// are loaded in slot and track order (images are also read on other threads).
std::mutex openedLock;
std::vector<std::string> openedFiles;
StreamHandle (*plainOpen)(const char*, int, int, int) = nullptr;

bool EndsWith(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

StreamHandle NotingOpen(const char* path, int cache, int blockRead, int background) {
  if (path != nullptr && (EndsWith(path, ".wav") || EndsWith(path, ".ogg"))) {
    std::lock_guard<std::mutex> hold(openedLock);
    openedFiles.emplace_back(path);
  }
  return plainOpen(path, cache, blockRead, background);
}

class NoteOpenedFiles {
 public:
  NoteOpenedFiles() {
    openedFiles.clear();
    plainOpen = streamFunctions.open;
    streamFunctions.open = NotingOpen;
  }
  ~NoteOpenedFiles() { streamFunctions.open = plainOpen; }
};

std::vector<std::string> OpenedOf(const char* extension) {
  std::lock_guard<std::mutex> hold(openedLock);
  std::vector<std::string> out;
  for (const std::string& f : openedFiles)
    if (EndsWith(f, extension)) out.push_back(f);
  return out;
}

struct EffectStart {
  int frame;
  int slot;
  std::string file;
  bool loop;          // started as a loop: it sounds until it is stopped
  int stopFrame = -1; // stopped, or cut by the slot's next start (one channel a slot)
};

struct MusicStart {
  int frame;
  std::string intro;  // played once first ("" none), the track after it
  std::string track;
  bool loop;
  int stopFrame = -1;  // stopped, or ended by another track
};

struct SceneLog {
  int frames = 0;  // frames of the scene
  std::vector<EffectStart> starts;
  int lastStart[SOUND_SLOT_COUNT];
  bool playing[SOUND_SLOT_COUNT] = {};
  std::vector<MusicStart> music;
  std::vector<int16_t> musicLevels;  // each frame's level of the current track (its fade)
  std::vector<std::string> trackFiles = std::vector<std::string>(MUSIC_TRACK_COUNT);
  int16_t trackSet = -1;
  int16_t track = -1;
  SceneLog() { std::fill(std::begin(lastStart), std::end(lastStart), -1); }
} scene;

// The files of the loaded slots: the common slots 0-48 come first, each
// stage load opens its own from slot 49 on.
std::vector<std::string> SlotFiles() {
  const std::vector<std::string> wavs = OpenedOf(".wav");
  std::vector<std::string> slots(SOUND_SLOT_COUNT);
  for (int s = 0; s < FIRST_STAGE_SOUND_SLOT && s < static_cast<int>(wavs.size()); ++s) slots[s] = wavs[s];
  size_t stageFirst = FIRST_STAGE_SOUND_SLOT;
  for (size_t i = FIRST_STAGE_SOUND_SLOT; i < wavs.size(); ++i)
    if (wavs[i] == wavs[FIRST_STAGE_SOUND_SLOT]) stageFirst = i;  // the last stage load
  for (size_t i = stageFirst, s = FIRST_STAGE_SOUND_SLOT; i < wavs.size() && s < SOUND_SLOT_COUNT; ++i, ++s)
    slots[s] = wavs[i];
  return slots;
}

// After one frame of the scene: the effects started in it and the track that plays.
void NoteSceneFrame() {
  SceneLog& s = scene;
  const std::vector<std::string> slots = SlotFiles();
  for (int slot = 0; slot < SOUND_SLOT_COUNT; ++slot) {
    const bool wall = slot >= 14 && slot <= 16;
    // A slot played at this frame's end has had one frame of its cool-down counted.
    const bool requested = soundCooldowns[slot] == (wall ? WALL_COLLAPSE_COOLDOWN_FRAMES : SOUND_COOLDOWN_FRAMES) - 1;
    const bool plays = soundHandles[slot] != 0 && IsSoundPlaying(soundHandles[slot]) == 1;
    // A slot plays on one channel: a new start, or a stop, ends what it played.
    // (Without a device a sound played once plays on: one already playing
    // when the scene begins started before it.)
    const bool starts = requested || (plays && !s.playing[slot] && s.frames > 0);
    if ((starts || (!plays && s.playing[slot])) && s.lastStart[slot] >= 0) {
      EffectStart& before = s.starts[s.lastStart[slot]];
      if (before.stopFrame < 0) before.stopFrame = s.frames;
    }
    if (starts) {
      s.lastStart[slot] = static_cast<int>(s.starts.size());
      s.starts.push_back({s.frames, slot, slots[slot], !requested});
    }
    s.playing[slot] = plays;
  }
  const bool newSet = musicSet != s.trackSet;
  if (newSet) {
    // The set's files were opened in track order, the tracks it lacks skipped.
    const std::vector<std::string> oggs = OpenedOf(".ogg");
    int count = 0;
    for (int t = 0; t < MUSIC_TRACK_COUNT; ++t) count += musicPlayTypes[t] != -1 ? 1 : 0;
    size_t next = oggs.size() >= static_cast<size_t>(count) ? oggs.size() - count : 0;
    for (int t = 0; t < MUSIC_TRACK_COUNT; ++t)
      s.trackFiles[t] = musicPlayTypes[t] != -1 && next < oggs.size() ? oggs[next++] : "";
    s.trackSet = musicSet;
  }
  const bool sounding = musicTrack >= 0 && musicTrack < MUSIC_TRACK_COUNT && !s.trackFiles[musicTrack].empty();
  if (newSet || musicTrack != s.track) {
    if (!s.music.empty() && s.music.back().stopFrame < 0) s.music.back().stopFrame = s.frames;
    if (sounding) {
      // Without a device an intro never ends; the mix plays the track after it.
      const int16_t intro = musicIntroTrack[musicTrack];
      const bool introFirst = musicIntroPlaying != 0 && intro >= 0 && intro < MUSIC_TRACK_COUNT;
      s.music.push_back({s.frames, introFirst ? s.trackFiles[intro] : "", s.trackFiles[musicTrack],
                         musicPlayTypes[musicTrack] == PLAY_LOOP});
    }
    s.track = musicTrack;
  }
  s.musicLevels.push_back(sounding ? musicFadeLevel[musicTrack] : 0);
  s.frames += 1;
}

// Where a sound started in a frame begins, in samples of the data set's rate.
long StartSample(int frame, int rate) {
  const long at = static_cast<long>(static_cast<double>(frame + 1) * rate / FRAME_RATE);
  return (at + MIX_BLOCK_AT_DATA_RATE - 1) / MIX_BLOCK_AT_DATA_RATE * MIX_BLOCK_AT_DATA_RATE;
}

Samples& CachedSound(std::map<std::string, Samples>& cache, const std::string& file) {
  Samples& sound = cache[file];
  if (sound.pcm.empty()) sound = EndsWith(file, ".ogg") ? ReadOgg(file) : ReadWav(file);
  return sound;
}

// The effects of the scene mixed at the mixer's gain for the volume, at the data set's rate.
std::vector<double> MixEffects(const SceneLog& log, std::map<std::string, Samples>& cache, int rate, int volume) {
  const double gain = MixGain(volume);
  std::vector<double> mix(static_cast<size_t>(StartSample(log.frames, rate)), 0.0);
  for (const EffectStart& e : log.starts) {
    const Samples& sound = CachedSound(cache, e.file);
    EXPECT_FALSE(sound.pcm.empty()) << e.file;
    EXPECT_EQ(sound.rate, rate) << e.file;
    if (sound.pcm.empty()) continue;
    const size_t from = static_cast<size_t>(StartSample(e.frame, rate));
    size_t to = e.loop ? static_cast<size_t>(StartSample(log.frames, rate)) : from + sound.pcm.size();
    if (e.stopFrame >= 0) to = std::min(to, static_cast<size_t>(StartSample(e.stopFrame, rate)));
    to = std::min(to, mix.size());
    for (size_t i = from; i < to; ++i) mix[i] += gain * sound.pcm[(i - from) % sound.pcm.size()] / 32768.0;
  }
  return mix;
}

// The scene's music at the mixer's gain for the volume and each frame's fade
// level: an intro once, then its track, looped or once, until it is stopped.
std::vector<double> MixMusic(const SceneLog& log, std::map<std::string, Samples>& cache, int rate, int volume) {
  std::vector<double> mix(static_cast<size_t>(StartSample(log.frames, rate)), 0.0);
  for (const MusicStart& m : log.music) {
    const Samples empty;
    const Samples& intro = m.intro.empty() ? empty : CachedSound(cache, m.intro);
    const Samples& track = CachedSound(cache, m.track);
    EXPECT_FALSE(track.pcm.empty()) << m.track;
    EXPECT_EQ(track.rate, rate) << m.track;
    if (track.pcm.empty()) continue;
    const size_t from = static_cast<size_t>(StartSample(m.frame, rate));
    const size_t to = m.stopFrame >= 0 ? std::min(mix.size(), static_cast<size_t>(StartSample(m.stopFrame, rate)))
                                       : mix.size();
    for (size_t i = from; i < to; ++i) {
      size_t t = i - from;
      int16_t v = 0;
      if (t < intro.pcm.size()) {
        v = intro.pcm[t];
      } else {
        t -= intro.pcm.size();
        if (!m.loop && t >= track.pcm.size()) break;
        v = track.pcm[t % track.pcm.size()];
      }
      const size_t frame = std::min(i * FRAME_RATE / rate, log.musicLevels.size() - 1);
      mix[i] += MixGain(volume, log.musicLevels[frame]) * v / 32768.0;
    }
  }
  return mix;
}

std::vector<double> Sum(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> out(std::max(a.size(), b.size()), 0.0);
  for (size_t i = 0; i < a.size(); ++i) out[i] += a[i];
  for (size_t i = 0; i < b.size(); ++i) out[i] += b[i];
  return out;
}

// What a player hears of a mix: at the device's rate, through the mix limiter.
struct Heard {
  double lufs = SILENT_LUFS;
  double truePeakDb = -200;
  double lowestGainDb = 0;  // the limiter's deepest lowering
  double limitedShare = 0;  // of the time it lowered the mix at all
};

Heard Hear(const std::vector<double>& mix, int rate) {
  const int deviceRate = rate * DEVICE_RATE_FACTOR;
  std::vector<float> device;
  {
    const std::vector<double> resampled = Oversampled(mix, DEVICE_RATE_FACTOR);
    device.assign(resampled.begin(), resampled.end());
  }
  MixLimiter limiter;
  ResetMixLimiter(limiter, deviceRate, 1);
  device.resize(device.size() + limiter.delay, 0.0f);
  LimitMix(limiter, device.data(), static_cast<int>(device.size()));
  const std::vector<double> heard(device.begin() + limiter.delay, device.end());
  Heard h;
  h.lufs = IntegratedLoudness(heard, deviceRate, SPEAKERS);
  h.truePeakDb = DecibelsOf(TruePeak(heard));
  h.lowestGainDb = DecibelsOf(limiter.lowestGain);
  h.limitedShare = heard.empty() ? 0.0 : static_cast<double>(limiter.limitedFrames) / heard.size();
  return h;
}

struct SceneSound {
  int se = 0, music = 0;            // the first start's volumes
  double effectsLufs = SILENT_LUFS;  // at those volumes, each on its own
  double musicLufs = SILENT_LUFS;
  Heard first;  // the whole mix at those volumes
  Heard full;   // and at full volumes
};

SceneSound MeasureScene(const std::string& name, const SceneLog& log) {
  SceneSound m;
  std::map<std::string, Samples> cache;
  const int rate = log.music.empty() ? 0 : CachedSound(cache, log.music.front().track).rate;
  EXPECT_GT(rate, 0) << name << ": no track was played";
  if (rate <= 0) return m;
  m.se = OptionValue("volumese.dat");
  m.music = OptionValue("volumemusic.dat");
  const std::vector<double> effects = MixEffects(log, cache, rate, m.se), tracks = MixMusic(log, cache, rate, m.music);
  m.effectsLufs = IntegratedLoudness(effects, rate, SPEAKERS);
  m.musicLufs = IntegratedLoudness(tracks, rate, SPEAKERS);
  m.first = Hear(Sum(effects, tracks), rate);
  m.full = Hear(Sum(MixEffects(log, cache, rate, FULL_VOLUME), MixMusic(log, cache, rate, FULL_VOLUME)), rate);
  std::printf("%s: %d frames, %d effects, %zu tracks started\n"
              "  at %d/%d: %.1f LUFS (effects %.1f, music %.1f), true peak %.1f dBTP, limiter down to %.1f dB, "
              "%.2f %% of the time\n"
              "  at %d/%d: %.1f LUFS, true peak %.1f dBTP, limiter down to %.1f dB, %.2f %% of the time\n",
              name.c_str(), log.frames, static_cast<int>(log.starts.size()), log.music.size(), m.se, m.music,
              m.first.lufs, m.effectsLufs, m.musicLufs, m.first.truePeakDb, m.first.lowestGainDb,
              100 * m.first.limitedShare, FULL_VOLUME, FULL_VOLUME, m.full.lufs, m.full.truePeakDb,
              m.full.lowestGainDb, 100 * m.full.limitedShare);
  return m;
}

void ExpectCleanAtFullVolume(const std::string& name, const SceneSound& m) {
  EXPECT_LE(m.full.truePeakDb, FULL_VOLUME_TRUE_PEAK_DBTP) << name << ": the mix reaches full scale at full volumes";
  EXPECT_EQ(m.first.lowestGainDb, 0.0) << name << ": the limiter lowers the mix at the first start's volumes";
  EXPECT_GE(m.full.lowestGainDb, LIMITER_DEEPEST_DB) << name << ": the limiter squeezes the mix at full volumes";
}

// A scene of play: loud enough and balanced at the first start's volumes,
// clean and clearly louder at full volumes.
void ExpectLevels(const std::string& name, const SceneLog& log) {
  ASSERT_GT(log.frames, 600) << name;
  ASSERT_FALSE(log.starts.empty()) << name << ": no effect was played";
  ASSERT_FALSE(log.music.empty()) << name << ": no track was played";
  const SceneSound m = MeasureScene(name, log);
  EXPECT_GE(m.first.lufs, FIRST_START_LUFS_LOW) << name << ": too quiet at the first start's volumes";
  EXPECT_LE(m.first.lufs, FIRST_START_LUFS_HIGH) << name << ": too loud at the first start's volumes";
  EXPECT_LE(std::fabs(m.effectsLufs - m.musicLufs), BALANCE_LU)
      << name << ": effects " << m.effectsLufs << " LUFS against music " << m.musicLufs << " LUFS";
  ExpectCleanAtFullVolume(name, m);
  EXPECT_GE(m.full.lufs - m.first.lufs, VOLUME_LAW_LU) << name << ": full volumes are hardly louder";
}

// ---- The idle title and its demo ----

struct TitleWatch {
  int titleStart = -1;  // frame the title's track started
  int demoStart = -1;   // frame the title handed over to its demo
  bool inDemo = false, over = false;
  int lastCursor = -1;
  std::string titleTrack;
} title;

constexpr int TITLE_FRAME_LIMIT = 20000;

void TitleHook(int frame) {
  ClearHeadlessKeyStates();
  if (frame >= TITLE_FRAME_LIMIT) SetHeadlessCloseAfterFrames(1);
  TitleWatch& t = title;
  if (t.over) {
    SetHeadlessKeyState(KEY_ESCAPE, true);  // back on the title: end the program
    return;
  }
  if (t.titleStart < 0 && musicSet == 0 && musicTrack == 0) {
    t.titleStart = frame;
    const std::vector<std::string> oggs = OpenedOf(".ogg");
    if (!oggs.empty()) t.titleTrack = oggs.back();
  }
  if (t.titleStart >= 0 && t.demoStart < 0 && gameMode == GAME_MODE_DEMO) t.demoStart = frame;
  const bool inStage = stageNumber == 1 && stageSheetsLoaded == 1 && paused == 0 && leaveStageLoop == 0;
  if (inStage && gameMode == GAME_MODE_DEMO) {
    t.inDemo = true;
    if (replayCursor != t.lastCursor) {
      t.lastCursor = replayCursor;
      NoteSceneFrame();
    }
  } else if (t.inDemo) {
    t.over = true;
  }
}

// The program from its start: the title left idle until its demo has played.
bool PlayIdleTitle(std::string& why) {
  const std::string dir = TryMakeRunFolderCopy("audio_idle_title", why);
  if (dir.empty()) return false;
  ScopedWorkingDirectory cwd(dir);
  title = TitleWatch{};
  scene = SceneLog{};
  NoteOpenedFiles noting;
  RunGameHeadless(TitleHook, false);
  return true;
}

// ---- The endings ----

struct EndingWatch {
  HeadlessStageWatch watch;
  int16_t track = -1;
  int trackStart = -1;  // frame the ending's track started
  int sceneEnd = -1;    // frame the GAME END menu took over
  std::string trackFile;
} ending;

void EndingHook(int frame) {
  EndingWatch& e = ending;
  if (e.trackStart >= 0 && e.sceneEnd < 0 && (musicSet != ENDING_STAGE || musicTrack != e.track)) {
    e.sceneEnd = frame;
    CloseHeadlessStage(e.watch);
  }
  if (FollowHeadlessStage(e.watch, frame, [] {})) {
    if (e.trackStart >= 0 && e.sceneEnd < 0) NoteSceneFrame();
    if (e.trackStart < 0 && musicSet == ENDING_STAGE && musicTrack == e.track) {
      e.trackStart = frame;
      const std::vector<std::string> oggs = OpenedOf(".ogg");
      // The ending's set holds the bad and the good track, in that order.
      if (oggs.size() >= 2) e.trackFile = oggs[oggs.size() - 2 + e.track];
    }
  }
}

void PlayEnding(int16_t good) {
  std::string why;
  const std::string dir = TryMakeRunFolderCopy(good != 0 ? "audio_good_ending" : "audio_bad_ending", why);
  ASSERT_FALSE(dir.empty()) << why;
  ScopedWorkingDirectory cwd(dir);
  ending = EndingWatch{};
  ending.track = static_cast<int16_t>(good != 0 ? ENDING_MUSIC_GOOD : ENDING_MUSIC_BAD);
  ending.watch.stage = ENDING_STAGE;
  ending.watch.frameLimit = 20000;
  scene = SceneLog{};
  NoteOpenedFiles noting;
  HeadlessStageStart start;
  start.stage = ENDING_STAGE;
  start.pixels = false;
  start.beforeStage = [good] { goodEnding = good; };
  ASSERT_TRUE(PlayHeadlessStage(start, EndingHook));
}

void ExpectTrackCovers(const std::string& scene, const std::string& file, int startFrame, int endFrame) {
  ASSERT_GE(startFrame, 0) << scene << ": its track never started";
  ASSERT_GT(endFrame, startFrame) << scene << ": the scene never ended";
  ASSERT_FALSE(file.empty()) << scene;
  const Samples track = ReadOgg(file);
  ASSERT_FALSE(track.pcm.empty()) << file;
  const double sceneSeconds = static_cast<double>(endFrame - startFrame) / FRAME_RATE;
  std::printf("%s: %s lasts %.1f s, the scene from its start %.1f s\n", scene.c_str(), file.c_str(),
              track.Seconds(), sceneSeconds);
  EXPECT_GE(track.Seconds(), sceneSeconds) << scene << ": " << file << " ends before its scene does";
}

// ---- The recorded clears ----

void NoteClearFrame() { NoteSceneFrame(); }

SceneLog PlayClear(int stage, int difficulty) {
  const fs::path file = fs::path(FLIT_SOURCE_DIR) / "tests/data/clears" / ClearFileName(stage, difficulty);
  ClearRecording recording;
  const std::string error = DecodeClearRecording(ReadFileBytes(file.string()), &recording);
  EXPECT_EQ(error, "") << file;
  std::string why;
  const std::string dir = TryMakeRunFolderCopy("audio_clear_s" + std::to_string(stage), why);
  EXPECT_FALSE(dir.empty()) << why;
  if (!error.empty() || dir.empty()) return SceneLog{};
  ScopedWorkingDirectory cwd(dir);
  scene = SceneLog{};
  NoteOpenedFiles noting;
  PilotFlight flight;
  flight.stage = recording.stage;
  flight.difficulty = recording.difficulty;
  PlayBackStage(flight, recording.replay, NoteClearFrame);
  return scene;
}

}  // namespace

TEST(AudioLevels, IdleDemoIsLoudBalancedAndCleanAtFullVolume) {
  std::string why;
  if (!PlayIdleTitle(why)) GTEST_SKIP() << why;
  ASSERT_TRUE(title.inDemo) << "the title never started its demo";
  ExpectLevels("idle demo", scene);
}

TEST(AudioLevels, EndingsAreCleanAtFullVolume) {
  for (int16_t good : {int16_t{0}, int16_t{1}}) {
    PlayEnding(good);
    const std::string name = good != 0 ? "good ending" : "bad ending";
    ExpectCleanAtFullVolume(name, MeasureScene(name, scene));
  }
}

class AudioLevelsOfClear : public ::testing::TestWithParam<int> {};

// Each stage's clear on NORMAL: its fights at their heaviest and its bosses' deaths.
TEST_P(AudioLevelsOfClear, IsLoudBalancedAndCleanAtFullVolume) {
  const int stage = GetParam();
  const SceneLog log = PlayClear(stage, 1);
  ExpectLevels("stage " + std::to_string(stage) + " clear", log);
}

INSTANTIATE_TEST_SUITE_P(Stages, AudioLevelsOfClear, ::testing::Range(1, 8),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Stage" + std::to_string(info.param);
                         });

TEST(TrackLengths, TitleTrackLastsUntilTheDemo) {
  std::string why;
  if (!PlayIdleTitle(why)) GTEST_SKIP() << why;
  ExpectTrackCovers("idle title", title.titleTrack, title.titleStart, title.demoStart);
}

TEST(TrackLengths, EndingTracksLastThroughTheStaffRoll) {
  for (int16_t good : {int16_t{0}, int16_t{1}}) {
    PlayEnding(good);
    ExpectTrackCovers(good != 0 ? "good ending" : "bad ending", ending.trackFile, ending.trackStart,
                      ending.sceneEnd);
  }
}
