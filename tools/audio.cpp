#include "tools/audio.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "frontend/title.h"
#include "stages/ending/ending.h"
#include "tools/raster.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr int OGG_SERIAL = 0x464C4954;  // fixed, so encoded files repeat byte for byte

// Levels, as the loudness of the file (K-weighted power, LUFS). An effect is
// levelled by its loudest 400 ms, as a loudness meter reads a moment, so that
// a click, a roar and a held tone sound about as loud as each other; a track
// by its mean over the whole track. The two are matched: over a scene the
// effects, dense or sparse, play about as loud as the music. At the first
// start's volumes a busy scene reads about -21 LUFS; at full volumes the
// mixer's limiter keeps the busiest overlaps of effects and music under full
// scale.
constexpr double EFFECT_LUFS = -26.0;
constexpr double MUSIC_LUFS = -22.0;
constexpr double MOMENT_SECONDS = 0.4;
// No sample of a file above this share of full scale.
constexpr double FILE_PEAK_LIMIT = 0.7;

constexpr double FRAMES_PER_SECOND = 60.0;
// The title's track is played once: it lasts until the demo starts after the
// idle frames, with time to spare for the title's opening fades.
constexpr int TITLE_OPENING_FRAMES = 600;
constexpr double TITLE_TRACK_SECONDS = (TITLE_IDLE_DEMO_FRAMES + TITLE_OPENING_FRAMES) / FRAMES_PER_SECOND;
// An ending's track is played once, after the white fade: it lasts from the
// ending's first frame to the end of the longest staff roll (64 lines, 30
// pixels apart, scrolled from 10 pixels under the field's 384 until the last
// is 10 pixels over its top), which also covers the frames before the GAME END
// menu: the track starts later than the ending's first frame by more.
constexpr int STAFF_ROLL_LONGEST_FRAMES = 404 + 30 * 63;
constexpr double ENDING_TRACK_SECONDS = (STAFF_ROLL_START_FRAME + STAFF_ROLL_LONGEST_FRAMES) / FRAMES_PER_SECOND;

std::string Lower(const char* s) {
  std::string out = s ? s : "";
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool Has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// Deterministic white noise in -1..1.
struct Noise {
  ArtRandom rnd;
  explicit Noise(uint32_t seed) : rnd(seed) {}
  double Next() { return (rnd.Below(65536) - 32768) / 32768.0; }
};

double Square(double phase) { return std::fmod(phase, 1.0) < 0.5 ? 1.0 : -1.0; }
double Saw(double phase) { return 2.0 * std::fmod(phase, 1.0) - 1.0; }

// A pitch sweep with an envelope: the common shape of most effects.
void AddSweep(std::vector<double>& out, double startHz, double endHz, double seconds,
              double (*wave)(double), double volume, double attack = 0.005) {
  size_t n = static_cast<size_t>(seconds * SOUND_RATE);
  if (out.size() < n) out.resize(n, 0.0);
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / n;
    double hz = startHz * std::pow(endHz / startHz, t);
    phase += hz / SOUND_RATE;
    double env = std::min(1.0, i / (attack * SOUND_RATE + 1)) * (1.0 - t) * (1.0 - t);
    out[i] += wave(phase) * env * volume;
  }
}

void AddNoiseBurst(std::vector<double>& out, double seconds, double smoothing, double volume,
                   uint32_t seed) {
  size_t n = static_cast<size_t>(seconds * SOUND_RATE);
  if (out.size() < n) out.resize(n, 0.0);
  Noise noise(seed);
  double low = 0;
  for (size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / n;
    // The low-pass closes as the burst decays: a boom rather than a hiss.
    double a = smoothing * (1.0 - 0.8 * t);
    low += (noise.Next() - low) * a;
    out[i] += low * (1.0 - t) * (1.0 - t) * volume;
  }
}

double SineWave(double p) { return std::sin(2 * PI * p); }

// A second-order filter section, run in place.
void Biquad(std::vector<double>& x, const double b[3], const double a[3]) {
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (double& v : x) {
    const double y = b[0] * v + b[1] * x1 + b[2] * x2 - a[1] * y1 - a[2] * y2;
    x2 = x1;
    x1 = v;
    y2 = y1;
    y1 = y;
    v = y;
  }
}

}  // namespace

