/*
 * Measures the loudness and peak of a mono signal held in memory. The loudness side filters the
 * signal, sums its squares in steps, joins the steps into overlapping blocks and averages the
 * blocks that pass the gates. The peak side interpolates points between the samples from a table
 * of weights. Nothing is kept between calls.
 */
#include "support/loudness.h"

#include <algorithm>
#include <cmath>

#include "tools/audio.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr int TAPS_A_POINT = 24;  // samples each point between them is made from
constexpr int TRUE_PEAK_FACTOR = 4;

double LufsOf(double power) { return power > 0 ? K_WEIGHTING_OFFSET_DB + 10.0 * std::log10(power) : SILENT_LUFS; }

}  // namespace

double IntegratedLoudness(const std::vector<double>& samples, int rate, int channels) {
  const std::vector<double> weighted = KWeighted(samples, rate);
  // Blocks of four steps: the power of each step, then of each block over
  // all channels, which hear the same signal.
  const size_t step = static_cast<size_t>(std::lround(LOUDNESS_BLOCK_STEP_SECONDS * rate));
  const size_t stepsABlock = static_cast<size_t>(std::lround(LOUDNESS_BLOCK_SECONDS / LOUDNESS_BLOCK_STEP_SECONDS));
  std::vector<double> steps;
  // At 48000 Hz a step is 4800 samples. A tail shorter than a step is dropped, and a rate so low
  // that the step rounds to 0 gives no steps.
  for (size_t at = 0; step > 0 && at + step <= weighted.size(); at += step) {
    double sum = 0;
    for (size_t i = at; i < at + step; ++i) sum += weighted[i] * weighted[i];
    steps.push_back(sum);
  }
  std::vector<double> powers;
  // Written as a sum because steps.size() - stepsABlock would wrap for a signal shorter than one
  // block; such a signal yields no block and reads as silent.
  for (size_t s = 0; s + stepsABlock <= steps.size(); ++s) {
    double sum = 0;
    for (size_t k = 0; k < stepsABlock; ++k) sum += steps[s + k];
    // Identical channels add their powers, so two read about 3 dB above one.
    powers.push_back(channels * sum / static_cast<double>(step * stepsABlock));
  }
  // The mean is of powers, not decibels, and a block exactly at the gate is left out. A first mean
  // of -20 LUFS puts the second gate at -30.
  auto gatedMean = [&powers](double gateLufs) {
    double sum = 0;
    size_t count = 0;
    for (double p : powers) {
      if (LufsOf(p) > gateLufs) {
        sum += p;
        count += 1;
      }
    }
    return count > 0 ? sum / count : 0.0;
  };
  const double absolute = gatedMean(LOUDNESS_ABSOLUTE_GATE_LUFS);
  if (absolute <= 0) return SILENT_LUFS;
  return LufsOf(gatedMean(LufsOf(absolute) + LOUDNESS_RELATIVE_GATE_LU));
}

namespace {

// Each point's weights of the samples around it: a sinc in a Hann window.
std::vector<std::vector<double>> PointWeights(int factor) {
  std::vector<std::vector<double>> weights(factor, std::vector<double>(TAPS_A_POINT));
  for (int p = 0; p < factor; ++p) {
    double sum = 0;
    for (int k = 0; k < TAPS_A_POINT; ++k) {
      // The distance, in samples, from the point to tap k. Tap 11 is the sample the point follows,
      // so with factor 4 point 2 lies 0.5 from taps 11 and 12.
      const double d = static_cast<double>(p) / factor - (k - (TAPS_A_POINT / 2 - 1));
      const double sinc = std::fabs(d) < 1e-12 ? 1.0 : std::sin(PI * d) / (PI * d);
      // The distance stays within 12 and the window reaches zero at 12.5, so the outermost taps
      // still count.
      const double hann = 0.5 + 0.5 * std::cos(PI * d / (TAPS_A_POINT / 2 + 0.5));
      weights[p][k] = sinc * hann;
      sum += weights[p][k];
    }
    // With weights that sum to 1, a constant signal keeps its level at every point away from the
    // ends.
    for (double& w : weights[p]) w /= sum;
  }
  return weights;
}

// Calls `point` with each point of the oversampled signal, in order.
template <typename Point>
void ForEachPoint(const std::vector<double>& samples, int factor, Point point) {
  const std::vector<std::vector<double>> weights = PointWeights(factor);
  const long n = static_cast<long>(samples.size());
  for (long i = 0; i < n; ++i) {
    for (int p = 0; p < factor; ++p) {
      double v = 0;
      for (int k = 0; k < TAPS_A_POINT; ++k) {
        const long at = i + k - (TAPS_A_POINT / 2 - 1);
        // Beyond either end the signal counts as zero.
        if (at >= 0 && at < n) v += weights[p][k] * samples[at];
      }
      point(v);
    }
  }
}

}  // namespace

std::vector<double> Oversampled(const std::vector<double>& samples, int factor) {
  std::vector<double> out;
  out.reserve(samples.size() * std::max(factor, 1));
  ForEachPoint(samples, std::max(factor, 1), [&out](double v) { out.push_back(v); });
  return out;
}

double TruePeak(const std::vector<double>& samples) {
  double peak = 0;
  ForEachPoint(samples, TRUE_PEAK_FACTOR, [&peak](double v) { peak = std::max(peak, std::fabs(v)); });
  return peak;
}

double DecibelsOf(double linear) { return linear > 0 ? 20.0 * std::log10(linear) : -200.0; }
