#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The graph object of automatic disk saving: attached to an instrument channel, it saves the
// whole instrument into a file of its own for every new measurement, with a progress window,
// until the window is closed, the series is full, a file fails or the source goes. It then
// removes itself from the graph.

#include "signals/custom_sink.h"
#include "sinks/datafiles/file_routines.h"

#include <memory>
#include <optional>

class QObject;
class TDiskForm;
class TInstrumentAutoDisk;

class TSinkAutoDisk : public TCustomSink {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{24A0D302-D91C-4A8E-9DEF-AE15A9E47240}");
  static constexpr const char* kClassName = "TSinkAutoDisk";

  explicit TSinkAutoDisk(IInterface* controller);
  ~TSinkAutoDisk() override;
  const TSignalClass& SignalClass() const override { return SignalClassOf<TSinkAutoDisk>(); }
  const TPublishedClass* PublishedClass() const override;

  // Only an instrument channel, and only while no saving runs.
  bool Compatible(ISource* source) override;
  // Asks for the base name until it may be written, then starts the saving; 1 when refused.
  uint32_t ConnectSource(ISource* source) override;
  QString GetSourcesName(int32_t nDepth, TNameFlags options) override;
  void HideNotify() override;

  TFileNameOptions FileNameOptions() const { return FFileNameOptions; }
  void SetFileNameOptions(TFileNameOptions value);
  const QString& BaseFileName() const { return FBaseFileName; }
  // Takes a base name other than the current one when ConfirmOverwrite agrees; false otherwise.
  bool SetBaseFileNameCheck(const QString& baseFileName, bool showDialog);

  bool IsSaving() const { return FAutoDisk != nullptr; }
  TInstrumentAutoDisk* AutoDisk() const { return FAutoDisk.get(); }
  TDiskForm* DiskForm() const { return FDiskForm; }

 protected:
  void CreateObjects() override;
  void SourceDisconnected() override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  QString Extension() const;
  std::optional<QString> PromptBaseFileName();
  void StartSaving(ISource* source);
  // The window is gone or the saving ended: the sink forgets both and leaves the graph.
  void EndSaving(bool hide);

  std::unique_ptr<TInstrumentAutoDisk> FAutoDisk;
  TDiskForm* FDiskForm = nullptr;  // deletes itself once closed
  QString FBaseFileName;
  TFileNameOptions FFileNameOptions = FileNameOptionBit(fnoNumber);
  // Ends the saving from the event loop; freed with the sink, which cancels a pending end.
  std::unique_ptr<QObject> FEndContext;
  bool FConnecting = false;
  bool FEnding = false;
  bool FHiding = false;
};
