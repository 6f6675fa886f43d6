/*
 * Writes data sets as CSV text and keeps, for each file, the values that let sample numbers and
 * the base column run on from one set to the next. OpenFile takes these values from the first
 * source and writes the header; WriteDataSet then appends rows and moves the sample offset on.
 * Column and number settings are shared by all files, so a change to either closes them. Stored
 * options and the option frame both end in SetColumns and SetNumbers.
 */
#include "sinks/diskwriter/csv_stream_format.h"

#include "core/iff/iff_helper.h"
#include "core/routines/stream_types.h"
#include "coregui/resources/small_controls.h"
#include "sinks/datafiles/csv_save_options_frame.h"
#include "signals/source_sink.h"
#include "sinks/diskwriter/disk_writer_sink.h"
#include "sinks/diskwriter/stream_file.h"

#include <QCheckBox>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Bytes a cell may take, and the header, in the free-space estimates.
constexpr int64_t kCellBytes = 30;
constexpr int64_t kHeaderBytes = 300;

#pragma pack(push, 1)
// The stored form of the options, 16 bytes with little-endian words. It is packed and its size
// asserted because it is copied byte for byte, so moving or resizing a field would misread options
// saved before.
struct TOptionsRecord {
  uint16_t columnSeparator;
  uint16_t decimalSeparator;
  int32_t storeSampleNumber;
  int32_t storeBase;
  uint16_t floatFormat;
  uint8_t precision;
  uint8_t digits;
};
#pragma pack(pop)
static_assert(sizeof(TOptionsRecord) == 16);
}  // namespace

TCSVStreamFormat::TCSVStreamFormat(TSinkDiskWriter* ADiskWriter) : TCustomStreamFormat(ADiskWriter) {
  FMaxChunksPerFile = 1;
  FExtension = QStringLiteral("csv");
  FMaxSourcesPerFile = 0;
}

QString TCSVStreamFormat::Format() { return QStringLiteral("CSV"); }

void TCSVStreamFormat::SetColumns(const TCSVColumns& value) {
  // Equal settings return early, so applying the same options again does not end the current
  // files. A field added to TCSVColumns must be compared here too, or a change to it alone would
  // be dropped.
  if (value.StoreSampleNumber == FColumns.StoreSampleNumber && value.StoreBase == FColumns.StoreBase &&
      value.ColumnSeparator == FColumns.ColumnSeparator)
    return;
  FColumns = value;
  CloseAll();
}

void TCSVStreamFormat::SetNumbers(const TCSVNumbers& value) {
  // The same rule as in SetColumns: each field must take part in the comparison.
  if (value.DecimalSeparator == FNumbers.DecimalSeparator && value.Format == FNumbers.Format &&
      value.Precision == FNumbers.Precision && value.Digits == FNumbers.Digits)
    return;
  FNumbers = value;
  CloseAll();
}

void TCSVStreamFormat::SourceAdded(int32_t AIndex) {
  TCustomStreamFormat::SourceAdded(AIndex);
  // Inserts at the index of the new source, so later sources keep their own counters: a source
  // added at 1 moves the entries from 1 on up by one. An index out of range is clamped here but
  // ignored on removal.
  FAsciis.insert(FAsciis.begin() + std::clamp<int32_t>(AIndex, 0, int32_t(FAsciis.size())), TSrcAscii{});
}

void TCSVStreamFormat::SourceRemoving(int32_t AIndex) {
  TCustomStreamFormat::SourceRemoving(AIndex);
  if (AIndex >= 0 && AIndex < int32_t(FAsciis.size())) FAsciis.erase(FAsciis.begin() + AIndex);
}

// A negative index means the file of all sources. Two sources with both extra columns give 2 + 1 +
// 1 = 4.
int64_t TCSVStreamFormat::ColumnCount(int32_t AIndex) const {
  return (AIndex < 0 ? FDiskWriter->GetSourceCount() : 1) + (FColumns.StoreBase ? 1 : 0) +
         (FColumns.StoreSampleNumber ? 1 : 0);
}

bool TCSVStreamFormat::HasDiskSpace(int32_t AIndex) {
  // For the file of all sources, source 0 stands in for the length of the others.
  const ComPtr<ISource> source = FDiskWriter->GetSource(std::max(AIndex, 0));
  if (!source) return false;
  // A rough estimate in bytes: 1000 samples in 3 columns need 1000 * 3 * 30 + 300 = 90300. A
  // negative data size counts as 0.
  const int64_t need = std::max<int64_t>(source->GetDataSize(), 0) * ColumnCount(AIndex) * kCellBytes + kHeaderBytes;
  return FDiskWriter->GetFreeDiskSpace() >= need;
}

