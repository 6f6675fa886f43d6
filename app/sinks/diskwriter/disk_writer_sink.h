#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The disk writer: a sink that streams every new data set of its sources into files while a
// measurement runs. It decides for each change of a source whether the data opens a new file,
// starts a new chunk (record), continues the open chunk or closes the file, by its naming,
// splitting, thinning and storing rules; its stream format does the writing. A failure
// disconnects the sources concerned and stops the writer with its reason, which the control
// window, its caption, the main window's status bar and the debug log show until a source is
// connected again; a message tells the user once, after the change notice returned.

#include "signals/custom_sink.h"
#include "signals/signal_interfaces.h"
#include "sinks/datafiles/file_routines.h"
#include "sinks/diskwriter/status_bar_notice.h"
#include "sinks/diskwriter/stream_format.h"

#include <QPointer>
#include <QRect>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class TMessageWindow;
struct TMessage;

class TSinkDiskWriter : public TCustomSink, public virtual IDiskWriter {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{99261F29-32F5-479F-A10F-A8AD4235999C}");
  static constexpr const char* kClassName = "TSinkDiskWriter";
  static constexpr uint32_t kMessageDisconnected = 0x0400 + 1;
  // The help topic of the disk writer and of its form.
  static constexpr int32_t kHelpContext = 678;
  // The highest "store one of N" and "store max" values.
  static constexpr uint32_t kStoreLimit = 1000000;

  explicit TSinkDiskWriter(IInterface* controller);
  ~TSinkDiskWriter() override;
  const TSignalClass& SignalClass() const override { return SignalClassOf<TSinkDiskWriter>(); }
  const TPublishedClass* PublishedClass() const override;

  bool Compatible(ISource* ASource) override;

  TCustomStreamFormat* StreamFormat() const { return FStreamFormat.get(); }
  int32_t FormatIndex() const { return FFormatIndex; }
  int32_t FormatCount() const { return int32_t(FStreamFormats.size()); }
  const TStreamFormatClass& FormatClass(int32_t index) const { return FStreamFormats.at(size_t(index)); }
  // An index outside the list is refused; the current format stays.
  bool SetFormatIndex(int32_t value);

  const QString& BaseFileName() const { return FBaseFileName; }
  bool BaseFileNameValid() const { return FBaseFileNameValid; }
  void SetBaseFileName(const QString& value);
  // Asks ConfirmOverwrite for a changed name; false (the old name kept) when it refuses.
  bool SetBaseFileNameCheck(const QString& wsBaseFileName, bool bShowDialog);
  int64_t MaxFileSize() const { return FMaxFileSize; }
  void SetMaxFileSize(int64_t value);
  int64_t FileSizeLimit() const { return FFileSizeLimit; }
  // Interface of this area; no caller in the program yet.
  const std::vector<uint32_t>& UserFileSizeLimits() const { return FStdUserFileSizeLimits; }

  TFileNameOptions FileNameOptions() const { return FFileNameOptions; }
  void SetFileNameOptions(TFileNameOptions value);
  bool UseTemporaryFile() const { return FUseTemporaryFile; }
  virtual void SetUseTemporaryFile(bool value);
  bool AllSourcesInOneSetting() const { return FAllSourcesInOne; }
  void SetAllSourcesInOne(bool value);
  bool AllChunksInOneSetting() const { return FAllChunksInOne; }
  void SetAllChunksInOne(bool value);
  int64_t UserFileSizeLimit() const { return FUserFileSizeLimit; }
  void SetUserFileSizeLimit(int64_t value);
  uint32_t StoreOneOfN() const { return FStoreOneOfN; }
  void SetStoreOneOfN(uint32_t value);
  uint32_t StoreMax() const { return FStoreMax; }
  void SetStoreMax(uint32_t value);
  bool DeleteOnMaxStored() const { return FDeleteOnMaxStored; }
  virtual void SetDeleteOnMaxStored(bool value);

  // Bytes free for the user on the volume of the base file name; -1 when unknown.
  int64_t GetFreeDiskSpace() const;
  // dateTime in days; 0 stands for now.
  QString GenerateFileName(const QString& wsBaseFileName, int32_t nFileNumber, int32_t nSrcNumber, int32_t nChunkNumber,
                           double ADateTime) const;
  virtual QString GetSourceFileName(int32_t AIndex);

