#include "capture_file.h"

#include <zip.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <span>
#include <sstream>

namespace {

using TFormatOptions = std::map<std::string, std::string>;

[[noreturn]] void Fail(const std::string& APath, const std::string& AWhat) { throw ECaptureError(APath + ": " + AWhat); }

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

double ParseNumber(const std::string& text, const std::string& what) {
  size_t used = 0;
  double v = 0;
  try {
    v = std::stod(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size() || !std::isfinite(v)) throw std::invalid_argument("not a number for " + what + ": " + text);
  return v;
}

void TakeOptions(const TFormatOptions& AOptions, std::initializer_list<const char*> AKnown) {
  for (const auto& [key, value] : AOptions) {
    bool known = false;
    for (const char* k : AKnown) known = known || key == k;
    if (!known) throw std::invalid_argument("unknown input option: " + key);
  }
}

void CheckRate(const std::string& APath, double ARate) {
  if (!(ARate > 0) || !std::isfinite(ARate)) Fail(APath, "the sample rate must be above 0");
}

// Maps the file read-only into the capture, which unmaps it; an empty file maps nothing.
void MapFile(TCapture& c, const std::string& APath) {
  const int fd = ::open(APath.c_str(), O_RDONLY);
  if (fd < 0) Fail(APath, "cannot be opened");
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    Fail(APath, "is not a regular file");
  }
  if (st.st_size > 0) {
    void* mapped = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED) {
      ::close(fd);
      Fail(APath, "cannot be mapped");
    }
    c.FMapped = mapped;
    c.FMappedSize = size_t(st.st_size);
    ::madvise(c.FMapped, c.FMappedSize, MADV_SEQUENTIAL);
  }
  ::close(fd);
}

// --- raw binary ---

void ReadBinary(TCapture& c, const std::string& APath, const TFormatOptions& AOptions) {
  TakeOptions(AOptions, {"numchannels", "samplerate"});
  const auto channels = AOptions.count("numchannels") ? ParseNumber(AOptions.at("numchannels"), "numchannels") : 8;
  if (channels < 1 || channels > 64 || channels != std::floor(channels)) Fail(APath, "numchannels must be 1 to 64");
  c.ChannelCount = int32_t(channels);
  c.SampleRate = AOptions.count("samplerate") ? ParseNumber(AOptions.at("samplerate"), "samplerate") : 0;
  CheckRate(APath, c.SampleRate);
  c.FUnitSize = (c.ChannelCount + 7) / 8;
  MapFile(c, APath);
  c.SampleCount = int64_t(c.FMappedSize) / c.FUnitSize;
  c.FUnits = static_cast<const uint8_t*>(c.FMapped);
}

// --- value change dump ---