bool TCSVStreamFormat::FitsInFile(int32_t AIndex) {
  const ComPtr<ISource> source = FDiskWriter->GetSource(std::max(AIndex, 0));
  if (!source) return false;
  return Fits(AIndex, std::max<int64_t>(source->GetDataSize(), 0) * ColumnCount(AIndex) * kCellBytes);
}

bool TCSVStreamFormat::OpenFile(int32_t AIndex, const QString& wsFileName) {
  const TInterfaceList sources = FileSources(AIndex);
  // The empty list is ruled out first, so no file is created for it and sources.first() is valid
  // below.
  if (sources.isEmpty() || !CreateFile(AIndex, wsFileName)) return false;
  TSrcAscii& slot = FAsciis[size_t(Slot(AIndex))];
  const ComPtr<ISource> first = QueryAs<ISource>(sources.first().get());
  const bool time = first->GetDomain() == dmTime;
  const double step = time ? first->GetSampleFrequency() : first->GetBinsPerHz();
  // The distance between rows in the base column, in seconds or, outside the time domain, in
  // hertz: 1 MHz gives 0.000001. A step of 0 or NaN gives 1, which keeps infinity and NaN out of
  // the column.
  slot.rBaseGain = step != 0 && std::isfinite(1 / step) ? 1 / step : 1;
  // With 100 pre-samples the numbering starts at -100, so number 0 falls on the first sample after
  // them.
  slot.nSampleNumOffset = time ? -first->GetPreSamples() : 0;
  slot.rStartValue = first->GetStartVal();
  TStreamFile* file = File(AIndex);
  if (file->WriteBlock([&] { return WriteASCIIHeader(file->Stream(), sources, FColumns); })) return true;
  // A file without its header holds nothing the writer reported; it goes.
  DiscardFile(AIndex);
  return false;
}

bool TCSVStreamFormat::WriteDataSet(int32_t AIndex) {
  TStreamFile* file = File(AIndex);
  TInterfaceList sources;
  int64_t count = 0;
  if (!file || !SourcesToWrite(AIndex, sources, count)) return false;
  TSrcAscii& slot = FAsciis[size_t(Slot(AIndex))];
  const bool ok = file->WriteBlock([&] {
    // Rows go behind the header and the sets written before.
    file->Stream().Seek(file->Stream().Size());
    return WriteASCIIData(file->Stream(), sources, 0, count, slot.nSampleNumOffset, slot.rStartValue, slot.rBaseGain,
                          FColumns, FNumbers);
  });
  // Moves on only after a successful write, so the next set continues the count: from -100, a set
  // of 1000 rows leaves 900. After a failure the offset stays where it was.
  if (ok) slot.nSampleNumOffset += count;
  return ok;
}

bool TCSVStreamFormat::LoadOptions(TIFFStream* AStream, PChunkItem AChunk) {
  TIFFHelper helper(AStream, AChunk);
  TOptionsRecord r{';', '.', 0, -1, 0, 8, 0};
  char bytes[sizeof r];
  // The buffer starts out with the defaults, so bytes that ReadN leaves untouched keep them: ";"
  // and "." as separators, the base column on, precision 8.
  std::memcpy(bytes, &r, sizeof r);
  helper.ReadN("WRCS", bytes, sizeof bytes);
  std::memcpy(&r, bytes, sizeof r);
  TCSVColumns columns;
  columns.ColumnSeparator = QChar(qFromLittleEndian(r.columnSeparator));
  // Any value other than 0 counts as true; SaveOptions writes -1.
  columns.StoreSampleNumber = qFromLittleEndian(r.storeSampleNumber) != 0;
  columns.StoreBase = qFromLittleEndian(r.storeBase) != 0;
  TCSVNumbers numbers;
  numbers.DecimalSeparator = QChar(qFromLittleEndian(r.decimalSeparator));
  const uint16_t format = qFromLittleEndian(r.floatFormat);
  // A number beyond the known formats falls back to the general one.
  numbers.Format = format <= ffmtExponent ? TCSVFloatFormat(format) : ffmtGeneral;
  // A precision of 0 counts as not set: it gives 8, and the stored digits are ignored. Other
  // values are brought into range, so 20 becomes 15.
  if (r.precision == 0) {
    numbers.Precision = 8;
    numbers.Digits = 0;
  } else {
    numbers.Precision = std::clamp<int32_t>(r.precision, 1, 15);
    numbers.Digits = std::clamp<int32_t>(r.digits, 0, 15);
  }
  SetColumns(columns);
  SetNumbers(numbers);
  return true;
}

