// SPDX-License-Identifier: GPL-3.0-or-later
// Value change dumps as simulators and sigrok-cli write them: one-bit variables become channels,
// numbered as the header declares them; wider ones (vectors, integers, reals) are left out and
// named, and so are the sections of other tools. A one-bit variable that holds no levels (Icarus
// Verilog declares its reals and events one bit wide) keeps its number, but is refused if asked
// for, saying what it is. The nine states of std_logic read as 0, 1 or unknown, and an unknown
// level holds the last known one, so that no edge lies inside it. A dump is held as its changes,
// and sampled at its own ticks unless they are many (2^26): then at a rate picked from its
// changes, or at the one the options give.

#include "capture_file.h"
#include "capture_reading.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>

namespace capture_reading {

namespace {

// The most samples a dump gives: a forged or long dump would otherwise stream for hours.
constexpr int64_t kLongestDump = int64_t(1) << 34;
// A dump of more ticks is sampled at a rate picked from its changes: a few milliseconds at 1 ps
// would take seconds to decode at its ticks, for what a few changes hold.
constexpr int32_t kMostTicksAsSamplesLog2 = 26;
constexpr int64_t kMostTicksAsSamples = int64_t(1) << kMostTicksAsSamplesLog2;
// A rate picked from the changes gives their shortest interval this many samples.
constexpr int64_t kSamplesOfTheShortestInterval = 8;
constexpr size_t kNamedLeftOut = 4;

// The states of a dump and the samples where each begins; the last lasts to the end.
class TChangeFrames : public TCapture::TFrameSource {
 public:
  explicit TChangeFrames(int32_t AFrameSize) : FFrameSize(AFrameSize) {}
  // AState holds from AStart on, until the next state's start.
  void Add(int64_t AStart, const std::vector<uint8_t>& AState) {
    if (!FStarts.empty() && std::equal(AState.begin(), AState.end(), FStates.end() - FFrameSize)) return;
    if (!FStarts.empty() && FStarts.back() == AStart) {
      std::copy(AState.begin(), AState.end(), FStates.end() - FFrameSize);
      return;
    }
    FStarts.push_back(AStart);
    FStates.insert(FStates.end(), AState.begin(), AState.end());
  }
  // Bit ABit of every state so far, which held no known level of it yet.
  void SetEarlier(int32_t ABit, bool AValue) {
    const uint8_t mask = uint8_t(1u << (ABit % 8));
    for (size_t at = size_t(ABit / 8); at < FStates.size(); at += size_t(FFrameSize))
      FStates[at] = uint8_t(AValue ? FStates[at] | mask : FStates[at] & ~mask);
  }
  // The shortest time between two states, 0 with fewer than two.
  int64_t ShortestInterval() const {
    int64_t shortest = 0;
    for (size_t k = 1; k < FStarts.size(); ++k)
      if (shortest == 0 || FStarts[k] - FStarts[k - 1] < shortest) shortest = FStarts[k] - FStarts[k - 1];
    return shortest;
  }
  // The starts in samples of ATicksPerSample ticks each: a sample takes the state at its first
  // tick, so of the states that begin within one sample only the last is kept.
  void ToSamples(long double ATicksPerSample) {
    size_t kept = 0;
    for (size_t k = 0; k < FStarts.size(); ++k) {
      const auto start = int64_t(std::ceil((long double)FStarts[k] / ATicksPerSample));
      if (kept > 0 && FStarts[kept - 1] == start) --kept;
      FStarts[kept] = start;
      std::copy_n(FStates.begin() + ptrdiff_t(k) * FFrameSize, FFrameSize,
                  FStates.begin() + ptrdiff_t(kept) * FFrameSize);
      ++kept;
    }
    FStarts.resize(kept);
    FStates.resize(kept * size_t(FFrameSize));
  }
  bool RereadsAnyPart() const override { return true; }
  void Read(int64_t from, int64_t count, uint8_t* out) override {
    size_t k = size_t(std::upper_bound(FStarts.begin(), FStarts.end(), from) - FStarts.begin() - 1);
    for (int64_t s = from; s < from + count; ++k) {
      const int64_t end = k + 1 < FStarts.size() ? std::min(FStarts[k + 1], from + count) : from + count;
      const uint8_t* state = FStates.data() + k * size_t(FFrameSize);
      if (FFrameSize == 1)
        std::memset(out + (s - from), *state, size_t(end - s));
      else
        for (int64_t t = s; t < end; ++t) std::memcpy(out + (t - from) * FFrameSize, state, size_t(FFrameSize));
      s = end;
    }
  }

