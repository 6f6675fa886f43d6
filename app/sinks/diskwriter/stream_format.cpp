/*
 * Manages the files behind the disk writer's formats: one slot per source, each with an open file
 * or null. A derived format calls CreateFile, asks for the sources and sizes of a chunk, and
 * writes through File. A negative index stands for all sources, or for all slots when closing.
 * Error texts move from a file into FFailure before the file goes away, where TakeFailure collects
 * them.
 */
#include "sinks/diskwriter/stream_format.h"

#include "sinks/diskwriter/disk_writer_sink.h"
#include "sinks/diskwriter/stream_file.h"

#include <utility>

std::vector<TStreamFormatClass>& StreamFormatClasses() {
  // A local static exists from the first call on, so classes can be registered during static
  // initialization in whatever order that runs.
  static std::vector<TStreamFormatClass> classes;
  return classes;
}

TCustomStreamFormat::TCustomStreamFormat(TSinkDiskWriter* ADiskWriter) : FDiskWriter(ADiskWriter) {}

// The frame may still sit in a control window; deleting it takes it out of there.
TCustomStreamFormat::~TCustomStreamFormat() { delete FOptionFrame.data(); }

QWidget* TCustomStreamFormat::KeepOptionFrame(QWidget* frame) {
  FOptionFrame = frame;
  return frame;
}

void TCustomStreamFormat::InitializeOptionsFrame() {
  if (!OptionFrame()) return;
  // Filling the controls can trigger their change signals; the flag stops OptionsFrameChanged from
  // applying a half-filled frame. It is cleared on an exception too, or later changes by the user
  // would be ignored.
  FInitializingOptionsFrame = true;
  try {
    FillOptionsFrame();
  } catch (...) {
    FInitializingOptionsFrame = false;
    throw;
  }
  FInitializingOptionsFrame = false;
}

void TCustomStreamFormat::OptionsFrameChanged() {
  if (!FInitializingOptionsFrame) ApplyOptionsFrame();
}

// A format limited to one source per file overrides the writer's setting; 0 does not restrict it.
bool TCustomStreamFormat::AllSourcesInOne() const {
  return FMaxSourcesPerFile != 1 && FDiskWriter->AllSourcesInOneSetting();
}

bool TCustomStreamFormat::AllChunksInOne() const {
  return FMaxChunksPerFile != 1 && FDiskWriter->AllChunksInOneSetting();
}

void TCustomStreamFormat::SetMaxSourcesPerFile(int32_t value) {
  FMaxSourcesPerFile = value;
  if (AllSourcesInOne()) FDiskWriter->SetMaxSourceCount(value);
}

bool TCustomStreamFormat::GetUseTemporaryFile() const { return FDiskWriter->UseTemporaryFile(); }

QString TCustomStreamFormat::TemporaryFileName(const QString& wsFileName) const {
  return ChangeFileExtension(wsFileName, QStringLiteral(".tmp"));
}

QString TCustomStreamFormat::FinalFileName(const QString& wsFileName) const {
  return ChangeFileExtension(wsFileName, QLatin1Char('.') + FExtension);
}

bool TCustomStreamFormat::CanAcceptSource(ISource* ASource) {
  if (!AllSourcesInOne() || FDiskWriter->GetSourceCount() == 0 || !FNeedSyncSources) return true;
  // The candidate is not yet among the writer's sources, so it is appended to test the group as it
  // would become.
  TInterfaceList sources = FileSources(-1);
  sources.append(ComPtr<IInterface>(QueryAs<IInterface>(ASource)));
  return SourcesShareTimeBase(sources);
}

void TCustomStreamFormat::SourceAdded(int32_t AIndex) {
  FFiles.insert(FFiles.begin() + std::clamp<int32_t>(AIndex, 0, SlotCount()), nullptr);
}

// Finishing and closing come before the erase, while the index still denotes this source's slot.
void TCustomStreamFormat::SourceRemoving(int32_t AIndex) {
  FinishChunk(AIndex);
  CloseFile(AIndex);
  if (AIndex >= 0 && AIndex < SlotCount()) FFiles.erase(FFiles.begin() + AIndex);
}

TStreamFile* TCustomStreamFormat::File(int32_t AIndex) const {
  const int32_t slot = Slot(AIndex);
  return slot < SlotCount() ? FFiles[size_t(slot)].get() : nullptr;
}

bool TCustomStreamFormat::IsFileOpen(int32_t AIndex) const { return File(AIndex) != nullptr; }

void TCustomStreamFormat::CloseFile(int32_t AIndex) {
  const auto close = [this](int32_t slot) {
    if (slot >= SlotCount() || !FFiles[size_t(slot)]) return;
    // Leaves the slot empty before closing, so it counts as closed even if Close throws. The error
    // text is saved first because the file object ends with this scope.
    std::unique_ptr<TStreamFile> file = std::move(FFiles[size_t(slot)]);
    KeepFailure(*file);
    try {
      file->Close();
    } catch (...) {
      // What the completed blocks hold stays; the writer has nothing more to do with the file.
    }
  };
  if (AIndex < 0)
    for (int32_t slot = 0; slot < SlotCount(); ++slot) close(slot);
  else
    close(AIndex);
}

