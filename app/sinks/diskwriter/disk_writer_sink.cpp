/*
 * Turns change notices of the connected sources into file and chunk operations on the current
 * stream format. SourceChanged gathers the change bits per source and decides; OpenNextFile and
 * StartNextChunk advance the numbers that go into the next file name. The per-source vectors share
 * their index with the source list, so SourceConnected and DisconnectingSource must grow and
 * shrink them together. A target of -1 stands for all sources written in step into one file, and
 * its store bookkeeping uses slot 0. Failures go through Stop, which records the reason and
 * disconnects, while the box waits for a posted message.
 */
#include "sinks/diskwriter/disk_writer_sink.h"

#include "core/platform/message_queue.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/tasks/string_poster.h"
#include "coregui/uibase/message_dialogs.h"
#include "objectmodel/routines/general_routines.h"
#include "objectmodel/values/value_texts.h"
#include "sinks/datafiles/id_texts.h"
#include "sinks/diskwriter/volume_info.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace {
constexpr int32_t kImageIndex = 366;
constexpr uint32_t kAllSampleTypes = 0x801FFFFF;
constexpr uint32_t kCsvFileTypeID = 4;
constexpr int64_t kLargest = std::numeric_limits<int64_t>::max();

constexpr uint32_t kNewData = change::NewData;
constexpr uint32_t kContinuation = change::ContinuationPart;
constexpr uint32_t kEnd = change::FinalPart;
// Range, sample frequency or unit changed: continued data no longer fits the open chunk.
constexpr uint32_t kLayoutChanges = change::OutputRange | change::SampleFrequency | change::Unit;

// The closing 0 means no user limit, since UpdateFileSizeLimit regards only values above 0.
// 4000000000 does not fit a signed 32-bit integer, hence the unsigned type.
const uint32_t kStdUserFileSizeLimits[] = {1000000, 10000000, 100000000, 1000000000, 2000000000, 4000000000u, 0};
}  // namespace

std::function<QObject*(TSinkDiskWriter*)>& TSinkDiskWriter::ControlWindowRunner() {
  static std::function<QObject*(TSinkDiskWriter*)> runner;
  return runner;
}

std::function<void(TSinkDiskWriter*)>& TSinkDiskWriter::ModalControlWindowRunner() {
  static std::function<void(TSinkDiskWriter*)> runner;
  return runner;
}

bool& TSinkDiskWriter::Unattended() {
  static bool unattended = false;
  return unattended;
}

// The list of formats is copied here, so formats registered later do not reach an existing writer.
TSinkDiskWriter::TSinkDiskWriter(IInterface* controller)
    : TCustomSink(controller), FStreamFormats(StreamFormatClasses()) {
  FWindow = std::make_unique<TMessageWindow>([this](const TMessage& m) { return HandleMessage(m); });
  // Its only message is a box.
  FWindow->SetWaitsForModalWindows(true);
  EventSink().SetWaitOnAll(false);
  FImageIndex = kImageIndex;
  SetSupportedDataTypesSI(kAllSampleTypes);
  SetNameID(KXID_DISK_WRITER);
  SetDescriptionID(KXID_WRITES_THE_DATA_OF_ITS);
  SetHelpContext(kHelpContext);
  SetMaxSourceCount(0);
  // CSV is preselected, otherwise the first format. With an empty list the writer has no format,
  // which is why other methods test FStreamFormat.
  int32_t index = 0;
  for (int32_t i = 0; i < FormatCount(); ++i)
    if (FStreamFormats[size_t(i)].FileTypeID == kCsvFileTypeID) {
      index = i;
      break;
    }
  if (FormatCount() > 0) SetFormatIndex(index);
  // FMaxFileSize is still 0 while SetFormatIndex runs above, so the effective limit becomes usable
  // only with this call.
  SetMaxFileSize(kLargest);
}

TSinkDiskWriter::~TSinkDiskWriter() { ReleaseFormat(); }

// The form goes first because it works on this writer. OnChange is cleared before the rest, so a
// DoChange raised while sources are being disconnected calls nobody. With FWindow gone, the
// disconnect methods post no further message.
void TSinkDiskWriter::BeforeDestruction() {
  delete FDiskWriterForm.data();
  OnChange = nullptr;
  ReleaseFormat();
  FWindow.reset();
  TCustomSink::BeforeDestruction();
}