 private:
  int32_t FFrameSize;
  std::vector<int64_t> FStarts;
  std::vector<uint8_t> FStates;
};

// The words of a dump, separated by white space, and the line each stands on.
class TVcdWords {
 public:
  explicit TVcdWords(std::istream& AIn) : FIn(*AIn.rdbuf()) {}
  bool Next(std::string& AWord) {
    AWord.clear();
    int ch = FIn.sgetc();
    for (; ch != EOF && std::isspace(ch); ch = FIn.snextc())
      if (ch == '\n') ++FLine;
    if (ch == EOF) return false;
    FWordLine = FLine;
    for (; ch != EOF && !std::isspace(ch); ch = FIn.snextc()) AWord.push_back(char(ch));
    return true;
  }
  // The rest of the current line.
  void SkipLine() {
    int ch = FIn.sbumpc();
    while (ch != EOF && ch != '\n') ch = FIn.sbumpc();
    ++FLine;
  }
  // The line of the last word read.
  int64_t Line() const { return FWordLine; }

 private:
  std::streambuf& FIn;
  int64_t FLine = 1, FWordLine = 1;
};

// 0 and 1, with std_logic's weak L and H; -1 for the unknown states (x, z, U, W, -); -2 for none.
int LevelOf(char AState) {
  switch (std::tolower(uint8_t(AState))) {
    case '0':
    case 'l': return 0;
    case '1':
    case 'h': return 1;
    case 'x':
    case 'z':
    case 'u':
    case 'w':
    case '-': return -1;
    default: return -2;
  }
}

// The channels' levels as the dump runs: a bit that turns unknown keeps its last known level,
// and one unknown from the start takes its first known level back to the start.
class TDumpState {
 public:
  TDumpState(int32_t AChannels, TChangeFrames& AChanges)
      : FChanges(AChanges), FState(size_t((AChannels + 7) / 8), 0), FEverKnown(size_t(AChannels), false) {}
  void Set(int32_t ABit, int ALevel) {
    if (ALevel < 0) return;
    if (!FEverKnown[size_t(ABit)]) {
      FEverKnown[size_t(ABit)] = true;
      FChanges.SetEarlier(ABit, ALevel != 0);
    }
    uint8_t& unit = FState[size_t(ABit / 8)];
    unit = uint8_t(ALevel ? unit | (1 << (ABit % 8)) : unit & ~(1 << (ABit % 8)));
  }
  void HoldFrom(int64_t ATick) { FChanges.Add(ATick, FState); }

