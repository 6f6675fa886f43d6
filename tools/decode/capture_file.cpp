#include "capture_file.h"

#include "capture_reading.h"

#include "core/platform/zip_library.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

namespace capture_reading {

namespace {

// How much of a text from a file a message shows.
constexpr size_t kLongestShownText = 40;

// The length of the UTF-8 sequence at AAt that encodes a printable character, 0 for anything
// else: a control character (C0, DEL, C1), a byte that starts no valid sequence, an overlong or
// surrogate form, or a character that turns a terminal's text around (bidirectional controls).
size_t PrintableSequence(const std::string& AText, size_t AAt) {
  const auto lead = uint8_t(AText[AAt]);
  if (lead >= 0x20 && lead < 0x7F) return 1;
  const size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                        : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                       : 0;
  if (length == 0 || AAt + length > AText.size()) return 0;
  uint32_t code = lead & (0xFF >> (length + 1));
  for (size_t k = 1; k < length; ++k) {
    const auto next = uint8_t(AText[AAt + k]);
    if ((next & 0xC0) != 0x80) return 0;
    code = code << 6 | (next & 0x3F);
  }
  static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  static constexpr uint32_t kLastCodePoint = 0x10FFFF;  // not a text ID
  if (code < kLeast[length] || code > kLastCodePoint || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  if (code <= 0x9F || (code >= 0x200B && code <= 0x200F) || (code >= 0x2028 && code <= 0x202E) ||
      (code >= 0x2066 && code <= 0x2069) || code == 0xFEFF)
    return 0;
  return length;
}

}  // namespace

[[noreturn]] void Fail(const std::string& APath, const std::string& AWhat) {
  throw ECaptureError(APath + ": " + AWhat);
}

double ParseNumber(const std::string& text, const std::string& what) {
  // strtod rather than stod: a number too small for a double's normal range is kept (stod
  // refuses it), so that the check of its range names it.
  const char* const begin = text.c_str();
  char* end = nullptr;
  const double v = text.empty() || std::isspace(uint8_t(text[0])) ? 0 : std::strtod(begin, &end);
  if (end != begin + text.size() || text.empty())
    throw std::invalid_argument("not a number for " + what + ": " + Shown(text));
  if (!std::isfinite(v)) throw std::invalid_argument("not a finite number for " + what + ": " + Shown(text));
  return v;
}

void TakeOptions(const TFormatOptions& AOptions, std::initializer_list<const char*> AKnown) {
  for (const auto& [key, value] : AOptions) {
    bool known = false;
    for (const char* k : AKnown) known = known || key == k;
    if (!known) throw std::invalid_argument("unknown input option: " + key);
  }
}

void CheckRate(const std::string& APath, double ARate, const std::string& ARateText) {
  if (!(ARate >= kLowestSampleRate && ARate <= kHighestSampleRate))
    Fail(APath, "the sample rate " + Shown(ARateText) +
                    " gives no usable sample spacing: it must lie between 1 uHz and 1 EHz (1e-6 to 1e18 Hz)");
}

std::string Shown(const std::string& AText) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string shown;
  size_t i = 0;
  while (i < std::min(AText.size(), kLongestShownText)) {
    const size_t length = PrintableSequence(AText, i);
    if (length == 0) {
      const auto ch = uint8_t(AText[i++]);
      shown += {'\\', 'x', kHex[ch >> 4], kHex[ch & 15]};
      continue;
    }
    // A character is shown whole or not at all.
    if (i + length > kLongestShownText) break;
    shown.append(AText, i, length);
    i += length;
  }
  if (i < AText.size()) shown += "... (" + std::to_string(AText.size()) + " bytes)";
  return shown;
}

TFileFrames::TFileFrames(const std::string& APath) : FPath(APath) {
  FFile = ::open(APath.c_str(), O_RDONLY | O_CLOEXEC);
  if (FFile < 0) Fail(APath, std::string("cannot be opened: ") + std::strerror(errno));
  struct stat st {};
  if (::fstat(FFile, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(FFile);
    Fail(APath, "is not a regular file");
  }
  FSize = int64_t(st.st_size);
}

TFileFrames::~TFileFrames() { ::close(FFile); }

void TFileFrames::ReadBytes(int64_t AAt, int64_t ACount, uint8_t* AOut) const {
  while (ACount > 0) {
    const ssize_t got = ::pread(FFile, AOut, size_t(std::min<int64_t>(ACount, int64_t(1) << 30)), off_t(AAt));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) Fail(FPath, "cannot be read");
    AAt += got;
    ACount -= got;
    AOut += got;
  }
}

}  // namespace capture_reading