void TSinkDiskWriter::ReleaseFormat() {
  if (!FStreamFormat) return;
  FStreamFormat->CloseAll();
  FStreamFormat.reset();
}

bool TSinkDiskWriter::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IDiskWriter::IID) return Provide<IDiskWriter>(this, obj);
  return TCustomSink::GetOwnInterface(iid, obj);
}

bool TSinkDiskWriter::Compatible(ISource* ASource) {
  return TCustomSink::Compatible(ASource) && FStreamFormat && FStreamFormat->CanAcceptSource(ASource);
}

// ---- Settings ----

void TSinkDiskWriter::DoChange() {
  if (OnChange) OnChange(this);
}

bool TSinkDiskWriter::SetFormatIndex(int32_t value) {
  if (value < 0 || value >= FormatCount()) return false;
  // The old format closes its files before it is replaced. File and chunk numbers of the sources
  // that stay are not reset, so numbering goes on in the new format.
  ReleaseFormat();
  FFormatIndex = value;
  FStreamFormat = FStreamFormats[size_t(value)].Create(this);
  FormatChanged();
  ItemChanged("FormatIndex");
  return true;
}

void TSinkDiskWriter::FormatChanged() {
  SetMaxSourceCount(FStreamFormat->AllSourcesInOne() ? FStreamFormat->MaxSourcesPerFile() : 0);
  // While this is set, DisconnectingSource does not call SourceRemoving: a refused source was
  // never added to the new format. It is cleared on an exception too, or later removals would go
  // unreported.
  FConnectingNewFormat = true;
  try {
    int32_t i = 0;
    // The index advances only past accepted sources, because a refused one leaves the list and the
    // next moves into its place. With A, B, C and B refused, C is examined at index 1, so the
    // format sees indexes without gaps.
    while (i < GetSourceCount()) {
      const ComPtr<ISource> source = GetSource(i);
      if (FStreamFormat->CanAcceptSource(source.get())) {
        FStreamFormat->SourceAdded(i);
        ++i;
      } else {
        AutoDisconnectSource(source.get());
      }
    }
  } catch (...) {
    FConnectingNewFormat = false;
    throw;
  }
  FConnectingNewFormat = false;
  UpdateFileSizeLimit();
  UpdateItemStates();
  DoChange();
}

void TSinkDiskWriter::SetFileNameOptions(TFileNameOptions value) {
  // Other bits are dropped, and without the time stamp the number is forced on: a value of 0 is
  // stored as fnoNumber alone.
  value &= FileNameOptionBit(fnoNumber) | FileNameOptionBit(fnoDateTime);
  if (!(value & FileNameOptionBit(fnoDateTime))) value |= FileNameOptionBit(fnoNumber);
  if (value == FFileNameOptions) return;
  FFileNameOptions = value;
  DoChange();
  ItemChanged("FileNameOptions");
}

void TSinkDiskWriter::SetUseTemporaryFile(bool value) {
  if (value == FUseTemporaryFile) return;
  CloseFiles();
  FUseTemporaryFile = value;
  DoChange();
  ItemChanged("UseTemporaryFile");
}

void TSinkDiskWriter::SetAllSourcesInOne(bool value) {
  if (value == FAllSourcesInOne) return;
  const bool before = FStreamFormat && FStreamFormat->AllSourcesInOne();
  FAllSourcesInOne = value;
  ItemChanged("AllSourcesInOne");
  // The format has the last word on whether sources share a file. If its answer is the same as
  // before, the setting is stored but files and numbers stay untouched.
  if (!FStreamFormat || FStreamFormat->AllSourcesInOne() == before) return;
  if (GetSourceCount() > 1) CloseFiles();
  // Sources written in step need one common number. The highest is taken so that none used before
  // comes again: chunk numbers 3, 5, 4 all become 5.
  if (FStreamFormat->AllSourcesInOne() && FStreamFormat->NeedSyncSources() && !FNextChunkNumbers.empty()) {
    const int32_t chunk = *std::max_element(FNextChunkNumbers.begin(), FNextChunkNumbers.end());
    const int32_t file = *std::max_element(FNextFileNumbers.begin(), FNextFileNumbers.end());
    std::fill(FNextChunkNumbers.begin(), FNextChunkNumbers.end(), chunk);
    std::fill(FNextFileNumbers.begin(), FNextFileNumbers.end(), file);
  }
  DoChange();
  SetMaxSourceCount(FStreamFormat->AllSourcesInOne() ? FStreamFormat->MaxSourcesPerFile() : 0);
}