void ReadVcd(TCapture& c, const std::string& APath, const TFormatOptions& AOptions) {
  TakeOptions(AOptions, {});
  std::ifstream in(APath);
  if (!in) Fail(APath, "cannot be opened");
  std::map<std::string, int32_t> ids;
  double timescale = 0;
  std::string token;
  const auto skipToEnd = [&](const std::string& keyword) {
    std::string t;
    while (in >> t)
      if (t == "$end") return;
    Fail(APath, keyword + " without $end");
  };
  bool definitions = false;
  while (!definitions && in >> token) {
    if (token == "META") {
      // sigrok-cli 0.7.2 puts a line of its own before the header ("META samplerate: ...").
      std::getline(in, token);
    } else if (token == "$timescale") {
      std::string number, unit, end;
      in >> number;
      // "100ns" or "100 ns".
      size_t digits = 0;
      while (digits < number.size() && std::isdigit(uint8_t(number[digits]))) ++digits;
      unit = number.substr(digits);
      number = number.substr(0, digits);
      if (unit.empty()) in >> unit;
      in >> end;
      static const std::map<std::string, double> kUnits{{"s", 1},     {"ms", 1e-3},  {"us", 1e-6},
                                                        {"ns", 1e-9}, {"ps", 1e-12}, {"fs", 1e-15}};
      if (number.empty() || !kUnits.count(unit) || end != "$end") Fail(APath, "malformed $timescale");
      timescale = std::stod(number) * kUnits.at(unit);
    } else if (token == "$var") {
      std::string type, width, id, name;
      in >> type >> width >> id >> name;
      if (width != "1") Fail(APath, "only one-bit variables are supported, not width " + width);
      if (!ids.count(id)) {
        const int32_t next = int32_t(ids.size());
        ids[id] = next;
      }
      skipToEnd("$var");
    } else if (token == "$date" || token == "$version" || token == "$comment" || token == "$scope" ||
               token == "$upscope") {
      skipToEnd(token);
    } else if (token == "$enddefinitions") {
      skipToEnd(token);
      definitions = true;
    } else {
      Fail(APath, "unknown syntax in the header: " + token);
    }
  }
  if (!definitions) Fail(APath, "has no $enddefinitions");
  if (ids.empty() || ids.size() > 64) Fail(APath, "must hold 1 to 64 one-bit variables");
  c.SampleRate = timescale > 0 ? 1 / timescale : 0;
  CheckRate(APath, c.SampleRate);
  c.ChannelCount = int32_t(ids.size());
  c.FUnitSize = (c.ChannelCount + 7) / 8;
  std::vector<uint8_t> state(size_t(c.FUnitSize), 0);
  int64_t time = 0;
  const auto fillTo = [&](int64_t t) {
    if (t < time) Fail(APath, "time runs backwards at #" + std::to_string(t));
    if (t > (int64_t(1) << 34)) Fail(APath, "too long");
    for (; time < t; ++time) c.FOwnedUnits.insert(c.FOwnedUnits.end(), state.begin(), state.end());
  };
  while (in >> token) {
    if (token[0] == '#') {
      try {
        size_t used = 0;
        const long long t = std::stoll(token.substr(1), &used);
        if (used + 1 != token.size()) throw std::invalid_argument(token);
        fillTo(t);
      } catch (const std::logic_error&) {
        Fail(APath, "malformed time " + token);
      }
    } else if (token == "$dumpvars" || token == "$end" || token == "$dumpall" || token == "$dumpon" ||
               token == "$dumpoff") {
    } else if (token == "$comment") {
      skipToEnd(token);
    } else if (std::strchr("01xXzZ", token[0]) && token.size() > 1) {
      const auto id = ids.find(token.substr(1));
      if (id == ids.end()) Fail(APath, "change of an undeclared variable: " + token);
      const int32_t bit = id->second;
      uint8_t& unit = state[size_t(bit / 8)];
      unit = uint8_t(token[0] == '1' ? unit | (1 << (bit % 8)) : unit & ~(1 << (bit % 8)));
    } else {
      Fail(APath, "unknown syntax: " + token);
    }
  }
  c.SampleCount = time;
  c.FUnits = c.FOwnedUnits.data();
}

// --- sigrok session (srzip) ---

