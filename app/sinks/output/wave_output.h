#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The computer's audio outputs as the sound sink sees them: a list of playback devices, a test
// per PCM format, and an open device that plays queued buffers in order and posts a completion
// notice for each to the owner's message window. The installed output can be swapped (tests use
// a fake device); by default it is the system's sound output when the build has one.

#include "core/platform/message_queue.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Posted to the notify window when a buffer has played or was dropped by Reset; wParam is its tag.
constexpr uint32_t kWaveOutDone = 0x3BD;

struct TWaveFormat {
  int32_t channels = 1;
  int32_t rate = 44100;
  int32_t bits = 16;  // 8 (unsigned) or 16 (signed)
};

class TWaveOutDevice {
 public:
  virtual ~TWaveOutDevice() = default;
  // Queues a buffer that must stay alive until its completion is posted (or IsQueued is false).
  virtual bool Write(int32_t tag, const void* data, size_t bytes) = 0;
  virtual bool IsQueued(int32_t tag) = 0;
  // Stops playing; every queued buffer completes before this returns.
  virtual void Reset() = 0;
};

class TWaveOutput {
 public:
  virtual ~TWaveOutput() = default;
  // Devices 0 to count - 1; -1 is always the system's default output.
  virtual int32_t DeviceCount() = 0;
  virtual QString ProductName(int32_t id) = 0;
  virtual int32_t MaxChannels(int32_t id) = 0;
  virtual bool Supports(int32_t id, const TWaveFormat& format) = 0;
  // Null when the device cannot be opened in that format.
  virtual std::unique_ptr<TWaveOutDevice> Open(int32_t id, const TWaveFormat& format, const TWindowHandle& notify) = 0;
};

TWaveOutput& WaveOutput();
// Replaces the installed output (null brings back the system's); returns the previous one.
std::shared_ptr<TWaveOutput> InstallWaveOutput(std::shared_ptr<TWaveOutput> output);
// The system's output; one without devices when the build has no sound library or the system's
// cannot be loaded (it is looked for again at the next call).
std::shared_ptr<TWaveOutput> SystemWaveOutput();
// The sound library that later calls of SystemWaveOutput load, for tests of a missing library;
// returns the name it replaces.
std::string ReplaceSoundLibraryFileName(std::string fileName);
