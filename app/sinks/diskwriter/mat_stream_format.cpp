/*
 * Stores chunks as elements of a MAT structure array and lengthens the newest element while its
 * samples keep coming. OpenFile writes the header, StartChunk adds an element through AddElement,
 * and AppendData extends the last Data matrix; both send their samples through WriteSamples. FMATs
 * runs parallel to the base class's file list, so an entry and its file share one slot. Header,
 * elements and samples are written inside TStreamFile::WriteBlock, and older words are kept before
 * they change, so that a failed block can be taken back.
 */
#include "sinks/diskwriter/mat_stream_format.h"

#include "core/routines/stream_types.h"
#include "signals/source_sink.h"
#include "sinks/datafiles/interleaved_samples.h"
#include "sinks/diskwriter/disk_writer_sink.h"
#include "sinks/diskwriter/stream_file.h"

#include <QtEndian>

#include <algorithm>
#include <limits>

namespace {
constexpr uint32_t kMaxCount = std::numeric_limits<uint32_t>::max();
// Dimensions are signed 32-bit numbers. A count clipped to this is still refused in WriteSamples,
// since even one source of 4-byte values would need more than 4294967295 bytes.
constexpr int64_t kMaxColumns = std::numeric_limits<int32_t>::max();
constexpr uint32_t kFloat32 = 0x40000, kFloat64 = 0x80000;

// Rounds up to a multiple of 8: 13 becomes 16, and 16 stays 16.
int64_t Align8(int64_t n) { return (n + 7) & ~int64_t(7); }
int64_t ValueSize(TMatResolution r) { return r == mrDouble ? 8 : 4; }
// The returned pointer is borrowed; the list's own reference keeps the source alive, so it must
// not be used after the list is gone.
ISource* SourceOf(const TInterfaceList& list, qsizetype i) { return QueryAs<ISource>(list[i].get()).get(); }

// Writes UTF-16 code units, so a character outside the basic plane takes two. That agrees with
// text.size(), which AddText uses as the column count.
QByteArray Utf16(const QString& text) {
  QByteArray bytes;
  for (const QChar c : text) {
    const uint16_t le = qToLittleEndian(c.unicode());
    bytes.append(reinterpret_cast<const char*>(&le), 2);
  }
  return bytes;
}

// With below set the text follows anchor at the same level; AddTexts clears it to put the texts
// inside their cell.
PMATItem AddText(TMATStream& mat, const QString& text, PMATItem anchor, bool below) {
  const QByteArray bytes = Utf16(text);
  PMATItem item = mat.AddNewMatrix(0, mat::mxCHAR, {1, int32_t(text.size())}, QByteArray(), anchor, below);
  mat.AddDataBlock(item, mat::miUINT16, uint32_t(bytes.size()), bytes.constData(), true);
  return item;
}

PMATItem AddDoubles(TMATStream& mat, const std::vector<double>& values, PMATItem anchor) {
  PMATItem item = mat.AddNewMatrix(0, mat::mxDOUBLE, {1, int32_t(values.size())}, QByteArray(), anchor, true);
  std::vector<double> le(values.size());
  std::transform(values.begin(), values.end(), le.begin(), [](double v) { return qToLittleEndian(v); });
  mat.AddDataBlock(item, mat::miDOUBLE, uint32_t(8 * le.size()), le.data(), false);
  return item;
}

// One text becomes a plain character matrix and several become a cell array, so readers of "Name"
// and "Unit" meet different types depending on the number of sources.
PMATItem AddTexts(TMATStream& mat, const QStringList& texts, PMATItem anchor) {
  if (texts.size() == 1) return AddText(mat, texts.first(), anchor, true);
  PMATItem cell = mat.AddNewMatrix(0, mat::mxCELL, {1, int32_t(texts.size())}, QByteArray(), anchor, true);
  for (const QString& text : texts) AddText(mat, text, cell, false);
  return cell;
}
}  // namespace

TMATStreamFormat::TMATStreamFormat(TSinkDiskWriter* ADiskWriter) : TCustomStreamFormat(ADiskWriter) {
  // The largest value a 32-bit byte count can hold. The two zeros below differ from 1, which
  // leaves the common-file settings of the writer in force.
  FMaxFileSize = 4294967295;
  FExtension = QStringLiteral("mat");
  FMaxChunksPerFile = 0;
  FMaxSourcesPerFile = 0;
}

