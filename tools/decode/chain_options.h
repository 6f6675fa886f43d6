#pragma once
// Reading the decoder options of the command line and writing element fields, for every chain,
// and the levels of logic samples.

#include "decoder_chains.h"

#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// On samples of 0 and 1 the detector rounds its levels to whole numbers: both must become 1 so
// that a 1 begins a run and a 0 ends it (or, thresholds swapped, a 0 begins one and a 1 ends it);
// 0.5 and 0.2 would round the lower level to 0, which no sample falls below.
inline constexpr double kLogicLevel = 0.75, kLogicHysteresis = 0.2;

// Raise std::invalid_argument for a value they cannot read; an absent option gives ADefault.
double OptionNumber(const TDecoderOptions& AOptions, const std::string& AName, double ADefault);
bool OptionFlag(const TDecoderOptions& AOptions, const std::string& AName, bool ADefault);
// Option auto_levels; absent, ADefault unless the options give a level or a hysteresis, which are
// then used as given (their default values too).
bool AutoLevelsOption(const TDecoderOptions& AOptions, bool ADefault);

template <class T>
T OptionChoice(const TDecoderOptions& AOptions, const std::string& AName, T ADefault,
               const std::vector<std::pair<const char*, T>>& AChoices) {
  const auto it = AOptions.find(AName);
  if (it == AOptions.end()) return ADefault;
  for (const auto& [text, value] : AChoices)
    if (it->second == text) return value;
  throw std::invalid_argument("option " + AName + " cannot be " + it->second);
}
// The bytes as two upper-case hexadecimal digits each, separated by spaces.
std::string HexBytes(const uint8_t* ABytes, int64_t ACount);
// v as printf's %.<precision>f (fixed) or %.<precision>g (general) writes it, faster.
std::string NumberText(double v, std::chars_format AFormat, int APrecision);
