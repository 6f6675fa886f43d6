/*
 * Turns a decoder's text options into checked numbers, flags and threshold levels, and formats
 * bytes and numbers as text. An absent option yields the caller's default, while a malformed one
 * raises std::invalid_argument naming it. ReadLevelOptions builds on OptionNumber and, for logic
 * input, also refuses thresholds that samples of 0 and 1 cannot cross, quoting the values through
 * NumberText.
 */
#include "chain_options.h"

#include <algorithm>
#include <cmath>
#include <iterator>

double OptionNumber(const TDecoderOptions& AOptions, const std::string& AName, double ADefault) {
  const auto it = AOptions.find(AName);
  if (it == AOptions.end()) return ADefault;
  size_t used = 0;
  double v = NAN;
  try {
    v = std::stod(it->second, &used);
  } catch (const std::exception&) {
    // Text that is no number and a value beyond a double's range, such as "1e999", both land here
    // and get the same message below.
    used = 0;
  }
  // stod stops at the first character it cannot use: "1.5x" leaves used at 3 of 4 and is refused.
  // It also accepts "nan" and "inf", which only the finite check stops.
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

bool AutoLevelsOption(const TDecoderOptions& AOptions, bool ADefault) {
  // A level or hysteresis given by hand turns the default off, but an explicit auto_levels still
  // wins over both.
  const bool levelsGiven = AOptions.count("level") || AOptions.count("hysteresis");
  return OptionFlag(AOptions, "auto_levels", ADefault && !levelsGiven);
}

TLevelOptions ReadLevelOptions(const TChainSetup& ASetup, TLevelOptions ALogic, TLevelOptions AAnalog,
                               TThresholds AKind) {
  const TLevelOptions& defaults = ASetup.LogicInput ? ALogic : AAnalog;
  const TLevelOptions l{OptionNumber(ASetup.Options, "level", defaults.Level),
                        OptionNumber(ASetup.Options, "hysteresis", defaults.Hysteresis)};
  if (l.Hysteresis < 0) throw std::invalid_argument("option hysteresis must not be negative");
  if (!ASetup.LogicInput) return l;
  // Logic samples are the codes 0 and 1: the lower threshold must have a 0 on its lower side
  // (below it for runs, at or below for edges), the upper one a 1 at or above it.
  const double lower = l.Level - l.Hysteresis / 2, upper = l.Level + l.Hysteresis / 2;
  // Level 0.5 with hysteresis 1 gives thresholds 0 and 1: accepted for edges, refused for runs.
  const bool lowerSplits = AKind == TThresholds::Runs ? lower > 0 : lower >= 0;
  if (lowerSplits && upper <= 1) return l;
  const auto text = [](double v) { return NumberText(v, std::chars_format::general, 6); };
  const std::string lowerBound = AKind == TThresholds::Runs ? "above 0" : "at least 0";
  // Where both thresholds are out of range, the message names the lower one.
  throw std::invalid_argument(
      "level " + text(l.Level) + " and hysteresis " + text(l.Hysteresis) +
      (lowerSplits
           ? " put the upper threshold at " + text(upper) + ", which no sample of a logic capture (0 or 1) reaches"
           : " put the lower threshold at " + text(lower) + ", which no sample of a logic capture (0 or 1) falls " +
                 (AKind == TThresholds::Runs ? "below" : "to")) +
      ": level - hysteresis/2 must be " + lowerBound + " and level + hysteresis/2 at most 1");
}

std::string HexBytes(const uint8_t* ABytes, int64_t ACount) {
  // Three bytes take 8 characters; the blanks filled in here remain as separators. The clamp keeps
  // a count of 0 from asking for -1 characters.
  std::string text(size_t(std::max<int64_t>(ACount * 3 - 1, 0)), ' ');
  for (int64_t k = 0; k < ACount; ++k) {
    text[size_t(3 * k)] = "0123456789ABCDEF"[ABytes[k] >> 4];
    text[size_t(3 * k + 1)] = "0123456789ABCDEF"[ABytes[k] & 0xF];
  }
  return text;
}

std::string NumberText(double v, std::chars_format AFormat, int APrecision) {
  // Whole numbers of fewer digits than the precision, most counts, read as integers (-0 aside).
  static constexpr double kDigitLimits[] = {1,   1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7, 1e8,
                                            1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};
  // The precision bounds keep the table index valid, and its largest limit, 1e16, fits an int64_t.
  // At precision 6, 999999 is written as an integer, while 1000000 goes on to to_chars and reads
  // "1e+06". NaN and infinity fail the comparisons and go there too.
  if (AFormat == std::chars_format::general && APrecision >= 1 && APrecision < int(std::size(kDigitLimits)) &&
      v == std::trunc(v) && std::abs(v) < kDigitLimits[APrecision] && (v != 0 || !std::signbit(v)))
    return std::to_string(int64_t(v));
  char text[400];  // the longest fixed text of a double
  const auto written = std::to_chars(text, text + sizeof text, v, AFormat, APrecision);
  return std::string(text, written.ptr);
}
