#pragma once
// What the readers of the capture formats share: their failures, which name the file, the checks
// of their input options, and frames read from a file.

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
void CheckRate(const std::string& APath, double ARate);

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