bool TCSVStreamFormat::SaveOptions(TIFFStream* AStream, PChunkItem AChunk) {
  // The words are turned to little-endian one by one, so the stored bytes do not depend on the
  // machine. The fields must stay in the order of the record.
  TOptionsRecord r{qToLittleEndian(FColumns.ColumnSeparator.unicode()),
                   qToLittleEndian(FNumbers.DecimalSeparator.unicode()),
                   qToLittleEndian<int32_t>(FColumns.StoreSampleNumber ? -1 : 0),
                   qToLittleEndian<int32_t>(FColumns.StoreBase ? -1 : 0),
                   qToLittleEndian<uint16_t>(FNumbers.Format),
                   uint8_t(FNumbers.Precision),
                   uint8_t(FNumbers.Digits)};
  TIFFHelper(AStream, AChunk).Write("WRCS", &r, sizeof r);
  return true;
}

namespace {
// The frame's lists: column separators ";", ",", TAB, space; decimal separators ".", ",".
const QString kColumnSeparatorList = QStringLiteral(";,\t ");
const QString kDecimalSeparatorList = QStringLiteral(".,");
}  // namespace

QWidget* TCSVStreamFormat::GetOptionFrame() {
  // The frame is built once; later calls, also those from FillOptionsFrame and ApplyOptionsFrame,
  // get the kept one.
  if (QWidget* frame = KeptOptionFrame()) return frame;
  auto* frame = new TASCIISaveOptionsFrame;
  const auto changed = [this] { OptionsFrameChanged(); };
  // These signals and the clicks below come from the user, so filling the frame from the settings
  // is not reported back as a change.
  for (QComboBox* combo : {frame->ColumnSeparatorCombo(), frame->DecimalSeparatorCombo(), frame->FloatFormatCombo(),
                           frame->FloatPrecisionCombo(), frame->FloatDigitsCombo()})
    QObject::connect(combo, &QComboBox::activated, frame, changed);
  for (QCheckBox* check : {frame->SampleNumberCheck(), frame->RelativeTimeCheck()})
    QObject::connect(check, &QCheckBox::clicked, frame, changed);
  return KeepOptionFrame(frame);
}

void TCSVStreamFormat::FillOptionsFrame() {
  auto* frame = static_cast<TASCIISaveOptionsFrame*>(GetOptionFrame());
  // A separator that is not in the list gives -1 from indexOf and shows as the first item.
  frame->ColumnSeparatorCombo()->SetItemIndex(
      std::max<int>(int(kColumnSeparatorList.indexOf(FColumns.ColumnSeparator)), 0));
  frame->SampleNumberCheck()->setChecked(FColumns.StoreSampleNumber);
  frame->RelativeTimeCheck()->setChecked(FColumns.StoreBase);
  frame->DecimalSeparatorCombo()->SetItemIndex(
      std::max<int>(int(kDecimalSeparatorList.indexOf(FNumbers.DecimalSeparator)), 0));
  frame->FloatFormatCombo()->SetItemIndex(int(FNumbers.Format));
  // The list starts at precision 1, so precision 8 is item 7; the digits start at 0 and need no
  // shift.
  frame->FloatPrecisionCombo()->SetItemIndex(FNumbers.Precision - 1);
  frame->FloatDigitsCombo()->SetItemIndex(FNumbers.Digits);
}

void TCSVStreamFormat::ApplyOptionsFrame() {
  auto* frame = static_cast<TASCIISaveOptionsFrame*>(GetOptionFrame());
  // The clamp keeps the position inside the string; without a selection, -1, the first separator
  // is taken.
  const auto at = [](const QString& list, int index) { return list[std::clamp<int>(index, 0, int(list.size()) - 1)]; };
  TCSVColumns columns = FColumns;
  columns.ColumnSeparator = at(kColumnSeparatorList, frame->ColumnSeparatorCombo()->ItemIndex());
  columns.StoreSampleNumber = frame->SampleNumberCheck()->isChecked();
  columns.StoreBase = frame->RelativeTimeCheck()->isChecked();
  SetColumns(columns);
  TCSVNumbers numbers = FNumbers;
  numbers.DecimalSeparator = at(kDecimalSeparatorList, frame->DecimalSeparatorCombo()->ItemIndex());
  // The cast relies on the frame listing the formats in the order of the enum.
  numbers.Format = TCSVFloatFormat(std::clamp(frame->FloatFormatCombo()->ItemIndex(), 0, int(ffmtExponent)));
  // Without a selection the present precision stays, and likewise the digits below.
  if (frame->FloatPrecisionCombo()->ItemIndex() >= 0) numbers.Precision = frame->FloatPrecisionCombo()->ItemIndex() + 1;
  if (frame->FloatDigitsCombo()->ItemIndex() >= 0) numbers.Digits = frame->FloatDigitsCombo()->ItemIndex();
  SetNumbers(numbers);
}
