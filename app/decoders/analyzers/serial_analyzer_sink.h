#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The serial analyzer: decodes UART characters directly from up to eight analog time-domain
// sources, each with its own frame settings, and logs them in time order in its own window.

#include "decoders/analyzers/serial_analyzer_line.h"
#include "signals/custom_sink.h"

#include <memory>
#include <vector>

class TSerialAnalyzerWindow;
class TMessageWindow;

class TSinkSerialAnalyzer : public TCustomSink {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{778D73BC-89C3-48FB-A76F-908FE894B698}");
  static constexpr const char* kClassName = "TSinkSerialAnalyzer";

  explicit TSinkSerialAnalyzer(IInterface* controller);
  ~TSinkSerialAnalyzer() override;
  const TSignalClass& SignalClass() const override { return SignalClassOf<TSinkSerialAnalyzer>(); }

  bool Compatible(ISource* source) override;
  void Changed(uint32_t dwSetting) override;

  // Null once the window was closed.
  TSerialAnalyzerWindow* Window() const { return FForm; }
  const QStringList& LogLines() const { return FLog; }
  void ClearLog();
  const TSerialAnalyzerSettings1& DefaultConfig() const { return FDefaultConfig; }
  // The settings of entry (0 the defaults, else source entry - 1).
  const TSerialAnalyzerSettings1& EntryConfig(int entry) const;
  // Edits the defaults (entry 0) or a source's settings, which resets its line.
  void EditEntryConfig(int entry, const std::function<void(TSerialAnalyzerSettings1&)>& edit);
  // Shows the settings of the selected entry on the settings page.
  void ShowSelectedSettings();

 protected:
  void CreateObjects() override;
  void BeforeDestruction() override;
  void SourceConnected() override;
  void DisconnectingSource(int32_t index) override;
  void SourcesChanged(void* sender) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  void FreeWindow();
  QString SourceName(int32_t index);
  void DecodeSource(int32_t index, uint32_t changes);

  TSerialAnalyzerWindow* FForm = nullptr;  // owned; cleared when the window goes
  QStringList FLog;
  std::vector<std::unique_ptr<TSerialAnalyzerLine>> FLines;
  std::vector<TSerialAnalyzerSettings1> FIFFSerialAnalyzerSettings;  // for sources still to connect
  std::unique_ptr<TMessageWindow> FWindowHandle;
  TSerialAnalyzerSettings1 FDefaultConfig;
};