void TSinkDiskWriter::SetAllChunksInOne(bool value) {
  if (value == FAllChunksInOne) return;
  const bool before = FStreamFormat && FStreamFormat->AllChunksInOne();
  FAllChunksInOne = value;
  ItemChanged("AllChunksInOne");
  if (FStreamFormat && FStreamFormat->AllChunksInOne() != before) DoChange();
}

void TSinkDiskWriter::SetMaxFileSize(int64_t value) {
  FMaxFileSize = value;
  UpdateFileSizeLimit();
  FStdUserFileSizeLimits.clear();
  for (const uint32_t limit : kStdUserFileSizeLimits)
    if (int64_t(limit) <= FMaxFileSize) FStdUserFileSizeLimits.push_back(limit);
}

void TSinkDiskWriter::SetUserFileSizeLimit(int64_t value) {
  value = std::max<int64_t>(value, 0);
  if (value == FUserFileSizeLimit) return;
  FUserFileSizeLimit = value;
  UpdateFileSizeLimit();
  ItemChanged("UserFileSizeLimit");
}

// The smallest of the three limits wins. With an unlimited volume, a user limit of 1000000000 and
// a format maximum of 2000000000, the result is 1000000000; a user limit of 0 is ignored.
void TSinkDiskWriter::UpdateFileSizeLimit() {
  int64_t limit = FMaxFileSize;
  if (FUserFileSizeLimit > 0 && FUserFileSizeLimit <= limit) limit = FUserFileSizeLimit;
  if (FStreamFormat && FStreamFormat->MaxFileSize() <= limit) limit = FStreamFormat->MaxFileSize();
  FFileSizeLimit = limit;
}

void TSinkDiskWriter::SetStoreOneOfN(uint32_t value) {
  value = std::clamp<uint32_t>(value, 1, kStoreLimit);
  if (value == FStoreOneOfN) return;
  FStoreOneOfN = value;
  // A counter of 0 means that the next new data is stored, so a changed ratio begins a fresh round
  // for each source.
  std::fill(FStoreCounter.begin(), FStoreCounter.end(), 0u);
  ItemChanged("StoreOneOfN");
}

// What happens to the numbers and files depends on the old limit and the mode. Leaving 0, which is
// no limit, skips a number so that the limited series stands apart from earlier files.
void TSinkDiskWriter::SetStoreMax(uint32_t value) {
  value = std::min(value, kStoreLimit);
  if (value == FStoreMax) return;
  if (FStoreMax == 0) {
    for (int32_t i = 0; i < GetSourceCount(); ++i) SkipFileNumber(i);
  } else if (FDeleteOnMaxStored) {
    // A lower limit deletes the oldest files at once: five names with a new limit of 3 lose two. A
    // file already gone counts as deleted; one that cannot be deleted stays at the front and ends
    // the loop for that source.
    if (value > 0)
      for (auto& queue : FStoredFilenames)
        while (queue.size() > value) {
          if (!QFile::remove(queue.front()) && QFileInfo::exists(queue.front())) break;
          queue.pop_front();
        }
  } else if (value > FStoreMax) {
    for (int32_t i = 0; i < GetSourceCount(); ++i)
      if (FStoreMaxCounter[size_t(i)] >= FStoreMax && !FStreamFormat->IsFileOpen(i) &&
          FStoreMaxCounter[size_t(i)] < value)
        SkipFileNumber(i);
  } else if (value == 0) {
    std::fill(FStoreMaxCounter.begin(), FStoreMaxCounter.end(), 0u);
  }
  FStoreMax = value;
  ItemChanged("StoreMax");
}

