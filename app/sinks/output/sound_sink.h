#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The sound sink: plays one source (mono) or two (left and right) on an audio output. Every new
// measurement becomes one buffer as long as the measurement took, converted to 8- or 16-bit PCM
// and resampled to the device's rate; three buffers rotate so measurements play back to back.

#include "signals/custom_sink.h"
#include "sinks/output/wave_output.h"

#include <array>
#include <memory>
#include <vector>

class TMessageWindow;

class TSinkWavSnd : public TCustomSink {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{BB1E13BD-C284-48EE-BF01-D8C5FCE03529}");
  static constexpr const char* kClassName = "TSinkWavSnd";
  static constexpr int32_t kBufferCount = 3;

  explicit TSinkWavSnd(IInterface* controller);
  ~TSinkWavSnd() override;
  const TSignalClass& SignalClass() const override { return SignalClassOf<TSinkWavSnd>(); }
  const TPublishedClass* PublishedClass() const override;

  bool Compatible(ISource* source) override;
  int32_t GetWaveOutID() const { return FWaveOutID; }
  // IDs outside the device list select the default output.
  void SetWaveOutID(int32_t value);
  // Plays the buffer filled last again, stopping what plays.
  void Play();

  bool IsDeviceOpen() const { return FWaveOutHandle != nullptr; }
  const TWaveFormat& WaveFormat() const { return FWaveFormat; }

 protected:
  void CreateObjects() override;
  void BeforeDestruction() override;
  void SourceConnected() override;
  void SourceDisconnected() override;
  void SourcesChanged(void* sender) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  void OpenDevice();
  void CloseDevice();
  bool Unprepare(int32_t index);
  bool HandOver(int32_t index);
  // Fills the next buffer from the sources' new data; false when the measurement is dropped.
  bool FillNextBuffer(int32_t n, double windowStart, double windowEnd);
  void BufferDone(int32_t index);
  void PretendLastSourceChanged();

  std::unique_ptr<TMessageWindow> FWindowHandle;
  int32_t FWaveOutCount = 1;
  int32_t FWaveOutID = -1;
  std::unique_ptr<TWaveOutDevice> FWaveOutHandle;
  TWaveFormat FWaveFormat;
  uint32_t FWaveDataType = 0;
  std::array<std::vector<char>, kBufferCount> FWaveBuffers;
  std::array<bool, kBufferCount> FWaveHeaderPrepared{};
  int32_t FLastWriteBufNum = 0;
  int32_t FLastPlayedBufNum = 0;
  bool FConnecting = false;
};
