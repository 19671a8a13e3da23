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

// A RIFF WAVE file of 16-bit mono PCM.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int rate);
// An Ogg Vorbis file with a fixed stream serial number, so the bytes repeat.
std::vector<uint8_t> EncodeOggVorbis(const std::vector<int16_t>& samples, int rate);

// Makes the file the asset names (".wav" effect or ".ogg" music) under
// `root`; false on failure.
bool WriteAudioAsset(const AudioAsset& asset, const std::string& root);
