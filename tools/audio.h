#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/asset_table.h"

// Synthesised sounds for the data set. Every sound is made from its look hint
// and a hash of its path, so each slot sounds different and every run gives
// the same bytes.

inline constexpr int SOUND_RATE = 22050;

// Mono 16-bit samples of a sound effect for the look ("shot", "hit", ...).
std::vector<int16_t> SynthesiseEffect(const AudioAsset& asset);
// Mono 16-bit samples of a music track ("music", "intro", "jingle", ...).
std::vector<int16_t> SynthesiseMusic(const AudioAsset& asset);

// A signal weighted as loudness meters weigh it (the K weighting of broadcast
// loudness: a shelf of +4 dB above about 1.7 kHz, then a high-pass at 38 Hz),
// at any sample rate. Its mean square, in dB less 0.691, is the loudness of a
// channel in LUFS.
std::vector<double> KWeighted(const std::vector<double>& samples, int rate);
constexpr double K_WEIGHTING_OFFSET_DB = -0.691;

// A RIFF WAVE file of 16-bit mono PCM.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int rate);
// An Ogg Vorbis file with a fixed stream serial number, so the bytes repeat.
std::vector<uint8_t> EncodeOggVorbis(const std::vector<int16_t>& samples, int rate);

// Makes the file the asset names (".wav" effect or ".ogg" music) under
// `root`; false on failure.
bool WriteAudioAsset(const AudioAsset& asset, const std::string& root);