 private:
  TChangeFrames& FChanges;
  std::vector<uint8_t> FState;
  std::vector<bool> FEverKnown;
};

std::string LeftOutNames(const std::vector<std::string>& ANames) {
  std::string text;
  for (size_t k = 0; k < std::min(ANames.size(), kNamedLeftOut); ++k) text += (k ? ", " : "") + ANames[k];
  if (ANames.size() > kNamedLeftOut) text += " and " + std::to_string(ANames.size() - kNamedLeftOut) + " more";
  return text;
}

// The one-bit variables that hold no logic levels, by their type, and the values that one of
// levels cannot take: a channel asked for among them is refused, saying what it is.
class TChannelFaults {
 public:
  void Declare(int32_t AChannel, const std::string& AType, const std::string& AName) {
    static const std::map<std::string, const char*> kWithoutLevels{
        {"real", "a real variable: it holds numbers, not logic levels"},
        {"realtime", "a real variable: it holds numbers, not logic levels"},
        {"shortreal", "a real variable: it holds numbers, not logic levels"},
        {"event", "an event: it marks instants, not logic levels"},
        {"string", "a string variable: it holds texts, not logic levels"},
        {"parameter", "a parameter: it holds a constant, not a signal"}};
    FNames.resize(size_t(AChannel) + 1);
    FFaults.resize(size_t(AChannel) + 1);
    FNames[size_t(AChannel)] = Shown(AName);
    if (const auto kind = kWithoutLevels.find(AType); kind != kWithoutLevels.end()) {
      FFaults[size_t(AChannel)] = FNames[size_t(AChannel)] + " is " + kind->second;
      FWithoutLevels.push_back(std::to_string(AChannel) + " " + FNames[size_t(AChannel)] + " (" + AType + ")");
    }
  }
  bool Levels(int32_t AChannel) const { return FFaults[size_t(AChannel)].empty(); }
  void Value(int32_t AChannel, const std::string& AWhat, int64_t ALine) {
    FFaults[size_t(AChannel)] =
        FNames[size_t(AChannel)] + " has " + AWhat + " at line " + std::to_string(ALine) + ", where a level stands";
  }
  const std::vector<std::string>& Faults() const { return FFaults; }
  std::string Note() const {
    return FWithoutLevels.empty() ? std::string() : "channels without logic levels: " + LeftOutNames(FWithoutLevels);
  }