TMATStreamFormat::~TMATStreamFormat() {
  // The MAT writers work on streams owned by the base class's files, so they are released before
  // those files close.
  for (auto& e : FMATs) e.MAT.reset();
}

QString TMATStreamFormat::Format() { return QStringLiteral("Matlab .MAT"); }

void TMATStreamFormat::SourceAdded(int32_t AIndex) {
  TCustomStreamFormat::SourceAdded(AIndex);
  // Clamped in the same way as the base class's insertion, which keeps both lists parallel.
  FMATs.insert(FMATs.begin() + std::clamp<int32_t>(AIndex, 0, int32_t(FMATs.size())), TSrcMatrices{});
}

void TMATStreamFormat::SourceRemoving(int32_t AIndex) {
  // The base class finishes the chunk and closes the file through this index, so the entry is
  // erased afterwards; erased earlier, the index would denote the next source.
  TCustomStreamFormat::SourceRemoving(AIndex);
  if (AIndex >= 0 && AIndex < int32_t(FMATs.size())) FMATs.erase(FMATs.begin() + AIndex);
}

bool TMATStreamFormat::HasDiskSpace(int32_t AIndex) {
  // Reckons with 8 bytes per value because the resolution is settled only in StartChunk. Two
  // sources of 1000 samples need 16000 + 2128 = 18128 bytes.
  return FDiskWriter->GetFreeDiskSpace() >= DataSetBytes(AIndex, 8) + 2128;
}

bool TMATStreamFormat::FitsInFile(int32_t AIndex) {
  const size_t slot = size_t(Slot(AIndex));
  if (slot >= FMATs.size()) return false;
  // Uses the resolution of the chunk started last: three single-precision sources of 1000 samples
  // count as 12000 + 2000 = 14000 bytes.
  return Fits(AIndex, DataSetBytes(AIndex, ValueSize(FMATs[slot].Resolution)) + 2000);
}

bool TMATStreamFormat::OpenFile(int32_t AIndex, const QString& wsFileName) {
  const size_t slot = size_t(Slot(AIndex));
  if (slot >= FMATs.size() || !CreateFile(AIndex, wsFileName)) return false;
  TStreamFile* file = File(AIndex);
  TSrcMatrices& e = FMATs[slot];
  // Drops the matrix pointers of an earlier file; a null pRoot is what makes AddElement create the
  // structure in the new one.
  e = TSrcMatrices{};
  e.MAT = std::make_unique<TMATStream>(file->Stream());
  if (file->WriteBlock([&] {
        e.MAT->WriteHeader();
        return true;
      }))
    return true;
  // The MAT writer goes before the file whose stream it uses.
  e.MAT.reset();
  DiscardFile(AIndex);
  return false;
}

// Releases the MAT writers first, then lets the base class close the files. A negative index
// stands for all slots.
void TMATStreamFormat::CloseFile(int32_t AIndex) {
  const auto release = [this](size_t slot) {
    if (slot < FMATs.size()) FMATs[slot] = TSrcMatrices{};
  };
  if (AIndex < 0)
    for (size_t slot = 0; slot < FMATs.size(); ++slot) release(slot);
  else
    release(size_t(AIndex));
  TCustomStreamFormat::CloseFile(AIndex);
}

bool TMATStreamFormat::IsChunkOpen(int32_t AIndex) const {
  const size_t slot = size_t(Slot(AIndex));
  return slot < FMATs.size() && FMATs[slot].bChunkOpen;
}

void TMATStreamFormat::FinishChunk(int32_t AIndex) {
  const size_t slot = size_t(Slot(AIndex));
  // Clearing the flag is enough, because WriteSamples has already brought the counts up to date.
  if (slot < FMATs.size()) FMATs[slot].bChunkOpen = false;
}