void TCustomStreamFormat::DiscardFile(int32_t AIndex) {
  const int32_t slot = Slot(AIndex);
  if (slot >= SlotCount() || !FFiles[size_t(slot)]) return;
  std::unique_ptr<TStreamFile> file = std::move(FFiles[size_t(slot)]);
  KeepFailure(*file);
  file->Discard();
}

void TCustomStreamFormat::KeepFailure(TStreamFile& file) {
  // A file without a reason does not wipe out one kept from an earlier file.
  if (QString failure = file.TakeError(); !failure.isEmpty()) FFailure = std::move(failure);
}

// Picks up the reason of a file that is still open, then empties the store, so a failure is
// reported once.
QString TCustomStreamFormat::TakeFailure(int32_t AIndex) {
  if (TStreamFile* file = File(AIndex)) KeepFailure(*file);
  return std::exchange(FFailure, QString());
}

// Turns the exceptions of opening into a false result and keeps their text for TakeFailure.
bool TCustomStreamFormat::CreateFile(int32_t AIndex, const QString& wsFileName) {
  const int32_t slot = Slot(AIndex);
  if (slot >= SlotCount()) return false;
  try {
    FFiles[size_t(slot)] = std::make_unique<TStreamFile>(wsFileName, GetUseTemporaryFile());
    return true;
  } catch (const std::exception& e) {
    FFailure = QString::fromUtf8(e.what());
    return false;
  } catch (...) {
    return false;
  }
}

TInterfaceList TCustomStreamFormat::FileSources(int32_t AIndex) const {
  TInterfaceList sources;
  const int32_t first = AIndex < 0 ? 0 : AIndex;
  const int32_t last = AIndex < 0 ? FDiskWriter->GetSourceCount() - 1 : AIndex;
  for (int32_t i = first; i <= last; ++i)
    if (const ComPtr<ISource> s = FDiskWriter->GetSource(i))
      sources.append(ComPtr<IInterface>(QueryAs<IInterface>(s.get())));
  return sources;
}

// Sources of one file are written in step, so their sizes must agree: 1000 and 999 samples are
// refused. On success count is the number per source, which may be zero.
bool TCustomStreamFormat::SourcesToWrite(int32_t AIndex, TInterfaceList& sources, int64_t& count) const {
  sources = FileSources(AIndex);
  if (sources.isEmpty()) return false;
  count = QueryAs<ISource>(sources.first().get())->GetDataSize();
  for (const auto& s : sources)
    if (QueryAs<ISource>(s.get())->GetDataSize() != count) return false;
  return true;
}

int64_t TCustomStreamFormat::DataSetBytes(int32_t AIndex, int64_t bytesPerValue) const {
  const TInterfaceList sources = FileSources(AIndex);
  if (sources.isEmpty()) return 0;
  const int64_t size = std::max<int64_t>(QueryAs<ISource>(sources.first().get())->GetDataSize(), 0);
  // Multiplied in 128 bits and capped at the 64-bit maximum, so a huge data set cannot wrap to a
  // small size. Three sources of 1000 samples at 8 bytes give 24000.
  const __int128 bytes = static_cast<__int128>(size) * sources.size() * bytesPerValue;
  return bytes > std::numeric_limits<int64_t>::max() ? std::numeric_limits<int64_t>::max() : int64_t(bytes);
}

bool TCustomStreamFormat::Fits(int32_t AIndex, int64_t bytes) const {
  TStreamFile* file = File(AIndex);
  const int64_t size = file ? file->Size() : 0;
  // Subtracting the size from the limit avoids the overflow that adding it to a capped byte count
  // would cause. With a limit of 4294967295 and 4294960000 bytes in the file, 7295 still fit.
  if (bytes > FDiskWriter->FileSizeLimit() - size) return false;
  return FDiskWriter->GetFreeDiskSpace() >= bytes;
}

void TCustomStreamFormat::FinishAllChunks() {
  const int32_t count = FDiskWriter->GetSourceCount();
  if (count == 0) return;
  // Synchronous sources in a common file share one chunk, finished once with -1; otherwise the
  // sources are finished singly, from the last to the first.
  if (AllSourcesInOne() && FNeedSyncSources) {
    FinishChunk(-1);
    return;
  }
  for (int32_t i = count - 1; i >= 0; --i) FinishChunk(i);
}

void TCustomStreamFormat::CloseAllFiles() {
  const int32_t count = FDiskWriter->GetSourceCount();
  if (count == 0) return;
  // Synchronicity does not matter here: a common file is closed once even when its chunks were
  // finished source by source.
  if (AllSourcesInOne()) {
    CloseFile(-1);
    return;
  }
  for (int32_t i = count - 1; i >= 0; --i) CloseFile(i);
}

void TCustomStreamFormat::CloseAll() {
  // Chunks are finished while their files are still open.
  FinishAllChunks();
  CloseAllFiles();
}
