#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Automatic disk saving: a series of numbered and/or time-stamped file names (TAutoDisk), and
// the saving of a whole instrument into the next file of the series whenever its settings
// report new data (TInstrumentAutoDisk). Each file is written in full before it takes its name.

#include "core/objects/common_interfaces.h"
#include "sinks/datafiles/file_routines.h"

#include <QString>

#include <functional>
#include <memory>

class IInstrument;
class TInstrumentRef;
class TStream;

// "AutoDisk"/"Number" (default true) and "AutoDisk"/"TimeStamp" (default false) of the shared
// INI store; neither gives the empty set.
TFileNameOptions ReadAutoDiskFileNameOptions();

class TAutoDisk {
 public:
  using TNotify = std::function<void(TAutoDisk* sender)>;

  explicit TAutoDisk(const QString& fileName);
  virtual ~TAutoDisk();
  TAutoDisk(const TAutoDisk&) = delete;
  TAutoDisk& operator=(const TAutoDisk&) = delete;

  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& value);
  TFileNameOptions FileNameOptions() const { return FFileNameOptions; }
  // A series always has a number or a time stamp.
  void SetFileNameOptions(TFileNameOptions value);
  uint32_t Counter() const { return FCounter; }
  uint32_t MaxFileCount() const { return FMaxFileCount; }
  const QString& LastFileName() const { return FLastFileName; }
  // The clock of the time stamps, in seconds as NowSeconds gives them.
  void SetClock(std::function<double()> clock) { FClock = std::move(clock); }

  // Names the next file and writes it through write, which fills a stream; the file appears
  // under its name only once it is complete. A time-stamped name that exists already gets "_"
  // and a counter before the extension. Raises the stream error with the file's name.
  void WriteNextFile(const std::function<void(TStream& stream)>& write);

  TNotify OnDestroy, OnNewFile, OnCaptionChanged;

 protected:
  QString NextFileName() const;

  QString FFileName;
  QString FExtension;
  uint32_t FCounter = 0;
  uint32_t FMaxFileCount = 1000000;
  uint32_t FFileNumberDigitCount = 6;
  QString FLastFileName;
  QString FCaption;
  TFileNameOptions FFileNameOptions = FileNameOptionBit(fnoNumber);
  std::function<double()> FClock;
};

class TInstrumentAutoDisk : public TAutoDisk {
 public:
  // Follows the instrument's settings; onEnd runs when the saving has ended by itself (the last
  // file, a failure or the instrument going away) and may delete the auto disk.
  TInstrumentAutoDisk(const QString& fileName, IInstrument* instrument, std::function<void(TAutoDisk*)> onEnd);
  ~TInstrumentAutoDisk() override;
  ComPtr<IInstrument> GetInstrument() const;

 private:
  static void SettingsChanged(void* data, IInterface* sender, uint64_t mask);
  void SaveInstrument();
  void Detach();

  TInstrumentRef* FInstrumentRef = nullptr;  // freed by Free
  std::function<void(TAutoDisk*)> FOnEnd;
};