namespace {

using namespace capture_reading;

// "name:key=value:key=value".
std::string SplitFormat(const std::string& AFormat, TFormatOptions& AOptions) {
  std::stringstream in(AFormat);
  std::string name, item;
  std::getline(in, name, ':');
  while (std::getline(in, item, ':')) {
    const size_t eq = item.find('=');
    if (eq == std::string::npos) throw std::invalid_argument("input option without value: " + item);
    AOptions[item.substr(0, eq)] = item.substr(eq + 1);
  }
  return name;
}

// --- raw binary ---

void ReadBinary(TCapture& c, const std::string& APath, const TFormatOptions& AOptions) {
  TakeOptions(AOptions, {"numchannels", "samplerate"});
  const auto channels = AOptions.count("numchannels") ? ParseNumber(AOptions.at("numchannels"), "numchannels") : 8;
  if (!(channels >= 1 && channels <= kMostLogicChannels) || channels != std::floor(channels))
    Fail(APath, "numchannels must be 1 to 64");
  c.ChannelCount = c.ChannelsInFile = int32_t(channels);
  if (!AOptions.count("samplerate")) Fail(APath, "needs its sample rate: give it with -I binary:samplerate=F");
  c.SampleRate = ParseNumber(AOptions.at("samplerate"), "samplerate");
  CheckRate(APath, c.SampleRate, AOptions.at("samplerate") + " Hz");
  c.FrameSize = (c.ChannelCount + 7) / 8;
  auto file = std::make_unique<TFileFrames>(APath);
  file->SetFrames(0, c.FrameSize);
  c.SampleCount = file->Size() / c.FrameSize;
  c.Source = std::move(file);
}

// --- sigrok session (srzip) ---

// The widest unit read: a part of a stream holds this many bytes a sample.
constexpr int64_t kLargestSessionUnit = 64;

// A session's members, read in order as one stream of frames: the parts of a decode come in
// order, so a stream is only started again for a part before the last one read.
class TZipFrames : public TCapture::TFrameSource {
 public:
  explicit TZipFrames(const std::string& APath) : FPath(APath), FZipLibrary(LoadZip(APath)) {
    int error = 0;
    FZip = FZipLibrary->open(APath.c_str(), ZIP_RDONLY, &error);
    if (!FZip) Fail(APath, "is no zip archive (sigrok session)");
  }
  ~TZipFrames() override {
    Close();
    FZipLibrary->discard(FZip);
  }
  // The size of member AName, or -1 where there is none.
  int64_t MemberSize(const std::string& AName) const {
    zip_stat_t st;
    if (FZipLibrary->stat(FZip, AName.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return -1;
    if (st.size > zip_uint64_t(INT64_MAX)) Fail(FPath, "member " + Shown(AName) + " claims a size no file has");
    return int64_t(st.size);
  }
  // The whole of a small member.
  std::vector<uint8_t> ReadMember(const std::string& AName, int64_t ALimit) {
    const int64_t size = MemberSize(AName);
    if (size < 0) return {};
    if (size > ALimit) Fail(FPath, "member " + Shown(AName) + " is too large");
    std::vector<uint8_t> data(static_cast<size_t>(size));
    zip_file_t* f = Open(AName);
    const zip_int64_t got = FZipLibrary->fread(f, data.data(), zip_uint64_t(size));
    FZipLibrary->fclose(f);
    if (got != size) Fail(FPath, "member " + Shown(AName) + " is damaged");
    return data;
  }
  void AddMember(const std::string& AName, int64_t ASize) {
    if (ASize > INT64_MAX - FTotal) Fail(FPath, "its logic members claim more bytes than a file can hold");
    FMembers.push_back({AName, ASize});
    FTotal += ASize;
  }
  int64_t Total() const { return FTotal; }
  size_t Members() const { return FMembers.size(); }
  void SetFrameSize(int32_t AFrameSize) { FFrameSize = AFrameSize; }

  void Read(int64_t from, int64_t count, uint8_t* out) override {
    const int64_t at = from * FFrameSize;
    if (at < FPosition) Close();
    for (std::vector<uint8_t> skipped; FPosition < at;) {
      skipped.resize(size_t(std::min<int64_t>(at - FPosition, int64_t(1) << 20)));
      Stream(int64_t(skipped.size()), skipped.data());
    }
    Stream(count * FFrameSize, out);
  }

 private:
  struct TMember {
    std::string Name;
    int64_t Size;
  };
  static const TZipLibrary* LoadZip(const std::string& APath) {
    QString error;
    const TZipLibrary* library = LoadZipLibrary(error);
    if (!library) Fail(APath, "cannot be read: " + error.toStdString());
    return library;
  }
  zip_file_t* Open(const std::string& AName) {
    zip_file_t* f = FZipLibrary->fopen(FZip, AName.c_str(), 0);
    if (!f) Fail(FPath, "member " + Shown(AName) + " cannot be read");
    return f;
  }
  void Close() {
    if (FFile) FZipLibrary->fclose(FFile);
    FFile = nullptr;
    FMember = 0;
    FInMember = 0;
    FPosition = 0;
  }
  // The next ACount bytes of the members.
  void Stream(int64_t ACount, uint8_t* AOut) {
    while (ACount > 0) {
      if (FMember >= FMembers.size()) Fail(FPath, "ends early");
      const TMember& m = FMembers[FMember];
      if (FInMember == m.Size) {
        if (FFile) FZipLibrary->fclose(FFile);
        FFile = nullptr;
        ++FMember;
        FInMember = 0;
        continue;
      }
      if (!FFile) FFile = Open(m.Name);
      const int64_t n = std::min(ACount, m.Size - FInMember);
      if (FZipLibrary->fread(FFile, AOut, zip_uint64_t(n)) != n) Fail(FPath, "member " + Shown(m.Name) + " is damaged");
      FInMember += n;
      FPosition += n;
      ACount -= n;
      AOut += n;
    }
  }

  std::string FPath;
  const TZipLibrary* FZipLibrary;
  zip_t* FZip = nullptr;
  std::vector<TMember> FMembers;
  int64_t FTotal = 0;
  int32_t FFrameSize = 1;
  zip_file_t* FFile = nullptr;
  size_t FMember = 0;
  int64_t FInMember = 0, FPosition = 0;
};

// Blanks and tabs around a metadata line, key or value, which the format's readers drop.
std::string Trimmed(const std::string& AText) {
  const size_t first = AText.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return AText.substr(first, AText.find_last_not_of(" \t\r") - first + 1);
}

// "1 MHz", "10 kHz", "500 Hz", "20 mHz" or a plain number.
double ParseSigrokRate(const std::string& APath, const std::string& AText) {
  static const std::map<std::string, double> kUnits{{"", 1},      {"Hz", 1},    {"mHz", 1e-3},
                                                    {"kHz", 1e3}, {"MHz", 1e6}, {"GHz", 1e9}};
  const std::string text = Trimmed(AText);
  const std::string number = text.substr(0, text.find_first_not_of("0123456789.+-eE"));
  const std::string unit = Trimmed(text.substr(number.size()));
  char* end = nullptr;
  // A number beyond a double's range reads as infinite or as a tiny one, which the rate's check
  // then names.
  const double value = std::strtod(number.c_str(), &end);
  if (number.empty() || end != number.c_str() + number.size() || !kUnits.count(unit))
    Fail(APath, "unreadable samplerate: " + Shown(AText) + " (a number and Hz, kHz, MHz, GHz or mHz)");
  return value * kUnits.at(unit);
}

// A whole number of metadata, ADefault where the key is missing; -1 where it is no number.
int64_t MetadataCount(const std::map<std::string, std::string>& ADevice, const std::string& AKey, int64_t ADefault) {
  const auto it = ADevice.find(AKey);
  if (it == ADevice.end()) return ADefault;
  const std::string& text = it->second;
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stoll(text);
}

void ReadSrzip(TCapture& c, const std::string& APath, const TFormatOptions& AOptions) {
  TakeOptions(AOptions, {"samplerate"});
  auto zip = std::make_unique<TZipFrames>(APath);
  const std::vector<uint8_t> metadata = zip->ReadMember("metadata", int64_t(1) << 20);
  if (metadata.empty()) Fail(APath, "has no \"metadata\" member");
  std::map<std::string, std::string> device;
  std::stringstream lines(std::string(metadata.begin(), metadata.end()));
  std::string line, section;
  while (std::getline(lines, line)) {
    line = Trimmed(line);
    if (line.empty()) continue;
    if (line.front() == '[') {
      section = line;
    } else if (section == "[device 1]") {
      // Older sessions write "samplerate = 1 MHz".
      const size_t eq = line.find('=');
      if (eq != std::string::npos) device[Trimmed(line.substr(0, eq))] = Trimmed(line.substr(eq + 1));
    }
  }
  // A session may name no rate (clocked lines decode without one); the option names or overrides it.
  if (AOptions.count("samplerate")) {
    c.SampleRate = ParseNumber(AOptions.at("samplerate"), "samplerate");
    CheckRate(APath, c.SampleRate, AOptions.at("samplerate") + " Hz");
  } else if (device.count("samplerate")) {
    c.SampleRate = ParseSigrokRate(APath, device["samplerate"]);
    CheckRate(APath, c.SampleRate, device["samplerate"]);
  }
  const int64_t probes = MetadataCount(device, "total probes", 0);
  if (probes == 0 && MetadataCount(device, "total analog", 0) > 0)
    Fail(APath, "holds analog probes only, which lumetra-decode does not read from a session: give them as WAV");
  if (probes < 1) Fail(APath, "metadata names no logic probes (\"total probes\")");
  const int64_t unitSize = MetadataCount(device, "unitsize", 1);
  if (unitSize < 1) Fail(APath, "metadata has a wrong unitsize");
  if (unitSize > kLargestSessionUnit)
    Fail(APath, "metadata gives units of " + std::to_string(unitSize) + " bytes, more than the " +
                    std::to_string(kLargestSessionUnit) + " that lumetra-decode reads");
  c.FrameSize = int32_t(unitSize);
  // Some analysers declare more probes than their unit holds: the data hold the unit's channels.
  c.ChannelsInFile = int32_t(std::min<int64_t>(probes, 8 * unitSize));
  c.ChannelCount = std::min(c.ChannelsInFile, kMostLogicChannels);
  const std::string file = device.count("capturefile") ? device["capturefile"] : "logic-1";
  if (const int64_t size = zip->MemberSize(file); size >= 0)
    zip->AddMember(file, size);
  else
    for (int part = 1;; ++part) {
      const std::string name = file + "-" + std::to_string(part);
      const int64_t partSize = zip->MemberSize(name);
      if (partSize < 0) break;
      zip->AddMember(name, partSize);
    }
  if (zip->Members() == 0)
    Fail(APath, "has no logic data (no member \"" + Shown(file) + "\" or \"" + Shown(file + "-1") + "\")");
  zip->SetFrameSize(c.FrameSize);
  c.SampleCount = zip->Total() / c.FrameSize;
  c.Source = std::move(zip);
}

// WAV samples are little-endian and read as they lie.
static_assert(std::endian::native == std::endian::little);

// One channel's samples in AFrames as floats: value / full scale * scale, in double as a whole
// record's conversion computes them (the full scale is a power of two, so its inverse is exact).
template <class T, class TValue>
void ConvertSamples(const uint8_t* AFrames, int64_t ACount, int32_t AFrameSize, double AInverseFull, double AScale,
                    bool AInvert, TValue AValue, float* AOut) {
  for (int64_t i = 0; i < ACount; ++i) {
    T raw;
    std::memcpy(&raw, AFrames + i * AFrameSize, sizeof raw);
    const float v = float(double(AValue(raw)) * AInverseFull * AScale);
    AOut[i] = AInvert ? -v : v;
  }
}

std::string Extension(const std::string& APath) {
  const size_t dot = APath.rfind('.');
  return dot == std::string::npos ? std::string() : APath.substr(dot + 1);
}

}  // namespace

TCapture::TCapture() = default;
TCapture::~TCapture() = default;

void TCapture::CheckSamples(int64_t from, int64_t count) const {
  if (from < 0 || count < 0 || from + count > SampleCount) throw std::out_of_range("samples outside the capture");
}

const uint8_t* TCapture::Frames(int64_t from, int64_t count) const {
  if (from != FPartFrom || count != FPartCount) {
    CheckSamples(from, count);
    FPartFrom = -1;
    FPart.resize(size_t(count * FrameSize));
    Source->Read(from, count, FPart.data());
    FPartFrom = from;
    FPartCount = count;
  }
  return FPart.data();
}

std::unique_ptr<TCapture> TCapture::AnotherReader() const {
  if (!Source || !Source->ReadsConcurrently()) return nullptr;
  auto second = std::make_unique<TCapture>(*this);
  second->FPart = {};
  second->FPartFrom = -1;
  second->FPartCount = 0;
  return second;
}

void TCapture::LogicChannel(int32_t channel, int64_t from, int64_t count, bool invert, uint8_t* out) const {
  if (count <= 0) return;
  // A mask keeps the test in bytes, so that the loop vectorises at full byte width; a shift by a
  // variable count would widen every byte to 32 bits first.
  const uint8_t mask = uint8_t(1u << (channel % 8));
  const uint8_t flip = invert ? 1 : 0;
  if (FrameSize == 1 && ChannelCount == 1 && Source->RereadsAnyPart()) {
    // The frames of a capture of one channel are its samples' bytes: they are read in place,
    // which spares the part a copy through memory of its own. Two lines on that channel read the
    // part twice, so a source that would start over for the second read goes through the part.
    CheckSamples(from, count);
    Source->Read(from, count, out);
    for (int64_t i = 0; i < count; ++i) out[i] = uint8_t(uint8_t((out[i] & mask) != 0) ^ flip);
    return;
  }
  const uint8_t* unit = Frames(from, count) + channel / 8;
  if (FrameSize == 1) {
    for (int64_t i = 0; i < count; ++i) out[i] = uint8_t(uint8_t((unit[i] & mask) != 0) ^ flip);
    return;
  }
  for (int64_t i = 0; i < count; ++i) out[i] = uint8_t(uint8_t((unit[i * FrameSize] & mask) != 0) ^ flip);
}

void TCapture::AnalogChannel(int32_t channel, int64_t from, int64_t count, bool invert, float* out) const {
  if (count <= 0) return;
  const TAnalogFormat& f = AnalogFormat;
  const uint8_t* p = Frames(from, count) + channel * (f.Bits / 8);
  const double scale = f.Scale, inverseFull = f.Float ? 1 : std::ldexp(1.0, 1 - f.Bits);
  const auto same = [](auto v) { return v; };
  if (f.Float && f.Bits == 32) {
    ConvertSamples<float>(p, count, FrameSize, inverseFull, scale, invert, same, out);
  } else if (f.Float) {
    ConvertSamples<double>(p, count, FrameSize, inverseFull, scale, invert, same, out);
  } else if (f.Companded) {
    const std::array<int16_t, 256>& linear = *f.Companded;
    ConvertSamples<uint8_t>(
        p, count, FrameSize, std::ldexp(1.0, -15), scale, invert, [&linear](uint8_t v) { return linear[v]; }, out);
  } else if (f.Bits == 8) {
    ConvertSamples<uint8_t>(
        p, count, FrameSize, inverseFull, scale, invert, [](uint8_t v) { return int(v) - 128; }, out);
  } else if (f.Bits == 16) {
    ConvertSamples<int16_t>(p, count, FrameSize, inverseFull, scale, invert, same, out);
  } else if (f.Bits == 32) {
    ConvertSamples<int32_t>(p, count, FrameSize, inverseFull, scale, invert, same, out);
  } else {
    for (int64_t i = 0; i < count; ++i) {
      const uint8_t* b = p + i * FrameSize;
      const uint32_t raw = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16;
      const float v = float(double(int32_t(raw << 8) >> 8) * inverseFull * scale);
      out[i] = invert ? -v : v;
    }
  }
}

std::unique_ptr<TCapture> ReadCapture(const std::string& AFormat, const std::string& APath) {
  TFormatOptions options;
  std::string name = SplitFormat(AFormat, options);
  if (name.empty()) {
    const std::string ext = Extension(APath);
    // RF64, BW64 and Wave64 are what recorders write past 4 GiB.
    name = ext == "sr"                                                      ? "srzip"
           : ext == "vcd"                                                   ? "vcd"
           : ext == "wav" || ext == "rf64" || ext == "bw64" || ext == "w64" ? "wav"
                                                                            : "";
    if (name.empty()) throw std::invalid_argument("give the input format with -I for " + APath);
  }
  // Each reader opens the file its own way; whichever way, a missing file is said as such.
  if (struct stat st{}; ::stat(APath.c_str(), &st) != 0)
    Fail(APath,
         errno == ENOENT ? std::string("does not exist") : std::string("cannot be opened: ") + std::strerror(errno));
  else if (S_ISDIR(st.st_mode))
    Fail(APath, "is a folder, not a capture file");
  auto capture = std::make_unique<TCapture>();
  if (name == "binary")
    ReadBinary(*capture, APath, options);
  else if (name == "vcd")
    ReadVcd(*capture, APath, options);
  else if (name == "srzip")
    ReadSrzip(*capture, APath, options);
  else if (name == "wav")
    ReadWav(*capture, APath, options);
  else
    throw std::invalid_argument("unknown input format: " + name);
  return capture;
}

std::string RefusedChannels(const TCapture& ACapture, const std::vector<std::pair<std::string, int32_t>>& ALines) {
  std::string asked;
  for (const auto& [name, channel] : ALines)
    asked += (asked.empty() ? "" : ", ") + name + "=" + std::to_string(channel);
  for (const auto& [name, channel] : ALines) {
    if (channel >= ACapture.ChannelsInFile)
      return "channel " + std::to_string(channel) + " does not exist (" + std::to_string(ACapture.ChannelsInFile) +
             " channels)";
    if (channel >= ACapture.ChannelCount)
      return "holds " + std::to_string(ACapture.ChannelsInFile) +
             " channels, of which lumetra-decode reads the first " + std::to_string(kMostLogicChannels) + " (0 to " +
             std::to_string(kMostLogicChannels - 1) + "): asked for " + asked;
    if (size_t(channel) < ACapture.ChannelFaults.size() && !ACapture.ChannelFaults[size_t(channel)].empty())
      return "channel " + std::to_string(channel) + " (" + name +
             ") cannot be decoded: " + ACapture.ChannelFaults[size_t(channel)];
  }
  return {};
}