void TSinkDiskWriter::SetDeleteOnMaxStored(bool value) {
  if (value == FDeleteOnMaxStored) return;
  // This must run before the flag changes, because StoreMaxReset reads the flag to know which
  // bookkeeping, names or counters, the old mode filled.
  StoreMaxReset();
  FDeleteOnMaxStored = value;
}

void TSinkDiskWriter::SetBaseFileName(const QString& value) {
  // A name differing only in case counts as the same, so open files and numbering carry on.
  if (FBaseFileNameValid && value.compare(FBaseFileName, Qt::CaseInsensitive) == 0) return;
  CloseFiles();
  FBaseFileName = value;
  FBaseFileNameValid = true;
  // A name set here counts as decided, which lets SourceChanged open files again after an
  // unattended load had blocked it.
  FOverwriteUnconfirmed = false;
  std::fill(FNextFileNumbers.begin(), FNextFileNumbers.end(), 0);
  std::fill(FNextChunkNumbers.begin(), FNextChunkNumbers.end(), 0);
  SetMaxFileSize(MaxFileSizeOfVolume(value) > kFATMaxFileSize ? kLargest : kFATMaxFileSize);
  DoChange();
}

bool TSinkDiskWriter::SetBaseFileNameCheck(const QString& wsBaseFileName, bool bShowDialog) {
  if (FBaseFileNameValid && wsBaseFileName.compare(FBaseFileName, Qt::CaseInsensitive) == 0) return true;
  const QString extension = QLatin1Char('.') + (FStreamFormat ? FStreamFormat->Extension() : QString());
  if (!ConfirmOverwrite(wsBaseFileName, extension, FFileNameOptions, bShowDialog, QString())) return false;
  SetBaseFileName(wsBaseFileName);
  return true;
}

int64_t TSinkDiskWriter::GetFreeDiskSpace() const {
  if (FBaseFileName.isEmpty()) return -1;
  return FreeDiskSpaceOf(QFileInfo(FBaseFileName).absolutePath());
}

// ---- Files and their names ----

QString TSinkDiskWriter::GenerateFileName(const QString& wsBaseFileName, int32_t nFileNumber, int32_t nSrcNumber,
                                          int32_t nChunkNumber, double ADateTime) const {
  // For the base "run", source 1 and chunk 4 with numbering, the name is run_01_004 plus the
  // extension. With all sources and chunks in one file it is run for file number 0 and run2 for
  // file number 2.
  QString name = wsBaseFileName;
  const bool allChunks = FStreamFormat && FStreamFormat->AllChunksInOne();
  const bool allSources = FStreamFormat && FStreamFormat->AllSourcesInOne();
  if (allChunks && nFileNumber > 0) name += QString::number(nFileNumber);
  if (!allSources) name += QLatin1Char('_') + IntToStrZeroPad(nSrcNumber, 2);
  if (!allChunks && (FFileNameOptions & FileNameOptionBit(fnoNumber)))
    name += QLatin1Char('_') + IntToStrZeroPad(nChunkNumber, 3);
  if (FFileNameOptions & FileNameOptionBit(fnoDateTime))
    name += QLatin1Char('_') + SecondsToFileStamp(ADateTime == 0 ? NowSeconds() : ADateTime * 86400.0);
  return name + QLatin1Char('.') + (FStreamFormat ? FStreamFormat->Extension() : QString());
}

QString TSinkDiskWriter::GetSourceFileName(int32_t AIndex) {
  // The target -1 takes its numbers and time stamp from the first source.
  const size_t i = size_t(std::max(AIndex, 0));
  const ComPtr<ISource> source = GetSource(int32_t(i));
  const QString name = GenerateFileName(FBaseFileName, FNextFileNumbers[i], FSourceNumbers[i], FNextChunkNumbers[i],
                                        source ? source->GetDateTime() : 0);
  if ((FFileNameOptions & FileNameOptionBit(fnoNumber)) || !FStreamFormat) return name;
  // Time stamps alone repeat for records within one millisecond or of one source time stamp: a
  // counter keeps the earlier file.
  const QString extension = QLatin1Char('.') + FStreamFormat->Extension();
  const QString stem = name.left(name.size() - extension.size());
  QString candidate = name;
  // The temporary name is tested too, since a file still being written may not exist under its
  // final name yet. If the name and its _1 variant are both taken, _2 is used.
  for (int32_t k = 1; QFileInfo::exists(candidate) || QFileInfo::exists(FStreamFormat->TemporaryFileName(candidate));
       ++k)
    candidate = stem + QLatin1Char('_') + QString::number(k) + extension;
  return candidate;
}