class TZip {
 public:
  explicit TZip(const std::string& APath) : FPath(APath) {
    int error = 0;
    FZip = zip_open(APath.c_str(), ZIP_RDONLY, &error);
    if (!FZip) Fail(APath, "is no zip archive (sigrok session)");
  }
  ~TZip() { zip_discard(FZip); }
  bool Read(const std::string& AName, std::vector<uint8_t>& AData) {
    zip_stat_t st;
    if (zip_stat(FZip, AName.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return false;
    zip_file_t* f = zip_fopen(FZip, AName.c_str(), 0);
    if (!f) Fail(FPath, "member " + AName + " cannot be read");
    const size_t at = AData.size();
    AData.resize(at + size_t(st.size));
    const zip_int64_t got = zip_fread(f, AData.data() + at, st.size);
    zip_fclose(f);
    if (got != zip_int64_t(st.size)) Fail(FPath, "member " + AName + " is damaged");
    return true;
  }

 private:
  std::string FPath;
  zip_t* FZip = nullptr;
};

// "1 MHz", "10 kHz", "500 Hz" or a plain number.
double ParseSigrokRate(const std::string& APath, std::string text) {
  std::stringstream in(text);
  double value = 0;
  std::string unit;
  if (!(in >> value)) Fail(APath, "unreadable samplerate: " + text);
  in >> unit;
  static const std::map<std::string, double> kUnits{{"", 1}, {"Hz", 1}, {"kHz", 1e3}, {"MHz", 1e6}, {"GHz", 1e9}};
  if (!kUnits.count(unit)) Fail(APath, "unreadable samplerate: " + text);
  return value * kUnits.at(unit);
}

void ReadSrzip(TCapture& c, const std::string& APath, const TFormatOptions& AOptions) {
  TakeOptions(AOptions, {});
  TZip zip(APath);
  std::vector<uint8_t> metadata;
  if (!zip.Read("metadata", metadata)) Fail(APath, "has no \"metadata\" member");
  std::map<std::string, std::string> device;
  std::stringstream lines(std::string(metadata.begin(), metadata.end()));
  std::string line, section;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line.front() == '[') {
      section = line;
    } else if (section == "[device 1]") {
      const size_t eq = line.find('=');
      if (eq != std::string::npos) device[line.substr(0, eq)] = line.substr(eq + 1);
    }
  }
  if (!device.count("samplerate")) Fail(APath, "metadata without samplerate");
  c.SampleRate = ParseSigrokRate(APath, device["samplerate"]);
  CheckRate(APath, c.SampleRate);
  c.ChannelCount = device.count("total probes") ? std::atoi(device["total probes"].c_str()) : 0;
  if (c.ChannelCount < 1 || c.ChannelCount > 64) Fail(APath, "metadata needs 1 to 64 logic probes");
  c.FUnitSize = device.count("unitsize") ? std::atoi(device["unitsize"].c_str()) : 1;
  if (c.FUnitSize < (c.ChannelCount + 7) / 8 || c.FUnitSize > 8) Fail(APath, "metadata has a wrong unitsize");
  const std::string file = device.count("capturefile") ? device["capturefile"] : "logic-1";
  if (!zip.Read(file, c.FOwnedUnits))
    for (int part = 1; zip.Read(file + "-" + std::to_string(part), c.FOwnedUnits); ++part) {
    }
  c.SampleCount = int64_t(c.FOwnedUnits.size()) / c.FUnitSize;
  c.FUnits = c.FOwnedUnits.data();
}

// --- WAV ---

