/*
 * Builds a capture by extending the sample vector to one computed edge after another, first with
 * ones up to the fall, then with zeros up to the period's end. The random variant only draws the
 * duties and hands them to the same routine.
 */
#include "pwm_capture_generator.h"

#include <algorithm>
#include <cmath>
#include <random>

TPwmCapture GeneratePwmCapture(double ASamplesPerPeriod, const std::vector<double>& ADuties, int64_t ALowSamples) {
  TPwmCapture capture;
  capture.Samples.assign(size_t(ALowSamples), 0);
  double at = double(ALowSamples);
  for (double duty : ADuties) {
    const auto first = int64_t(std::llround(at));
    // Edges are rounded from the running fractional position, so errors don't add up: at 2.5
    // samples per period and duty 0.5, the periods cover samples 0 to 2 and 3 to 4, with true
    // duties 1/3 and 1/2. The clamp keeps fall at or before end, so the resizes never cut samples.
    const auto fall = int64_t(std::llround(at + std::clamp(duty, 0.0, 1.0) * ASamplesPerPeriod));
    at += ASamplesPerPeriod;
    const auto end = int64_t(std::llround(at));
    capture.Samples.resize(size_t(fall), 1);
    capture.Samples.resize(size_t(end), 0);
    // The division needs end beyond first, which a period of at least one sample ensures.
    capture.Periods.push_back({first, end - 1, double(fall - first) / double(end - first)});
  }
  capture.Samples.resize(capture.Samples.size() + size_t(ALowSamples), 0);
  return capture;
}

TPwmCapture RandomPwmCapture(uint32_t ASeed, int64_t ASampleCount, double ASamplesPerPeriod) {
  std::mt19937 random(ASeed);
  std::uniform_real_distribution<double> duty(0.05, 0.95);
  std::vector<double> duties(size_t(std::max<int64_t>(1, int64_t(double(ASampleCount) / ASamplesPerPeriod))));
  for (double& d : duties) d = duty(random);
  return GeneratePwmCapture(ASamplesPerPeriod, duties);
}