// Leaves a visible gap in the numbering. With all chunks in one file, nothing is skipped while the
// file number is 0, as no file has been opened under this name.
void TSinkDiskWriter::SkipFileNumber(int32_t i) {
  if (FStreamFormat && FStreamFormat->AllChunksInOne()) {
    if (FNextFileNumbers[size_t(i)] > 0) ++FNextFileNumbers[size_t(i)];
  } else {
    ++FNextChunkNumbers[size_t(i)];
  }
}

void TSinkDiskWriter::CloseFiles() {
  if (FStreamFormat) FStreamFormat->CloseAll();
}

// Starts the store limit afresh without deleting anything: files written so far stay on disk and
// are merely forgotten. Only sources that had stored something skip a number.
void TSinkDiskWriter::StoreMaxReset() {
  CloseFiles();
  for (int32_t i = 0; i < GetSourceCount(); ++i) {
    if (FDeleteOnMaxStored) {
      if (!FStoredFilenames[size_t(i)].empty()) SkipFileNumber(i);
      FStoredFilenames[size_t(i)].clear();
    } else if (FStoreMaxCounter[size_t(i)] > 0) {
      SkipFileNumber(i);
      FStoreMaxCounter[size_t(i)] = 0;
    }
  }
}

// The name is built from the current numbers, and these advance only once the file is open, so a
// failed attempt uses up no number. With target -1 the file numbers of all sources advance
// together and stay equal.
bool TSinkDiskWriter::OpenNextFile(int32_t t) {
  const QString name = GetSourceFileName(t);
  if (!FStreamFormat->OpenFile(t, name)) return false;
  const size_t m = size_t(std::max(t, 0));
  if (t < 0)
    for (auto& n : FNextFileNumbers) ++n;
  else
    ++FNextFileNumbers[m];
  if (FStoreMax > 0) {
    if (FDeleteOnMaxStored)
      FStoredFilenames[m].push_back(name);
    else
      ++FStoreMaxCounter[m];
  }
  return true;
}

// The chunk number advances after the file was named, so the first file of a source carries 000
// and the next chunk gets 001.
bool TSinkDiskWriter::StartNextChunk(int32_t t) {
  if (!FStreamFormat->StartChunk(t)) return false;
  if (t < 0)
    for (auto& n : FNextChunkNumbers) ++n;
  else
    ++FNextChunkNumbers[size_t(t)];
  return true;
}

// Tells whether no further file may be opened, but in delete mode it also makes room, so call it
// only when a file is about to be opened. With a limit of 3 and three names queued, the oldest
// file is deleted and OpenNextFile adds the new third. A file that is already gone does not count
// as a failure.
bool TSinkDiskWriter::StoreLimitReached(int32_t m) {
  if (FStoreMax == 0) return false;
  if (!FDeleteOnMaxStored) return FStoreMaxCounter[size_t(m)] >= FStoreMax;
  auto& queue = FStoredFilenames[size_t(m)];
  if (queue.size() < FStoreMax) return false;
  const QString oldest = queue.front();
  queue.pop_front();
  return !QFile::remove(oldest) && QFileInfo::exists(oldest);
}

// ---- Sources ----

bool TSinkDiskWriter::SyncTarget() const {
  return FStreamFormat && FStreamFormat->AllSourcesInOne() && FStreamFormat->NeedSyncSources();
}

