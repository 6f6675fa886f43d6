#pragma once
// The option readers the decoder chains share, and the levels of logic samples.

#include "decoder_chains.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// On samples of 0 and 1 the detector rounds its levels to whole numbers: both must become 1 so
// that a 1 begins a run and a 0 ends it (or, thresholds swapped, a 0 begins one and a 1 ends it) (0.5 and 0.2 would round the lower level to 0, which no
// sample falls below).
inline constexpr double kLogicLevel = 0.75, kLogicHysteresis = 0.2;

inline double OptionNumber(const TDecoderOptions& AOptions, const std::string& AName, double ADefault) {
  const auto it = AOptions.find(AName);
  if (it == AOptions.end()) return ADefault;
  size_t used = 0;
  double v = NAN;
  try {
    v = std::stod(it->second, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != it->second.size() || !std::isfinite(v))
    throw std::invalid_argument("option " + AName + " needs a number, not " + it->second);
  return v;
}

inline bool OptionFlag(const TDecoderOptions& AOptions, const std::string& AName, bool ADefault) {
  const auto it = AOptions.find(AName);
  if (it == AOptions.end()) return ADefault;
  if (it->second == "1" || it->second == "true" || it->second == "yes") return true;
  if (it->second == "0" || it->second == "false" || it->second == "no") return false;
  throw std::invalid_argument("option " + AName + " needs true or false, not " + it->second);
}

inline std::string Hex(uint32_t v, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, v);
  return text;
}

template <class T>
T OptionChoice(const TDecoderOptions& AOptions, const std::string& AName, T ADefault,
               const std::vector<std::pair<const char*, T>>& AChoices) {
  const auto it = AOptions.find(AName);
  if (it == AOptions.end()) return ADefault;
  for (const auto& [text, value] : AChoices)
    if (it->second == text) return value;
  throw std::invalid_argument("option " + AName + " cannot be " + it->second);
}