 private:
  std::vector<std::string> FNames, FFaults, FWithoutLevels;
};

}  // namespace

void ReadVcd(TCapture& c, const std::string& APath, const TFormatOptions& AOptions) {
  TakeOptions(AOptions, {"samplerate", "downsample"});
  if (AOptions.count("samplerate") && AOptions.count("downsample"))
    throw std::invalid_argument("give samplerate or downsample, not both");
  std::ifstream file(APath);
  if (!file) Fail(APath, std::string("cannot be opened: ") + std::strerror(errno));
  TVcdWords in(file);
  const auto failAt = [&](const std::string& AWhat) {
    Fail(APath, "line " + std::to_string(in.Line()) + ": " + AWhat);
  };
  // The one-bit variables by identifier, numbered as channels, and the other identifiers.
  std::map<std::string, int32_t> ids;
  std::set<std::string> leftOutIds;
  std::vector<std::string> leftOut, skippedSections;
  TChannelFaults faults;
  double timescale = 0;
  std::string token;
  const auto word = [&](std::string& AWord) {
    if (!in.Next(AWord)) Fail(APath, "ends inside " + Shown(token));
  };
  const auto skipToEnd = [&](const std::string& keyword) {
    std::string t;
    while (in.Next(t))
      if (t == "$end") return;
    Fail(APath, Shown(keyword) + " without $end");
  };
  // Sections of other tools ($attrbegin, vendors' own) hold nothing that gives a level.
  const auto skipSection = [&](const std::string& keyword) {
    if (std::find(skippedSections.begin(), skippedSections.end(), Shown(keyword)) == skippedSections.end())
      skippedSections.push_back(Shown(keyword));
    skipToEnd(keyword);
  };
  bool definitions = false;
  while (!definitions && in.Next(token)) {
    if (token == "META") {
      // sigrok-cli 0.7.2 puts a line of its own before the header ("META samplerate: ...").
      in.SkipLine();
    } else if (token == "$timescale") {
      std::string number, unit, end;
      word(number);
      // "100ns" or "100 ns".
      size_t digits = 0;
      while (digits < number.size() && std::isdigit(uint8_t(number[digits]))) ++digits;
      unit = number.substr(digits);
      number = number.substr(0, digits);
      if (unit.empty()) word(unit);
      word(end);
      static const std::map<std::string, double> kUnits{{"s", 1},     {"ms", 1e-3},  {"us", 1e-6},
                                                        {"ns", 1e-9}, {"ps", 1e-12}, {"fs", 1e-15}};
      if (number.empty() || !kUnits.count(unit) || end != "$end") failAt("malformed $timescale");
      // Digits beyond a double's range give no sample rate.
      const double count = std::strtod(number.c_str(), nullptr);
      timescale = count * kUnits.at(unit);
      if (!std::isfinite(count) || !(1 / timescale >= kLowestSampleRate && 1 / timescale <= kHighestSampleRate))
        failAt("the $timescale " + (number.size() > 24 ? number.substr(0, 12) + "..." : number) + " " + unit +
               " gives no usable sample spacing: a tick must last from 1 as to 11.6 days (1e-18 to 1e6 s)");
    } else if (token == "$var") {
      std::string type, width, id, name;
      word(type), word(width), word(id), word(name);
      if (width != "1") {
        // The same identifier may name a one-bit variable elsewhere, which keeps it.
        if (!ids.count(id)) leftOutIds.insert(id);
        leftOut.push_back(Shown(name) + " (" + Shown(width) + " bits)");
      } else if (!ids.count(id)) {
        leftOutIds.erase(id);
        const int32_t next = int32_t(ids.size());
        ids[id] = next;
        faults.Declare(next, type, name);
      }
      skipToEnd("$var");
    } else if (token == "$date" || token == "$version" || token == "$comment" || token == "$scope" ||
               token == "$upscope") {
      skipToEnd(token);
    } else if (token == "$enddefinitions") {
      skipToEnd(token);
      definitions = true;
    } else if (token[0] == '$') {
      skipSection(token);
    } else {
      failAt("unknown syntax in the header: " + Shown(token));
    }
  }
  if (!definitions) Fail(APath, "has no $enddefinitions");
  if (ids.empty())
    Fail(APath, leftOut.empty() ? std::string("has no variables")
                                : "has no one-bit variables (left out: " + LeftOutNames(leftOut) + ")");
  if (!(timescale > 0)) Fail(APath, "has no $timescale");
  c.ChannelsInFile = int32_t(ids.size());
  c.ChannelCount = std::min(c.ChannelsInFile, kMostLogicChannels);
  c.FrameSize = (c.ChannelCount + 7) / 8;
  auto changes = std::make_unique<TChangeFrames>(c.FrameSize);
  TDumpState state(c.ChannelCount, *changes);
  int64_t time = 0;
  // The channel of a one-bit variable whose levels are read; -1 for one whose values are left
  // out (wider, holding no levels, or beyond the channels read).
  const auto channelOf = [&](const std::string& AId) {
    const auto id = ids.find(AId);
    if (id == ids.end()) {
      if (!leftOutIds.count(AId)) failAt("change of an undeclared variable: " + Shown(AId));
      return -1;
    }
    return id->second < c.ChannelCount && faults.Levels(id->second) ? id->second : -1;
  };
  const auto change = [&](const std::string& AId, char AValue) {
    const int32_t channel = channelOf(AId);
    if (channel < 0) return;
    const int level = LevelOf(AValue);
    if (level == -2) failAt("unknown state " + Shown(std::string(1, AValue)) + " of " + Shown(AId));
    state.Set(channel, level);
  };
  while (in.Next(token)) {
    if (token[0] == '#') {
      int64_t t = 0;
      try {
        size_t used = 0;
        t = std::stoll(token.substr(1), &used);
        if (used + 1 != token.size()) throw std::invalid_argument(token);
      } catch (const std::logic_error&) {
        failAt("malformed time " + Shown(token));
      }
      if (t < time) failAt("time runs backwards at #" + std::to_string(t));
      if (t > time) state.HoldFrom(time);
      time = t;
    } else if (token == "$dumpvars" || token == "$end" || token == "$dumpall" || token == "$dumpon" ||
               token == "$dumpoff") {
    } else if (token == "$comment") {
      skipToEnd(token);
    } else if (token[0] == '$') {
      skipSection(token);
    } else if (token[0] == '\0') {
      failAt("a NUL byte where a value change stands");
    } else if (std::strchr("bBrRsS", token[0])) {
      // A vector's, a real's or a string's value, then its identifier; a one-bit variable's level
      // may be given as a vector of one bit.
      std::string id;
      word(id);
      const char kind = char(std::tolower(uint8_t(token[0])));
      if (kind == 'b' && token.size() > 1) {
        change(id, token.back());
      } else if (const int32_t channel = channelOf(id); channel >= 0) {
        faults.Value(channel,
                     kind == 'b'   ? "a vector value without bits"
                     : kind == 'r' ? "a real value"
                                   : "a string value",
                     in.Line());
      }
    } else if (token.size() > 1 && LevelOf(token[0]) != -2) {
      change(token.substr(1), token[0]);
    } else {
      failAt("unknown syntax: " + Shown(token));
    }
  }
  state.HoldFrom(time);
  // Sampled at the dump's ticks unless the options say otherwise or that gives too many samples.
  const double tickRate = 1 / timescale;
  long double ticksPerSample = 1;
  std::string picked;
  if (AOptions.count("samplerate")) {
    const double rate = ParseNumber(AOptions.at("samplerate"), "samplerate");
    CheckRate(APath, rate, AOptions.at("samplerate") + " Hz");
    ticksPerSample = (long double)tickRate / rate;
  } else if (AOptions.count("downsample")) {
    const double factor = ParseNumber(AOptions.at("downsample"), "downsample");
    if (!(factor >= 1) || factor != std::floor(factor))
      throw std::invalid_argument("downsample is a whole number from 1");
    ticksPerSample = factor;
  } else if (time > kMostTicksAsSamples) {
    ticksPerSample =
        std::max<long double>(1, std::floor((long double)changes->ShortestInterval() / kSamplesOfTheShortestInterval));
    // Changes too close to sample more coarsely keep the dump's ticks, up to the most samples.
    if (ticksPerSample > 1)
      picked = "its " + std::to_string(time) + " ticks are more than 2^" + std::to_string(kMostTicksAsSamplesLog2) +
               " samples: sampled every " + std::to_string(int64_t(ticksPerSample)) +
               " ticks (-I vcd:samplerate=F gives another rate)";
  }
  const long double samples = std::ceil((long double)time / ticksPerSample);
  if (samples > kLongestDump)
    Fail(APath, "lasts " + std::to_string(time) + " ticks, more than 2^34 samples at " +
                    std::to_string(int64_t(std::ceil(ticksPerSample))) +
                    " ticks a sample: give a lower rate with -I vcd:samplerate=F or vcd:downsample=N");
  c.SampleRate = double((long double)tickRate / ticksPerSample);
  char rateText[32];
  std::snprintf(rateText, sizeof rateText, "%g Hz", c.SampleRate);
  CheckRate(APath, c.SampleRate, rateText);
  if (ticksPerSample != 1) changes->ToSamples(ticksPerSample);
  c.SampleCount = int64_t(samples);
  c.ChannelFaults = faults.Faults();
  std::vector<std::string> notes;
  if (!leftOut.empty()) notes.push_back("left out the variables wider than one bit: " + LeftOutNames(leftOut));
  if (const std::string levelless = faults.Note(); !levelless.empty()) notes.push_back(levelless);
  if (c.ChannelsInFile > c.ChannelCount)
    notes.push_back("its " + std::to_string(c.ChannelsInFile) + " one-bit variables are channels 0 to " +
                    std::to_string(c.ChannelsInFile - 1) + ", of which the first " +
                    std::to_string(kMostLogicChannels) + " are read");
  if (!skippedSections.empty()) notes.push_back("skipped the sections " + LeftOutNames(skippedSections));
  if (!picked.empty()) notes.push_back(picked);
  for (const std::string& note : notes) c.Warning += (c.Warning.empty() ? "" : "; ") + note;
  c.Source = std::move(changes);
}

}  // namespace capture_reading