void TSinkDiskWriter::SourceConnected() {
  TCustomSink::SourceConnected();
  const int32_t i = GetSourceCount() - 1;
  if (i < 0 || !FStreamFormat) return;
  // With every bit but the highest set, the new source shows a changed layout, so its first data
  // starts a new chunk instead of being appended.
  FChanges.push_back(0x7FFFFFFF);
  FStoreCounter.push_back(0);
  FStoreMaxCounter.push_back(0);
  FStoredFilenames.emplace_back();
  FSourceNumbers.push_back(i + FNumberOffset);
  // A source joining others written in step takes over their numbers. The open file was begun
  // without it and is closed, so the next one holds all sources.
  if (SyncTarget() && i > 0) {
    FNextChunkNumbers.push_back(FNextChunkNumbers[0]);
    FNextFileNumbers.push_back(FNextFileNumbers[0]);
    CloseFiles();
  } else {
    FNextChunkNumbers.push_back(0);
    FNextFileNumbers.push_back(0);
  }
  FStreamFormat->SourceAdded(i);
  // A source connected again lets a stopped writer write again.
  if (!FStopReason.isEmpty()) {
    FStopReason.clear();
    FStopNotice.Hide();
    DoChange();
  }
  // Asking comes last because giving up disconnects the sources again, which needs the per-source
  // vectors complete.
  if (!FBaseFileNameValid) {
    ShowModalControlWindow();
    if (!FBaseFileNameValid) AutoDisconnectSources();
  }
}

void TSinkDiskWriter::DisconnectingSource(int32_t n) {
  TCustomSink::DisconnectingSource(n);
  if (n < 0 || size_t(n) >= FChanges.size()) return;
  if (FStreamFormat) {
    // A file shared by all sources cannot go on once one of them is missing.
    if (FStreamFormat->AllSourcesInOne()) FStreamFormat->CloseAll();
    if (!FConnectingNewFormat) FStreamFormat->SourceRemoving(n);
  }
  const auto at = [n](auto& v) { v.erase(v.begin() + n); };
  at(FChanges);
  // Numbers already used in file names must not move. If source 2 of 1, 2, 3 leaves and it or
  // source 3 has files, 1 and 3 keep their numbers and the raised offset gives the next source 4.
  // Without files, 3 becomes 2 and the next source gets 3. This has to be settled before the
  // entries are erased.
  const bool filesExist =
      std::any_of(FNextFileNumbers.begin() + n, FNextFileNumbers.end(), [](int32_t f) { return f > 0; });
  if (filesExist)
    ++FNumberOffset;
  else
    for (size_t k = size_t(n) + 1; k < FSourceNumbers.size(); ++k) --FSourceNumbers[k];
  at(FNextFileNumbers);
  at(FSourceNumbers);
  at(FNextChunkNumbers);
  at(FStoreCounter);
  at(FStoreMaxCounter);
  at(FStoredFilenames);
}

// The window's caption names the sources: one that went (its instrument removed) leaves it.
void TSinkDiskWriter::SourceDisconnected() {
  TCustomSink::SourceDisconnected();
  DoChange();
}

// The chunk ends before its file. When all chunks share one file, the file stays open for the next
// chunk.
void TSinkDiskWriter::FinishAndClose(int32_t t) {
  if (FStreamFormat->IsChunkOpen(t)) FStreamFormat->FinishChunk(t);
  if (FStreamFormat->IsFileOpen(t) && !FStreamFormat->AllChunksInOne()) FStreamFormat->CloseFile(t);
}

// Tests the outer causes first, folder and then space, before asking the format for its own
// reason. Stop replaces an empty result with a general text.
QString TSinkDiskWriter::OpenFailure(int32_t t) {
  const QString folder = QFileInfo(FBaseFileName).absolutePath();
  if (!QFileInfo(folder).isDir())
    return FormatIDText(KXID_FOLDER_CANNOT_BE_REACHED, {QDir::toNativeSeparators(folder)});
  if (!FStreamFormat->HasDiskSpace(t))
    return FormatIDText(KXID_TOO_LITTLE_SPACE_FOR_NEXT_FILE, {QDir::toNativeSeparators(folder)});
  return FStreamFormat->TakeFailure(t);
}

void TSinkDiskWriter::Stop(int32_t t, ISource* source, QString reason) {
  // The reason is set before disconnecting because SourceDisconnected calls DoChange, and its
  // listener should already find it.
  FStopReason = reason.isEmpty() ? UIString(KXID_DATA_NOT_WRITTEN) : std::move(reason);
  PostDebugLine(StopText());
  if (t < 0)
    AutoDisconnectSources();
  else
    AutoDisconnectSource(source);
  DoChange();
}