uint32_t Le(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

void ReadWav(TCapture& c, const std::string& APath, const TFormatOptions& AOptions) {
  TakeOptions(AOptions, {"scale"});
  const double scale = AOptions.count("scale") ? ParseNumber(AOptions.at("scale"), "scale") : 1;
  MapFile(c, APath);
  const std::span<const uint8_t> file(static_cast<const uint8_t*>(c.FMapped), c.FMappedSize);
  if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(file.data() + 8, "WAVE", 4) != 0)
    Fail(APath, "is no RIFF WAVE file");
  if (uint64_t(Le(file.data() + 4, 4)) + 8 > file.size()) Fail(APath, "the RIFF size is larger than the file");
  uint32_t format = 0, channels = 0, rate = 0, bits = 0, align = 0;
  const uint8_t* data = nullptr;
  uint64_t dataSize = 0;
  for (size_t at = 12; at + 8 <= file.size();) {
    const uint32_t size = Le(file.data() + at + 4, 4);
    if (at + 8 + uint64_t(size) > file.size()) Fail(APath, "a chunk runs past the end of the file");
    const uint8_t* body = file.data() + at + 8;
    if (std::memcmp(file.data() + at, "fmt ", 4) == 0) {
      if (size < 16) Fail(APath, "the fmt chunk is too short");
      format = Le(body, 2);
      channels = Le(body + 2, 2);
      rate = Le(body + 4, 4);
      align = Le(body + 12, 2);
      bits = Le(body + 14, 2);
      if (format == 0xFFFE) {
        if (size < 26) Fail(APath, "the extensible fmt chunk is too short");
        format = Le(body + 24, 2);
      }
    } else if (std::memcmp(file.data() + at, "data", 4) == 0) {
      data = body;
      dataSize = size;
    }
    at += 8 + size + (size & 1);
  }
  if (!format) Fail(APath, "has no fmt chunk");
  if (!data) Fail(APath, "has no data chunk");
  const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  const bool flt = format == 3 && (bits == 32 || bits == 64);
  if (!pcm && !flt) Fail(APath, "unsupported sample format " + std::to_string(format) + "/" + std::to_string(bits));
  if (channels < 1 || align != channels * bits / 8) Fail(APath, "the block alignment disagrees with the format");
  c.SampleRate = rate;
  CheckRate(APath, c.SampleRate);
  c.Analog = true;
  c.ChannelCount = int32_t(channels);
  c.SampleCount = int64_t(dataSize / align);
  c.FAnalog.assign(channels, std::vector<float>(size_t(c.SampleCount)));
  const int bytes = int(bits / 8);
  const double full = pcm ? std::ldexp(1.0, int(bits) - 1) : 1;
  for (int64_t s = 0; s < c.SampleCount; ++s)
    for (uint32_t ch = 0; ch < channels; ++ch) {
      const uint8_t* p = data + s * align + ch * uint32_t(bytes);
      double v;
      if (flt && bits == 32) {
        float f;
        std::memcpy(&f, p, 4);
        v = f;
      } else if (flt) {
        std::memcpy(&v, p, 8);
      } else if (bits == 8) {
        v = double(int(p[0]) - 128);
      } else {
        const uint32_t raw = Le(p, bytes);
        const int shift = 32 - int(bits);
        v = double(int32_t(raw << shift) >> shift);
      }
      c.FAnalog[ch][size_t(s)] = float(v / full * scale);
    }
}

std::string Extension(const std::string& APath) {
  const size_t dot = APath.rfind('.');
  return dot == std::string::npos ? std::string() : APath.substr(dot + 1);
}

}  // namespace

TCapture::~TCapture() {
  if (FMapped) ::munmap(FMapped, FMappedSize);
}

void TCapture::LogicChannel(int32_t channel, int64_t from, int64_t count, bool invert, uint8_t* out) const {
  const uint8_t* unit = FUnits + from * FUnitSize + channel / 8;
  // A mask keeps the test in bytes, so that the loop vectorises at full byte width; a shift by a
  // variable count would widen every byte to 32 bits first.
  const uint8_t mask = uint8_t(1u << (channel % 8));
  const uint8_t flip = invert ? 1 : 0;
  if (FUnitSize == 1) {
    for (int64_t i = 0; i < count; ++i) out[i] = uint8_t(uint8_t((unit[i] & mask) != 0) ^ flip);
    return;
  }
  for (int64_t i = 0; i < count; ++i) out[i] = uint8_t(uint8_t((unit[i * FUnitSize] & mask) != 0) ^ flip);
}

std::unique_ptr<TCapture> ReadCapture(const std::string& AFormat, const std::string& APath) {
  TFormatOptions options;
  std::string name = SplitFormat(AFormat, options);
  if (name.empty()) {
    const std::string ext = Extension(APath);
    name = ext == "sr" ? "srzip" : ext == "vcd" ? "vcd" : ext == "wav" ? "wav" : "";
    if (name.empty()) throw std::invalid_argument("give the input format with -I for " + APath);
  }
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