// Writes count samples of every source at the end of the open Data element, whose exact count
// was oldBytes, pads to 8 and only then raises the counts and the column count. Refused before
// anything is written when a count would pass 4294967295 bytes.
bool TMATStreamFormat::WriteSamples(TSrcMatrices& e, const TInterfaceList& sources, int64_t count, uint64_t oldBytes) {
  // The slot is computed from the address of e, which therefore has to be an element of FMATs and
  // not a copy.
  TStreamFile& file = *File(int32_t(&e - FMATs.data()));
  TStream& stream = file.Stream();
  const uint64_t added = uint64_t(sources.size()) * uint64_t(count) * uint64_t(ValueSize(e.Resolution));
  const uint64_t total = oldBytes + added;
  // The enclosing matrices count padded bytes, so they grow by the difference of the rounded
  // sizes. From 12 to 20 bytes that is 24 - 16 = 8; from 12 to 16 it is 0, as the samples fit into
  // the old padding.
  const uint64_t growth = uint64_t(Align8(int64_t(total))) - uint64_t(Align8(int64_t(oldBytes)));
  if (total > kMaxCount) return false;
  for (PMATItem p = e.pData; p; p = p->pParent)
    if (uint64_t(file.ReadWord(p->nPosition + 4)) + growth > kMaxCount) return false;
  PMATItem dims = e.pData->pDeeper->pLower;
  // IncreaseSize changes these words without going through PatchWord, so they are remembered here
  // for a cut-back.
  for (PMATItem p = e.pData; p; p = p->pParent) file.KeepWord(p->nPosition + 4);
  file.KeepWord(dims->nPosition + 12);
  // Starts right behind the last real sample and overwrites the old padding. With the tag at 1000
  // and 12 bytes of data, writing resumes at 1020.
  stream.Seek(e.nDataTag + 8 + int64_t(oldBytes));
  const uint32_t type = e.Resolution == mrDouble ? kFloat64 : kFloat32;
  if (!WriteInterleavedSamples(stream, sources, 0, count, type, true)) return false;
  const int64_t padding = Align8(int64_t(total)) - int64_t(total);
  if (padding) {
    const char zeros[8] = {};
    stream.WriteBuffer(zeros, padding);
  }
  file.PatchWord(e.nDataTag + 4, uint32_t(total));
  if (growth) e.MAT->IncreaseSize(e.pData, uint32_t(growth));
  // The dimensions element has an 8-byte tag, then the rows at offset 8 and the columns at offset
  // 12.
  file.PatchWord(dims->nPosition + 12, file.ReadWord(dims->nPosition + 12) + uint32_t(count));
  e.nDataBytes = uint32_t(total);
  return true;
}