QString TSinkDiskWriter::StopText() {
  if (FStopReason.isEmpty()) return {};
  return FormatIDText(KXID_STOPPED_WRITING, {GetName(0, TNameFlags(nfAliasIfAvailable | nfShort)), FStopReason});
}

void TSinkDiskWriter::SourceChanged(ISource* source, uint32_t AChanges) {
  TCustomSink::SourceChanged(source, AChanges);
  const int32_t n = IndexOfSource(source);
  if (n < 0 || size_t(n) >= FChanges.size() || !FStreamFormat) return;
  const bool sync = SyncTarget() && GetSourceCount() > 0;
  const size_t ni = size_t(n);
  if (!FBaseFileNameValid) {
    // Until there is a base name nothing is written; changes are only gathered, less the two bits
    // the mask clears.
    FChanges[ni] |= AChanges & 0x5FFFFFFF;
    return;
  }
  // New data is still marked here only while sources written in step wait for each other. If A
  // delivers twice before B delivers once, the sets no longer pair up, so the shared file is
  // closed and A is disconnected.
  if ((AChanges & kNewData) && (FChanges[ni] & kNewData)) {
    if (sync) {
      FStreamFormat->FinishChunk(-1);
      FStreamFormat->CloseFile(-1);
    }
    Stop(n, source, UIString(KXID_SOURCE_DELIVERED_BEFORE_OTHERS));
    return;
  }
  // With N = 3 the counter goes from 0 to 3 and down to 2 for the stored data, then to 1 and 0 for
  // two skipped ones. Skipped data is turned into an end notice, so a chunk still open is
  // finished.
  if (FStoreOneOfN > 1 && (AChanges & kNewData)) {
    if (FStoreCounter[ni] == 0)
      FStoreCounter[ni] = FStoreOneOfN;
    else
      AChanges = (AChanges & 0x3FFFFFFF) | kEnd;
    --FStoreCounter[ni];
  }
  // Bits add up until data is written, so a layout change announced on its own still affects the
  // data that follows.
  FChanges[ni] |= AChanges;
  const auto all = [this](uint32_t bits) {
    return std::all_of(FChanges.begin(), FChanges.end(), [bits](uint32_t c) { return (c & bits) != 0; });
  };
  int32_t t = n;
  // A notice without new data matters only if it ends a record. Sources written in step close
  // their chunk when the last of them has ended.
  if (!(AChanges & kNewData)) {
    if (!(AChanges & kEnd)) return;
    if (sync) {
      if (!all(kEnd)) return;
      t = -1;
    }
    FinishAndClose(t);
    return;
  }
  bool append = (AChanges & kContinuation) && source->GetDomain() == dmTime;
  // Nothing is written until every source has new data, and a layout change in any one of them
  // forces a new chunk for all.
  if (sync) {
    if (!all(kNewData)) return;
    t = -1;
    if (std::any_of(FChanges.begin(), FChanges.end(), [](uint32_t c) { return (c & kLayoutChanges) != 0; }))
      append = false;
  } else if (FChanges[ni] & kLayoutChanges) {
    append = false;
  }
  // Continued data that cannot be appended is not lost: it takes the branch below and starts a new
  // chunk.
  if (append && FStreamFormat->IsChunkOpen(t) && FStreamFormat->CanAppend(t)) {
    if (!FStreamFormat->AppendData(t)) {
      Stop(t, source, FStreamFormat->TakeFailure(t));
      return;
    }
  } else {
    if (FStreamFormat->IsChunkOpen(t)) FStreamFormat->FinishChunk(t);
    // A shared file is left open only while the next chunk still fits in it; otherwise the chunk
    // goes to a new file.
    if (FStreamFormat->IsFileOpen(t) && (!FStreamFormat->AllChunksInOne() || !FStreamFormat->FitsInFile(t)))
      FStreamFormat->CloseFile(t);
    // Separates a wanted pause from a failure: at the store limit the data is passed over and the
    // source stays connected, while any other lack of an open file stops the writer.
    bool limitReached = false;
    if (!FStreamFormat->IsFileOpen(t)) {
      if (FOverwriteUnconfirmed) {
        Stop(t, source, FormatIDText(KXID_FILES_EXIST_NOBODY_ASKED, {QDir::toNativeSeparators(FBaseFileName)}));
        return;
      }
      limitReached = StoreLimitReached(std::max(t, 0));
      // The result is not needed, because the IsFileOpen test below covers a failed attempt as
      // well as one not made.
      if (!limitReached && FStreamFormat->HasDiskSpace(t)) OpenNextFile(t);
    }
    if (FStreamFormat->IsFileOpen(t)) {
      if (!StartNextChunk(t)) {
        Stop(t, source, FStreamFormat->TakeFailure(t));
        return;
      }
    } else if (!limitReached) {
      Stop(t, source, OpenFailure(t));
      return;
    }
  }
  // Clearing the bits completes the round; for sources written in step it must cover all of them,
  // or their next data would look like an early delivery.
  if (t < 0)
    std::fill(FChanges.begin(), FChanges.end(), 0u);
  else
    FChanges[size_t(t)] = 0;
  // Data that arrives together with its end is finished in the same notice.
  if (AChanges & kEnd) FinishAndClose(t);
}

