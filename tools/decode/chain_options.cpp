#include "chain_options.h"

#include <cmath>
#include <cstdio>

double OptionNumber(const TDecoderOptions& AOptions, const std::string& AName, double ADefault) {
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

bool OptionFlag(const TDecoderOptions& AOptions, const std::string& AName, bool ADefault) {
  const auto it = AOptions.find(AName);
  if (it == AOptions.end()) return ADefault;
  if (it->second == "1" || it->second == "true" || it->second == "yes") return true;
  if (it->second == "0" || it->second == "false" || it->second == "no") return false;
  throw std::invalid_argument("option " + AName + " needs true or false, not " + it->second);
}

std::string Hex(uint32_t v, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, v);
  return text;
}