// Writes the fields of one element in the order of the field names, each placed after the one
// before through anchor, and then the samples. Time, frequency and start values come from the
// first source and stand for the whole element; names, units and ranges are stored per source.
bool TMATStreamFormat::AddElement(TSrcMatrices& e, const TInterfaceList& sources, int64_t count) {
  TStreamFile& file = *File(int32_t(&e - FMATs.data()));
  TMATStream& mat = *e.MAT;
  ISource* s1 = SourceOf(sources, 0);
  const bool time = s1->GetDomain() == dmTime;
  const qsizetype k = sources.size();
  PMATItem anchor;
  if (!e.pRoot) {
    e.pRoot = mat.AddNewMatrix(0, mat::mxSTRUCT, {1, 1}, "tpd", nullptr, false);
    e.pDimensions = e.pRoot->pDeeper->pLower;
    QList<QByteArray> names{"Name", "DateTime", "RangeMin", "RangeMax"};
    names += time ? QList<QByteArray>{"SampleFrequency", "PreSampleCount"} : QList<QByteArray>{"BinsPerHz"};
    names += QList<QByteArray>{"StartValue", "Unit", "Data"};
    anchor = mat.AddFieldNames(e.pRoot, names);
  } else {
    // A later element reuses the root and its field names. The root's size and element count lie
    // in earlier blocks and are kept before they change; the new fields follow the previous
    // element's Data.
    file.KeepWord(e.pRoot->nPosition + 4);
    file.KeepWord(e.pDimensions->nPosition + 8);
    anchor = e.pData;
  }
  QStringList names, units;
  std::vector<double> mins, maxs;
  for (qsizetype i = 0; i < k; ++i) {
    ISource* s = SourceOf(sources, i);
    names << s->GetName(0, TNameFlags(nfAliasIfAvailable | nfShort));
    units << s->GetUnit();
    mins.push_back(s->GetMinVal());
    maxs.push_back(s->GetMaxVal());
  }
  anchor = AddTexts(mat, names, anchor);
  anchor = AddDoubles(mat, {s1->GetDateTime() + mat::kDateOffset}, anchor);
  anchor = AddDoubles(mat, mins, anchor);
  anchor = AddDoubles(mat, maxs, anchor);
  if (time) {
    anchor = AddDoubles(mat, {s1->GetSampleFrequency()}, anchor);
    anchor = mat.AddNewMatrix(0, mat::mxUINT32, {1, 1}, QByteArray(), anchor, true);
    const uint32_t pre = qToLittleEndian(uint32_t(uint64_t(s1->GetPreSamples())));
    mat.AddDataBlock(anchor, mat::miUINT32, 4, &pre, true);
  } else {
    anchor = AddDoubles(mat, {s1->GetBinsPerHz()}, anchor);
  }
  anchor = AddDoubles(mat, {s1->GetStartVal()}, anchor);
  anchor = AddTexts(mat, units, anchor);
  // Created with zero columns; WriteSamples adds the real number once the samples are written.
  e.pData =
      mat.AddNewMatrix(0, e.Resolution == mrDouble ? mat::mxDOUBLE : mat::mxSINGLE, {int32_t(k), 0}, "", anchor, true);
  // The data element: its tag first, counted in with the samples once they are all written.
  TStream& stream = file.Stream();
  e.nDataTag = stream.Size();
  stream.Seek(e.nDataTag);
  const uint32_t tag[2] = {qToLittleEndian(e.Resolution == mrDouble ? mat::miDOUBLE : mat::miSINGLE), 0};
  stream.WriteBuffer(tag, sizeof tag);
  // Accounts for the 8 bytes of the tag itself, since WriteSamples adds just the growth of the
  // samples.
  e.MAT->IncreaseSize(e.pData, 8);
  if (!WriteSamples(e, sources, count, 0)) return false;
  // The root starts as 1 by 1, so the first element needs no patch; with two elements present the
  // third writes 3.
  if (e.nBlockCount > 0) file.PatchWord(e.pDimensions->nPosition + 8, uint32_t(e.nBlockCount + 1));
  ++e.nBlockCount;
  return true;
}

bool TMATStreamFormat::StartChunk(int32_t AIndex) {
  const size_t slot = size_t(Slot(AIndex));
  TStreamFile* file = File(AIndex);
  if (!file || slot >= FMATs.size() || !FMATs[slot].MAT) return false;
  TInterfaceList sources;
  int64_t count = 0;
  if (!SourcesToWrite(AIndex, sources, count)) return false;
  count = std::min(count, kMaxColumns);
  TSrcMatrices& e = FMATs[slot];
  // The sources share one matrix, so a single source above 32 bits makes the whole chunk double
  // precision.
  e.Resolution = mrSingle;
  for (qsizetype i = 0; i < sources.size(); ++i)
    if (SourceOf(sources, i)->GetResolution() > 32) e.Resolution = mrDouble;
  if (count <= 0) return false;
  // WriteBlock restores the file but not these fields, so they are put back here when the block
  // fails.
  const int32_t blocks = e.nBlockCount;
  const PMATItem data = e.pData;
  const bool ok = file->WriteBlock([&] { return AddElement(e, sources, count); });
  if (!ok) {
    e.nBlockCount = blocks;
    e.pData = data;
    return false;
  }
  e.bChunkOpen = true;
  return true;
}

bool TMATStreamFormat::AppendData(int32_t AIndex) {
  const size_t slot = size_t(Slot(AIndex));
  TStreamFile* file = File(AIndex);
  if (!file || slot >= FMATs.size() || !FMATs[slot].pData) return false;
  TInterfaceList sources;
  int64_t count = 0;
  if (!SourcesToWrite(AIndex, sources, count)) return false;
  count = std::min(count, kMaxColumns);
  // Having no new samples is a success here, whereas StartChunk refuses to begin an element
  // without samples.
  if (count <= 0) return true;
  TSrcMatrices& e = FMATs[slot];
  const uint32_t before = e.nDataBytes;
  return file->WriteBlock([&] { return WriteSamples(e, sources, count, before); });
}