// ---- Disconnection and its message ----

bool TSinkDiskWriter::AutoDisconnectSource(ISource* ASource) {
  const bool disconnected = DisconnectSource(ASource) == connect_result::Done;
  // The box is left to a posted message so that it does not open inside the change notice. One
  // pending message serves several disconnections; if posting fails, the flag stays false and the
  // next disconnection tries again.
  if (!FDisconnectionMessagePending && FWindow)
    FDisconnectionMessagePending = PostMessage(FWindow->Handle(), kMessageDisconnected);
  return disconnected;
}

bool TSinkDiskWriter::AutoDisconnectSources() {
  const bool disconnected = DisconnectSources() == connect_result::Done;
  if (!FDisconnectionMessagePending && FWindow)
    FDisconnectionMessagePending = PostMessage(FWindow->Handle(), kMessageDisconnected);
  return disconnected;
}

intptr_t TSinkDiskWriter::HandleMessage(const TMessage& message) {
  if (message.Msg != kMessageDisconnected) return 0;
  try {
    const QString name = GetName(0, TNameFlags(nfAliasIfAvailable | nfShort));
    // Without a reason nothing failed: a new format refused the source, for example, or no base
    // name was given.
    if (FStopReason.isEmpty()) {
      MessageDlgIDs({KXID_WAS_DISCONNECTED}, TMessageKind::Information, Buttons({mbOK}), 0, {name}, true);
    } else {
      // A box whose answer was remembered stays away; the status bar still tells.
      FStopNotice.Show(StopText());
      // Without a user a writer that stopped is a failed run.
      const TMessageKind kind = Unattended() ? TMessageKind::Error : TMessageKind::Warning;
      // A new name or a restarted instrument leaves it stopped: the box says what goes on.
      MessageDlgIDs({KXID_WAS_DISCONNECTED, KXID_STOPPED_WRITING, KXID_CONNECT_AGAIN_TO_GO_ON_WRITING}, kind,
                    Buttons({mbOK}), 0, {name, name, FStopReason, name}, true);
    }
  } catch (...) {
    // A message that cannot be shown must not stop the queue.
  }
  // Reset only after the box has closed, so disconnections while it is open do not queue another.
  FDisconnectionMessagePending = false;
  return 0;
}

void TSinkDiskWriter::ShowControlWindow() {
  if (FDiskWriterForm) return;
  if (ControlWindowRunner()) FDiskWriterForm = ControlWindowRunner()(this);
}

void TSinkDiskWriter::ShowModalControlWindow() {
  // A modeless form is removed first, so two windows never work on the same writer.
  delete FDiskWriterForm.data();
  if (ModalControlWindowRunner()) ModalControlWindowRunner()(this);
}

void TSinkDiskWriter::DiskWriterFormDestroyed(QObject* form) {
  // The comparison keeps a late notice from an older form from dropping the pointer to a newer
  // one.
  if (FDiskWriterForm == form) FDiskWriterForm = nullptr;
}
