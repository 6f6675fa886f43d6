#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the decoder options of the command line and writing element fields, for every chain,
// and the levels of logic samples.

#include "decoder_chains.h"

#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// How a chain's detector compares the samples with its two thresholds, the level less and plus
// half the hysteresis: a state begins at or above the upper one and ends below the lower one
// (runs) or at or below it (edges); the other way round on a line active low.
enum class TThresholds { Runs, Edges };
struct TLevelOptions {
  double Level, Hysteresis;
};
// Logic samples of 0 and 1 switch at 0.85 and 0.65.
inline constexpr TLevelOptions kLogicLevels{0.75, 0.2};
// The options level and hysteresis, where absent ALogic's on a logic capture and AAnalog's on an
// analog one. Raises std::invalid_argument for a negative hysteresis and, on a logic capture, for
// thresholds that leave no sample (0 or 1) on one side of them: the decoder would read nothing.
TLevelOptions ReadLevelOptions(const TChainSetup& ASetup, TLevelOptions ALogic, TLevelOptions AAnalog,
                               TThresholds AKind);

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
