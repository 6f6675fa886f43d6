#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the readers of the capture formats share: their failures, which name the file, the checks
// of their input options and of the numbers they take from a file, and frames read from a file.

#include "capture_file.h"

#include <initializer_list>
#include <map>
#include <string>

namespace capture_reading {

using TFormatOptions = std::map<std::string, std::string>;

// Raises ECaptureError naming APath.
[[noreturn]] void Fail(const std::string& APath, const std::string& AWhat);
// A finite number; raises std::invalid_argument naming the option.
double ParseNumber(const std::string& text, const std::string& what);
// Raises std::invalid_argument for an option not in AKnown.
void TakeOptions(const TFormatOptions& AOptions, std::initializer_list<const char*> AKnown);
// The sample rates whose spacing the decoders can count in (a sample every 11.6 days to every
// attosecond): outside them a bit or a frame is a count of samples beyond what an integer holds,
// or shorter than a sample.
constexpr double kLowestSampleRate = 1e-6, kHighestSampleRate = 1e18;
// Refuses a rate outside them, naming it as ARateText gives it.
void CheckRate(const std::string& APath, double ARate, const std::string& ARateText);
// A text taken from a file as every message quotes it: printable UTF-8 characters as they are,
// every other byte (controls, bytes of no valid sequence, bidirectional controls) written as
// \xNN, and a long text cut after whole characters, with its length.
std::string Shown(const std::string& AText);

// Frames at a byte offset of a regular file, read with pread as they are asked for.
class TFileFrames : public TCapture::TFrameSource {
 public:
  explicit TFileFrames(const std::string& APath);
  ~TFileFrames() override;
  TFileFrames(const TFileFrames&) = delete;
  TFileFrames& operator=(const TFileFrames&) = delete;
  int64_t Size() const { return FSize; }
  // The bytes [AAt, AAt + ACount) of the file.
  void ReadBytes(int64_t AAt, int64_t ACount, uint8_t* AOut) const;
  void SetFrames(int64_t AOffset, int32_t AFrameSize) {
    FOffset = AOffset;
    FFrameSize = AFrameSize;
  }
  void Read(int64_t from, int64_t count, uint8_t* out) override {
    ReadBytes(FOffset + from * FFrameSize, count * FFrameSize, out);
  }
  // pread keeps no file position.
  bool ReadsConcurrently() const override { return true; }
  bool RereadsAnyPart() const override { return true; }

 private:
  std::string FPath;
  int FFile = -1;
  int64_t FSize = 0, FOffset = 0;
  int32_t FFrameSize = 1;
};

// A value change dump ("vcd[:samplerate=F|downsample=N]").
void ReadVcd(TCapture& c, const std::string& APath, const TFormatOptions& AOptions);
// A WAV file ("wav[:scale=S]").
void ReadWav(TCapture& c, const std::string& APath, const TFormatOptions& AOptions);

}  // namespace capture_reading
