#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The file format of the disk writer: its extension and limits, the open files of the writer's
// sources and every file operation the writer's routing asks for. Index -1 names the common file
// of all sources (kept in slot 0) when all sources share one synchronous file.

#include "core/iff/chunk_item.h"
#include "signals/signal_list_routines.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

class ISource;
class TIFFStream;
class TSinkDiskWriter;
class TStreamFile;

class TCustomStreamFormat {
 public:
  explicit TCustomStreamFormat(TSinkDiskWriter* ADiskWriter);
  // Closes the files it still holds without finishing their chunks; the writer calls CloseAll
  // before it lets a format go.
  virtual ~TCustomStreamFormat();
  TCustomStreamFormat(const TCustomStreamFormat&) = delete;
  TCustomStreamFormat& operator=(const TCustomStreamFormat&) = delete;

  const QString& Extension() const { return FExtension; }
  bool AllSourcesInOne() const;
  bool AllChunksInOne() const;
  int64_t MaxFileSize() const { return FMaxFileSize; }
  int32_t MaxSourcesPerFile() const { return FMaxSourcesPerFile; }
  int32_t MaxChunksPerFile() const { return FMaxChunksPerFile; }
  bool NeedSyncSources() const { return FNeedSyncSources; }

  virtual bool CanAcceptSource(ISource* ASource);
  virtual void SourceAdded(int32_t AIndex);
  virtual void SourceRemoving(int32_t AIndex);
  virtual bool HasDiskSpace(int32_t AIndex) { return true; }
  virtual bool OpenFile(int32_t AIndex, const QString& wsFileName) = 0;
  virtual void CloseFile(int32_t AIndex);
  bool IsFileOpen(int32_t AIndex) const;
  virtual bool FitsInFile(int32_t AIndex) { return true; }
  virtual bool StartChunk(int32_t AIndex) = 0;
  virtual bool AppendData(int32_t AIndex) = 0;
  virtual void FinishChunk(int32_t AIndex) {}
  virtual bool IsChunkOpen(int32_t AIndex) const = 0;
  virtual bool CanAppend(int32_t AIndex) { return FitsInFile(AIndex); }
  // Why the last file operation that failed failed, as the file system said it (creating the
  // file, or its last block, also of a file given up since); empty when it gave no reason. The
  // reason is taken: the next call answers only a newer failure.
  QString TakeFailure(int32_t AIndex);
  // The format's own chunk beneath the writer's chunk; false when nothing was read or written.
  virtual bool LoadOptions(TIFFStream* AStream, PChunkItem AChunk) { return false; }
  virtual bool SaveOptions(TIFFStream* AStream, PChunkItem AChunk) { return false; }

  // The format's options frame, made on first use and owned by the format; null for a format
  // without options. The control window borrows it for its options tab.
  QWidget* OptionFrame() { return GetOptionFrame(); }
  // Shows the settings in the frame without writing them back.
  void InitializeOptionsFrame();

  void FinishAllChunks();
  void CloseAllFiles();
  void CloseAll();

  bool GetUseTemporaryFile() const;
  QString TemporaryFileName(const QString& wsFileName) const;
  // Interface of this area; no caller in the program yet.
  QString FinalFileName(const QString& wsFileName) const;

 protected:
  void SetMaxSourcesPerFile(int32_t value);
  virtual QWidget* GetOptionFrame() { return nullptr; }
  virtual void FillOptionsFrame() {}
  virtual void ApplyOptionsFrame() {}
  // For the frame's change signals: applies the frame unless it is being filled.
  void OptionsFrameChanged();
  // Takes a new frame into the format's ownership.
  QWidget* KeepOptionFrame(QWidget* frame);
  QWidget* KeptOptionFrame() const { return FOptionFrame.data(); }
  static int32_t Slot(int32_t AIndex) { return AIndex < 0 ? 0 : AIndex; }
  // The sources of a file in the writer's order: all for -1, else the one of AIndex.
  TInterfaceList FileSources(int32_t AIndex) const;
  // The sources to write now; false when the sources of a common file differ in length.
  bool SourcesToWrite(int32_t AIndex, TInterfaceList& sources, int64_t& count) const;
  // Creates the slot's file (temporary name handling included); false on any failure.
  bool CreateFile(int32_t AIndex, const QString& wsFileName);
  TStreamFile* File(int32_t AIndex) const;
  // Closes and deletes the slot's file, for a file that never received a complete block.
  void DiscardFile(int32_t AIndex);
  int32_t SlotCount() const { return int32_t(FFiles.size()); }
  // Bytes per data set of the slot: samples of the first listed source × sources × bytes.
  int64_t DataSetBytes(int32_t AIndex, int64_t bytesPerValue) const;
  // The slot's file still takes bytes more under the writer's limit and the free space.
  bool Fits(int32_t AIndex, int64_t bytes) const;

  TSinkDiskWriter* FDiskWriter;
  QString FExtension = QStringLiteral("___");
  int64_t FMaxFileSize = std::numeric_limits<int64_t>::max();
  int32_t FMaxSourcesPerFile = 1;
  int32_t FMaxChunksPerFile = 1;
  bool FNeedSyncSources = true;

 private:
  // Keeps the reason of a file that failed before the file goes.
  void KeepFailure(TStreamFile& file);

  std::vector<std::unique_ptr<TStreamFile>> FFiles;
  QString FFailure;
  QPointer<QWidget> FOptionFrame;
  bool FInitializingOptionsFrame = false;
};

struct TStreamFormatClass {
  QString (*Format)();
  uint32_t FileTypeID;
  std::unique_ptr<TCustomStreamFormat> (*Create)(TSinkDiskWriter* ADiskWriter);
};

// The registered formats in registration order (MAT, BIN, CSV, WAV).
std::vector<TStreamFormatClass>& StreamFormatClasses();