std::vector<double> KWeighted(const std::vector<double>& samples, int rate) {
  std::vector<double> out = samples;
  // The shelf that models the head, then the high-pass, from their analogue
  // prototypes by the bilinear transform at this rate.
  {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(PI * f0 / rate);
    const double vh = std::pow(10.0, gainDb / 20.0), vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    const double b[3] = {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0};
    const double a[3] = {1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    Biquad(out, b, a);
  }
  {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(PI * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    const double b[3] = {1.0, -2.0, 1.0};
    const double a[3] = {1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    Biquad(out, b, a);
  }
  return out;
}

namespace {

// The K-weighted mean square of the loudest `window` samples in a row (all of
// them for 0); a sound shorter than the window counts as followed by silence.
double LoudestPower(const std::vector<double>& v, size_t window) {
  const std::vector<double> k = KWeighted(v, SOUND_RATE);
  if (window == 0) window = std::max<size_t>(k.size(), 1);
  double sum = 0, loudest = 0;
  for (size_t i = 0; i < k.size(); ++i) {
    sum += k[i] * k[i];
    if (i >= window) sum -= k[i - window] * k[i - window];
    loudest = std::max(loudest, sum);
  }
  return loudest / static_cast<double>(window);
}

// 16-bit samples of the sound at the given loudness (its loudest `window`
// samples'), and never above the file's peak limit.
std::vector<int16_t> ToPcm(const std::vector<double>& v, double lufs, size_t window) {
  double peak = 1e-9;
  for (double x : v) peak = std::max(peak, std::fabs(x));
  const double power = std::max(LoudestPower(v, window), 1e-18);
  const double gain = std::min(std::sqrt(std::pow(10.0, (lufs - K_WEIGHTING_OFFSET_DB) / 10.0) / power),
                               FILE_PEAK_LIMIT / peak);
  std::vector<int16_t> out(v.size());
  for (size_t i = 0; i < v.size(); ++i)
    out[i] = static_cast<int16_t>(std::clamp(v[i] * gain * 32767.0, -32767.0, 32767.0));
  return out;
}

}  // namespace

std::vector<int16_t> SynthesiseEffect(const AudioAsset& asset) {
  std::string look = Lower(asset.look);
  std::string path = Lower(asset.path);
  uint32_t h = HashName(path);
  double vary = 0.85 + (h % 31) / 100.0;  // each file a little different in pitch
  std::vector<double> v;
  auto is = [&](const char* word) { return Has(look, word) || Has(path, word); };
  if (is("cursor")) {
    AddSweep(v, 1200 * vary, 1250 * vary, 0.05, Square, 0.5);
  } else if (is("cancel")) {
    AddSweep(v, 700 * vary, 350 * vary, 0.12, Square, 0.5);
  } else if (is("ok") || is("menu")) {
    AddSweep(v, 900 * vary, 1800 * vary, 0.12, Square, 0.5);
  } else if (is("explosion") || is("death") || is("houkai") || is("bak") || is("quake")) {
    bool big = is("boss") || is("houkai") || is("quake") || is("mega");
    AddNoiseBurst(v, big ? 1.4 : 0.6, 0.25, 1.0, h);
    AddSweep(v, 120 * vary, 40, big ? 1.0 : 0.4, SineWave, 0.8);
  } else if (is("hit") || is("damage")) {
    AddNoiseBurst(v, 0.08, 0.9, 0.8, h);
    AddSweep(v, 500 * vary, 200, 0.06, Square, 0.3);
  } else if (is("beam") || is("laser") || is("blade") || is("slash")) {
    AddSweep(v, 300 * vary, 900 * vary, 0.45, Saw, 0.5, 0.02);
    AddSweep(v, 302 * vary, 905 * vary, 0.45, Saw, 0.5, 0.02);
  } else if (is("charge") || is("shield") || is("grav")) {
    AddSweep(v, 200 * vary, 1600 * vary, 0.7, SineWave, 0.7, 0.3);
  } else if (is("walk") || is("hammer") || is("drill") || is("tosshin")) {
    AddSweep(v, 90 * vary, 50, 0.15, SineWave, 1.0);
    AddNoiseBurst(v, 0.06, 0.4, 0.4, h);
  } else if (is("extend") || is("item")) {
    double notes[4] = {1.0, 1.26, 1.5, 2.0};
    int count = is("item") ? 2 : 4;
    size_t step = SOUND_RATE / 14;
    v.resize(step * (count + 2), 0.0);
    for (int k = 0; k < count; ++k) {
      std::vector<double> note;
      AddSweep(note, 880 * notes[k] * vary, 880 * notes[k] * vary, 0.2, SineWave, 0.6);
      for (size_t i = 0; i < note.size() && i + step * k < v.size(); ++i) v[i + step * k] += note[i];
    }
  } else if (is("missile") || is("launch") || is("flit")) {
    AddNoiseBurst(v, 0.3, 0.6, 0.6, h);
    AddSweep(v, 300 * vary, 1200 * vary, 0.25, Square, 0.3);
  } else {
    // Shots and anything else: a quick falling zap.
    AddSweep(v, 1400 * vary, 300 * vary, 0.09, Square, 0.45);
  }
  return ToPcm(v, EFFECT_LUFS, static_cast<size_t>(MOMENT_SECONDS * SOUND_RATE));
}

std::vector<int16_t> SynthesiseMusic(const AudioAsset& asset) {
  std::string look = Lower(asset.look);
  std::string path = Lower(asset.path);
  uint32_t h = HashName(path);
  bool intro = Has(look, "intro") || Has(path, "intro");
  bool jingle = Has(look, "jingle") || Has(path, "clear") || Has(path, "gameover") ||
                Has(path, "end") || Has(path, "titl");
  int bars = intro ? 2 : jingle ? 4 : 8;
  double bpm = 112 + h % 40;
  double beat = 60.0 / bpm;
  // A track played once under a long scene repeats its progression to cover it.
  const double sceneSeconds = Has(path, "titl")                             ? TITLE_TRACK_SECONDS
                              : Has(path, "goodend") || Has(path, "badend") ? ENDING_TRACK_SECONDS
                                                                            : 0.0;
  bars = std::max(bars, static_cast<int>(std::ceil(sceneSeconds / (4 * beat))));
  int root = 45 + static_cast<int>(h / 7 % 7);  // MIDI note of the key (A2 and up)
  bool minor = !(Has(path, "clear") || Has(path, "goodend"));
  // Chord roots of a four-bar progression, in semitones above the key.
  static const int MINOR_PROG[4] = {0, 8, 3, 10};
  static const int MAJOR_PROG[4] = {0, 5, 7, 5};
  const int* prog = minor ? MINOR_PROG : MAJOR_PROG;
  int third = minor ? 3 : 4;
  size_t total = static_cast<size_t>(bars * 4 * beat * SOUND_RATE);
  std::vector<double> v(total, 0.0);
  auto hz = [](double midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); };
  Noise noise(h);
  double bassPhase = 0, leadPhase = 0;
  double pad[3] = {0, 0, 0};
  for (size_t i = 0; i < total; ++i) {
    double t = static_cast<double>(i) / SOUND_RATE;
    double beats = t / beat;
    int bar = static_cast<int>(beats / 4);
    double inBeat = beats - std::floor(beats);
    int chord = prog[bar % 4];
    bool last = jingle && bar == bars - 1;
    // Bass: eighth notes on the chord root.
    double bassNote = root + chord - 12 + ((static_cast<int>(beats * 2) % 4 == 3) ? 7 : 0);
    bassPhase += hz(bassNote) / SOUND_RATE;
    double eighth = beats * 2 - std::floor(beats * 2);
    double sample = 0.28 * Saw(bassPhase) * (1.0 - 0.6 * eighth);
    // Pad: the chord's triad as soft sines.
    int tones[3] = {0, third, 7};
    for (int k = 0; k < 3; ++k) {
      pad[k] += hz(root + chord + tones[k] + 12) / SOUND_RATE;
      sample += 0.08 * std::sin(2 * PI * pad[k]);
    }
    // Lead: an arpeggio of sixteenths whose pattern depends on the track.
    int sixteenth = static_cast<int>(beats * 4);
    int pattern = static_cast<int>((h >> (sixteenth % 8)) & 3);
    static const int ARP[4] = {0, 7, 12, 3};
    int leadNote = root + chord + 24 + (pattern == 3 ? third : ARP[pattern]);
    leadPhase += hz(leadNote) / SOUND_RATE;
    double sixPhase = beats * 4 - sixteenth;
    if (!last || beats - bar * 4 < 1.0) sample += 0.12 * Square(leadPhase) * (1.0 - sixPhase);
    // Drums: kick on the beat, snare on 2 and 4, hats on eighths.
    if (!intro || bar > 0) {
      double kickEnv = std::exp(-inBeat * 18);
      sample += 0.45 * std::sin(2 * PI * 55 * inBeat * beat * (1.0 + 2 * kickEnv)) * kickEnv;
      int beatInBar = static_cast<int>(beats) % 4;
      if (beatInBar == 1 || beatInBar == 3) sample += 0.25 * noise.Next() * std::exp(-inBeat * 14);
      sample += 0.06 * noise.Next() * std::exp(-eighth * 40);
    }
    // A jingle's last bar holds one chord and fades.
    if (last) sample *= 1.0 - (beats - bar * 4) / 4.0;
    v[i] = sample;
  }
  return ToPcm(v, MUSIC_LUFS, 0);
}

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int rate) {
  std::vector<uint8_t> out;
  auto put32 = [&](uint32_t x) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(x >> (8 * k)));
  };
  auto put16 = [&](uint16_t x) {
    out.push_back(static_cast<uint8_t>(x));
    out.push_back(static_cast<uint8_t>(x >> 8));
  };
  auto tag = [&](const char* four) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(four[k]));
  };
  uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  out.reserve(44 + dataBytes);
  tag("RIFF");
  put32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  put32(16);
  put16(1);  // PCM
  put16(1);  // mono
  put32(static_cast<uint32_t>(rate));
  put32(static_cast<uint32_t>(rate * 2));
  put16(2);
  put16(16);
  tag("data");
  put32(dataBytes);
  for (int16_t s : samples) put16(static_cast<uint16_t>(s));
  return out;
}

