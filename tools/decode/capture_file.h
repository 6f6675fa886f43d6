#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Capture files that sigrok-cli also reads: raw binary logic, value change dumps, sigrok's srzip
// sessions and, for analog signals, WAV (RIFF, RF64 and Wave64). A capture is read in parts as its channels are asked
// for, so that memory stays bounded whatever its length: only the last part read is held, as
// frames in the file's layout (logic: packed units, bit i of each unit is channel i; WAV: one
// block of all channels' samples). A value change dump is held as its changes.

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// An unreadable or malformed capture; the message names what is wrong.
class ECaptureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TCapture {
 public:
  TCapture();
  // A copy reads the same frames (AnotherReader).
  TCapture(const TCapture&) = default;
  TCapture& operator=(const TCapture&) = delete;
  ~TCapture();
  double SampleRate = 0;  // 0: the capture names none (a sigrok session may not)
  // The channels that can be read: the file's first kMostLogicChannels where a logic capture
  // holds more (ChannelsInFile).
  int32_t ChannelCount = 0;
  int32_t ChannelsInFile = 0;
  // Why a channel cannot be decoded, by channel (none, or empty, where it can): a variable of a
  // value change dump that holds no logic levels, such as a real.
  std::vector<std::string> ChannelFaults;
  int64_t SampleCount = 0;
  bool Analog = false;
  // What the reader took otherwise than the file says (empty when nothing), for the user.
  std::string Warning;

  // Logic: sample s of channel c for s in [from, from + count), as 0 or 1 (1 or 0 with invert).
  void LogicChannel(int32_t channel, int64_t from, int64_t count, bool invert, uint8_t* out) const;
  // Analog: the same samples scaled, negated with invert.
  void AnalogChannel(int32_t channel, int64_t from, int64_t count, bool invert, float* out) const;
  // The same capture with a part of its own, for reading other parts on another thread; null
  // where its frames cannot be read by two threads at once.
  std::unique_ptr<TCapture> AnotherReader() const;

  // What the readers set up: frames of FrameSize bytes, one a sample, that Source reads, and for
  // analog captures how a channel's bytes in a frame give its value.
  class TFrameSource {
   public:
    virtual ~TFrameSource() = default;
    // Frames [from, from + count) into out; raises ECaptureError.
    virtual void Read(int64_t from, int64_t count, uint8_t* out) = 0;
    // Whether Read may run on several threads at once.
    virtual bool ReadsConcurrently() const { return false; }
    // Whether a part read again costs no more than the first time (a file read at an offset); a
    // stream that starts over from its beginning for a part before the last one read does not.
    virtual bool RereadsAnyPart() const { return false; }
  };
  struct TAnalogFormat {
    bool Float = false;
    int32_t Bits = 16;
    double Scale = 1;  // full scale of the format becomes Scale
    // Codes of 8 bits that a table expands to 16-bit values (µ-law, A-law); null for PCM.
    const std::array<int16_t, 256>* Companded = nullptr;
  };
  std::shared_ptr<TFrameSource> Source;
  int32_t FrameSize = 1;
  TAnalogFormat AnalogFormat;

 private:
  // Raises std::out_of_range unless [from, from + count) lies in the capture.
  void CheckSamples(int64_t from, int64_t count) const;
  const uint8_t* Frames(int64_t from, int64_t count) const;
  mutable std::vector<uint8_t> FPart;
  mutable int64_t FPartFrom = -1, FPartCount = 0;
};

// The most channels of a logic capture that the tool reads: its units' first 64 bits.
constexpr int32_t kMostLogicChannels = 64;

// AFormat: "binary:numchannels=N:samplerate=F", "vcd[:samplerate=F|downsample=N]",
// "srzip[:samplerate=F]", "wav[:scale=S]" or empty to choose by the file's extension. Raises
// ECaptureError.
std::unique_ptr<TCapture> ReadCapture(const std::string& AFormat, const std::string& APath);

// Why the capture cannot give a decoder its lines (option name and channel, as "rx" and 3), for
// the user; empty when it can.
std::string RefusedChannels(const TCapture& ACapture, const std::vector<std::pair<std::string, int32_t>>& ALines);
