#pragma once
// Reading the decoder options of the command line and writing element fields, for every chain.

#include "decoder_chains.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Raise std::invalid_argument for a value they cannot read; an absent option gives ADefault.
double OptionNumber(const TDecoderOptions& AOptions, const std::string& AName, double ADefault);
bool OptionFlag(const TDecoderOptions& AOptions, const std::string& AName, bool ADefault);
template <class T>
T OptionChoice(const TDecoderOptions& AOptions, const std::string& AName, T ADefault,
               const std::vector<std::pair<const char*, T>>& AChoices) {
  const auto it = AOptions.find(AName);
  if (it == AOptions.end()) return ADefault;
  for (const auto& [text, value] : AChoices)
    if (it->second == text) return value;
  throw std::invalid_argument("option " + AName + " cannot be " + it->second);
}
// "0x" and the value in at least digits upper-case hexadecimal digits.
std::string Hex(uint32_t v, int digits);