  // Why the writer stopped writing; empty while it writes or waits for data.
  const QString& StopReason() const { return FStopReason; }
  // "<writer> stopped writing: <reason>"; empty while the writer has not stopped.
  QString StopText();

  bool AutoDisconnectSource(ISource* ASource);
  bool AutoDisconnectSources();
  void CloseFiles();
  void StoreMaxReset();
  // The control window: shown without modality, or modally to ask for a base file name (an open
  // modeless one closes first). The window installs the runners that make it.
  void ShowControlWindow();
  void ShowModalControlWindow();
  static std::function<QObject*(TSinkDiskWriter* writer)>& ControlWindowRunner();
  static std::function<void(TSinkDiskWriter* writer)>& ModalControlWindowRunner();
  // In a run without a user (the console) a loaded writer keeps its stored name and sources
  // without asking whether to overwrite; one that would then replace existing files stops with
  // an error instead.
  static bool& Unattended();
  void DiskWriterFormDestroyed(QObject* form);
  // The control window's remembered state; an empty location when none is remembered.
  bool ControlWindowAlwaysOnTop() const { return FControlWindowAlwaysOnTop; }
  const QRect& ControlWindowLocation() const { return FControlWindowLocation; }

  std::function<void(TSinkDiskWriter* sender)> OnChange;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void CreateObjects() override;
  void BeforeDestruction() override;
  void SourceConnected() override;
  void DisconnectingSource(int32_t index) override;
  void SourceDisconnected() override;
  void SourceChanged(ISource* source, uint32_t changes) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  // Loading without a user: the stored name as it is, remembering whether its files exist.
  void TakeLoadedNameUnasked(const QString& AName);
  virtual void FormatChanged();
  virtual void DoChange();

 private:
  bool SyncTarget() const;
  bool OpenNextFile(int32_t t);
  bool StartNextChunk(int32_t t);
  bool StoreLimitReached(int32_t m);
  // Disconnects the target's sources and stops with the reason (a general one when empty).
  void Stop(int32_t t, ISource* source, QString reason);
  // Why no file could be opened for the target although the limit allows one.
  QString OpenFailure(int32_t t);
  void FinishAndClose(int32_t t);
  void SkipFileNumber(int32_t i);
  void UpdateFileSizeLimit();
  void ReleaseFormat();
  intptr_t HandleMessage(const TMessage& message);
  void UpdateItemStates();
  void ItemChanged(const char* name);

  std::unique_ptr<TMessageWindow> FWindow;
  std::vector<TStreamFormatClass> FStreamFormats;
  std::unique_ptr<TCustomStreamFormat> FStreamFormat;
  int32_t FFormatIndex = -1;
  bool FConnectingNewFormat = false;
  int64_t FMaxFileSize = 0;
  int64_t FUserFileSizeLimit = 0;
  int64_t FFileSizeLimit = 0;
  QString FBaseFileName;
  bool FBaseFileNameValid = false;
  bool FOverwriteUnconfirmed = false;  // files of the loaded name exist, and nobody was asked
  int32_t FNumberOffset = 1;
  std::vector<int32_t> FNextFileNumbers;
  std::vector<int32_t> FSourceNumbers;
  std::vector<int32_t> FNextChunkNumbers;
  TFileNameOptions FFileNameOptions = FileNameOptionBit(fnoNumber);
  bool FUseTemporaryFile = false;
  std::vector<uint32_t> FChanges;
  uint32_t FStoreOneOfN = 1;
  std::vector<uint32_t> FStoreCounter;
  uint32_t FStoreMax = 0;
  bool FDeleteOnMaxStored = false;
  std::vector<uint32_t> FStoreMaxCounter;
  std::vector<std::deque<QString>> FStoredFilenames;
  bool FAllSourcesInOne = false;
  bool FAllChunksInOne = false;
  std::vector<uint32_t> FStdUserFileSizeLimits;
  bool FDisconnectionMessagePending = false;
  QString FStopReason;
  TStatusBarNotice FStopNotice;
  QPointer<QObject> FDiskWriterForm;
  bool FControlWindowAlwaysOnTop = true;
  QRect FControlWindowLocation;
};
