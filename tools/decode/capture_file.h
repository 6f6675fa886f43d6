#pragma once
// Capture files that sigrok-cli also reads: raw binary logic, value change dumps, sigrok's srzip
// sessions and, for analog signals, WAV. Logic samples stay packed as the file holds them (bit i
// of each unit is channel i); a raw binary file is mapped, not read.

#include <QString>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// An unreadable or malformed capture; the message names what is wrong.
class ECaptureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TCapture {
 public:
  ~TCapture();
  double SampleRate = 0;
  int32_t ChannelCount = 0;
  int64_t SampleCount = 0;
  bool Analog = false;

  // Logic: sample s of channel c for s in [from, from + count), as 0 or 1 (1 or 0 with invert).
  void LogicChannel(int32_t channel, int64_t from, int64_t count, bool invert, uint8_t* out) const;
  // Analog: the samples of channel c, already scaled.
  const std::vector<float>& AnalogChannel(int32_t channel) const { return FAnalog.at(size_t(channel)); }

  // Packed logic units, held or mapped.
  const uint8_t* FUnits = nullptr;
  int32_t FUnitSize = 1;
  std::vector<uint8_t> FOwnedUnits;
  std::vector<std::vector<float>> FAnalog;
  void* FMapped = nullptr;
  size_t FMappedSize = 0;
};

// AFormat: "binary:numchannels=N:samplerate=F", "vcd", "srzip", "wav[:scale=S]" or empty to
// choose by the file's extension. Raises ECaptureError.
std::unique_ptr<TCapture> ReadCapture(const std::string& AFormat, const std::string& APath);
