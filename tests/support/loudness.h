#pragma once
// A loudness meter as broadcast and game audio read a programme: integrated
// loudness from the K-weighted power in blocks of 400 ms (a block every
// 100 ms), gated absolutely at -70 LUFS and then at 10 LU under the loudness
// of the blocks that passed; true peak from the signal oversampled four times.
#include <vector>

constexpr double LOUDNESS_BLOCK_SECONDS = 0.4;
constexpr double LOUDNESS_BLOCK_STEP_SECONDS = 0.1;
constexpr double LOUDNESS_ABSOLUTE_GATE_LUFS = -70.0;
constexpr double LOUDNESS_RELATIVE_GATE_LU = -10.0;
constexpr double SILENT_LUFS = -200.0;  // what a signal reads with no block over the gates

// The integrated loudness (LUFS) of a mono signal heard on `channels`
// identical channels: the game plays its mono sounds on both speakers, 2.
double IntegratedLoudness(const std::vector<double>& samples, int rate, int channels);

// The signal with `factor` points a sample: the samples themselves and the
// band-limited signal between them (a windowed sinc of 24 samples a point).
std::vector<double> Oversampled(const std::vector<double>& samples, int factor);

// The largest magnitude of the signal oversampled four times (linear).
double TruePeak(const std::vector<double>& samples);

double DecibelsOf(double linear);  // 20 log10, -200 for 0