std::vector<uint8_t> EncodeOggVorbis(const std::vector<int16_t>& samples, int rate) {
  std::vector<uint8_t> out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, 1, rate, 0.3f) != 0) {
    vorbis_info_clear(&vi);
    return out;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, OGG_SERIAL);
  ogg_page og;
  ogg_packet op;
  auto writePage = [&](const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  };
  {
    ogg_packet header, comment, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comment);
    ogg_stream_packetin(&os, &code);
    while (ogg_stream_flush(&os, &og) != 0) writePage(og);
  }
  const size_t CHUNK = 1024;
  size_t pos = 0;
  bool done = false;
  while (!done) {
    size_t n = std::min(CHUNK, samples.size() - pos);
    if (n == 0) {
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (size_t i = 0; i < n; ++i) buffer[0][i] = samples[pos + i] / 32768.0f;
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      pos += n;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og) != 0) {
          writePage(og);
          if (ogg_page_eos(&og)) done = true;
        }
      }
    }
    if (n == 0 && !done) {
      while (ogg_stream_flush(&os, &og) != 0) writePage(og);
      done = true;
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

bool WriteAudioAsset(const AudioAsset& asset, const std::string& root) {
  std::string path = Lower(asset.path);
  bool music = path.size() >= 4 && path.compare(path.size() - 4, 4, ".ogg") == 0;
  std::vector<uint8_t> bytes = music ? EncodeOggVorbis(SynthesiseMusic(asset), SOUND_RATE)
                                     : EncodeWav(SynthesiseEffect(asset), SOUND_RATE);
  if (bytes.empty()) return false;
  std::filesystem::path file = std::filesystem::path(root) / asset.path;
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  FILE* f = std::fopen(file.string().c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}
