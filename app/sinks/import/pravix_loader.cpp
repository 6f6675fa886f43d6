/*
 * Works out the layout of a legacy sample file, then leaves the reading to an interleaved binary
 * or text sub-loader and corrects the values it delivers. SetFileName has to run before Process:
 * it fills the output flags, ranges, gains and lengths and builds FSubWorker, all of which
 * DoProcess relies on. DoProcess bounds the rows by the file and the row limit, runs the
 * sub-loader on the wanted outputs, and then scales binary codes or takes the user gain out of
 * text values. SetUnGainChannels belongs before SetFileName, because the ranges and units are
 * computed there.
 */
#include "sinks/import/pravix_loader.h"

#include "arrays/data_exceptions.h"
#include "core/resources/mem_ini_file.h"
#include "core/routines/stream_types.h"
#include "data/data_join.h"
#include "data/data_queries.h"
#include "objectmodel/values/number_format.h"
#include "objectmodel/values/unit_constants.h"
#include "objectmodel/values/units.h"
#include "objectmodel/values/value_texts.h"
#include "sinks/import/interleaved_ascii_loader.h"
#include "sinks/import/interleaved_binary_loader.h"
#include "sinks/import/legacy_ini.h"
#include "sinks/import/text_lines.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Compared byte for byte with the start of the file; the samples follow directly, so a match also
// sets the start offset to 12. Text files carry the mark as a plain line instead.
constexpr char kVersion200Mark[12] = {'<', '\xAA', 'V', '\xAA', '2', '\xAA', '0', '\xAA', '0', '\xAA', '>', '\xAA'};
// Rows asked for in each round of LoadRest, 1048576.
constexpr int32_t kLoadAllBlock = 0x100000;
constexpr int32_t kMaxRowsPerCall = 100000000;

bool SameText(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

bool IsSectionMark(const QByteArray& line) {
  return line.contains("[SCOPE]") || line.contains("[TRANS]") || line.contains("[SPECTRUM]");
}

// Channels of a text file without header: the numeric value columns of its first data line
// after the two leading columns, at most two.
int32_t TextColumnCount(const QByteArray& line) {
  const QList<QByteArray> fields = line.split(',');
  // A line "0.1,7,1.5,2.5" has four fields and gives 2; two fields or fewer give 0, and five still
  // give 2.
  const int32_t c = std::clamp<int32_t>(int32_t(fields.size()) - 2, 0, 2);
  for (int32_t k = 2; k < c + 2; ++k) {
    double value = 0;
    // One value field that is no number makes the whole count 0, not just a smaller one.
    if (!TryVariantTextToDouble(QString::fromLatin1(fields[k]), value)) return 0;
  }
  return c;
}

int32_t ClampToInt32(int64_t n) { return int32_t(std::min<int64_t>(n, std::numeric_limits<int32_t>::max())); }

}  // namespace

EPravixShortFile::EPravixShortFile(const QString& AFileName, int64_t AHeldRows, int64_t AWantedRows)
    : EKXDInvalidData(QStringLiteral("The file \"%1\" holds %2 rows of samples, not the %3 its header gives.")
                          .arg(AFileName)
                          .arg(AHeldRows)
                          .arg(AWantedRows)) {}

QString PravixHeaderName(const QString& ADataFileName) {
  // Only the last suffix is replaced: "a.b.DAT" gives "a.b.GEG". That name is also the result when
  // no header exists, so callers test for the file themselves.
  const QFileInfo info(ADataFileName);
  const QString suffix = info.suffix();
  QString stem = ADataFileName;
  if (!suffix.isEmpty()) stem.chop(suffix.size() + 1);
  // The older program wrote ".GEG"; copies on a file system that keeps case may say ".geg", which
  // the file kinds accept as a header too.
  for (const QString& extension : {QStringLiteral(".geg"), QStringLiteral(".Geg")})
    if (!QFileInfo::exists(stem + QStringLiteral(".GEG")) && QFileInfo::exists(stem + extension))
      return stem + extension;
  return stem + QStringLiteral(".GEG");
}

TWorkerLoadPravix::~TWorkerLoadPravix() = default;

void TWorkerLoadPravix::SetDataCount(int32_t n) {
  TWorkerLoadInterleaved::SetDataCount(n);
  // The base call comes first because it sets FDataCount. New entries get gain 1 and offset 0,
  // which leave values unchanged.
  FGains.resize(size_t(FDataCount), 1);
  FOffsets.resize(size_t(FDataCount), 0);
}

std::vector<bool> TWorkerLoadPravix::DetermineEnabledOutputs(const QString& wsFileName, bool& AVersion200,
                                                             int32_t& nOffset, bool& ABinary) {
  const QString headerName = PravixHeaderName(wsFileName);
  const bool hasHeader = QFileInfo::exists(headerName);
  const TMemIniFile header(hasHeader ? headerName : QString());
  AVersion200 = false;
  nOffset = 0;
  ABinary = false;
  // s counts the channels the header describes, c the channels in each half of the outputs. A
  // header without "Ch3" beside a version-200 file gives s = 2 and c = 4: eight flags, with
  // channels at 0 and 1 and their references at 4 and 5.
  int32_t s = 0, c = 0;
  if (hasHeader) {
    s = c = header.SectionExists(QStringLiteral("Ch3")) ? 4 : 2;
    ABinary = SameText(
        header.ReadString(QStringLiteral("Common"), QStringLiteral("DataFileType"), QStringLiteral("ASCII")), "Binary");
  }

  // The bytes are examined only when the header says binary or there is no header; a header that
  // says text is taken at its word.
  if (!hasHeader || ABinary) {
    TFileStream file(wsFileName, TFileStream::Mode::Read);
    char head[12] = {};
    const int64_t got = file.Read(head, 12);
    if (got == 12 && std::equal(head, head + 12, kVersion200Mark)) {
      AVersion200 = true;
      nOffset = 12;
      c = 4;
      ABinary = true;
    } else if (!hasHeader && file.Size() % 8 == 0) {
      // Without header and mark, two channels and two references make rows of 8 bytes, hence the
      // size test. One byte above 0x7F among the first 128 then decides for binary; otherwise the
      // file is read as text.
      char first[128] = {};
      file.Seek(0);
      const int64_t n = file.Read(first, std::min<int64_t>(file.Size(), 128));
      if (std::any_of(first, first + std::max<int64_t>(n, 0), [](char b) { return uint8_t(b) > 0x7F; })) {
        ABinary = true;
        c = 2;
      }
    }
  }

  if (!ABinary) {
    TTextLines text(wsFileName);
    if (!text.Reopen()) throw EFOpenError(QStringLiteral("Cannot open file \"%1\".").arg(wsFileName));
    QByteArray line;
    bool more = text.ReadLine(line);
    // For text the offset counts lines up to and including the section mark: a ";" line followed
    // by "[SCOPE]" gives 2.
    ++nOffset;
    while (more && line.startsWith(';')) {
      more = text.ReadLine(line);
      ++nOffset;
    }
    if (line.contains("<V200>")) {
      AVersion200 = true;
      text.ReadLine(line);
      ++nOffset;
      c = 4;
    }
    if (!IsSectionMark(line)) throw EKXDInvalidData();
    if (!hasHeader && !AVersion200) {
      // This line is the first data row. It is read only to count its columns, so nOffset does not
      // move and the sub-loader still delivers it.
      text.ReadLine(line);
      c = TextColumnCount(line);
    }
  }

  // Without a header all c channels count as present and no references do.
  if (!hasHeader) s = c;
  std::vector<bool> present(size_t(2 * c), false);
  for (int32_t i = 0; i < std::min(s, c); ++i) present[size_t(i)] = true;
  if (!hasHeader) return present;

  // Both ends are inclusive, and a range whose end lies before its start clears nothing: with s =
  // 2, clear(2, s - 1) has no effect.
  auto clear = [&](int32_t from, int32_t to) {
    for (int32_t i = from; i <= to; ++i)
      if (i >= 0 && size_t(i) < present.size()) present[size_t(i)] = false;
  };
  const QString measureMode =
      header.ReadString(QStringLiteral("Mode"), QStringLiteral("MeasureMode"), QStringLiteral("None"));
  // Has to be tested before the "Ch" case: "Chop" contains "Ch" but no digit, so that branch would
  // clear every channel. Chop keeps the first two channels.
  if (SameText(measureMode, "Chop")) {
    clear(2, s - 1);
  } else if (measureMode.contains(QLatin1String("Ch"))) {
    // A channel stays when its number occurs anywhere in the mode text: "Ch2" with two channels
    // clears output 0 and keeps output 1.
    for (int32_t i = 0; i < s; ++i)
      if (!measureMode.contains(QString::number(i + 1))) clear(i, i);
  } else if (SameText(measureMode, "None")) {
    clear(0, s - 1);
  } else {
    clear(2, s - 1);
  }

  const QString device =
      header.ReadString(QStringLiteral("Common"), QStringLiteral("Active device"), QStringLiteral("None"));
  // References are never marked present for a spectrum analyzer, whatever the reference mode says.
  if (!SameText(device, "Spectrum analyzer")) {
    const QString referenceMode =
        header.ReadString(QStringLiteral("Mode"), QStringLiteral("ReferenceMode"), QStringLiteral("None"));
    if (!SameText(referenceMode, "None")) {
      // References start at index c, not s. All s are switched on first, then "Both" narrows them
      // to the first two and a "Ref" text to the numbers it names; other modes keep them all.
      for (int32_t i = c; i < c + s && size_t(i) < present.size(); ++i) present[size_t(i)] = true;
      if (SameText(referenceMode, "Both")) {
        clear(c + 2, c + s - 1);
      } else if (referenceMode.contains(QLatin1String("Ref"))) {
        for (int32_t i = 0; i < s; ++i)
          if (!referenceMode.contains(QString::number(i + 1))) clear(c + i, c + i);
      }
    }
  }
  return present;
}

void TWorkerLoadPravix::SetFileName(const QString& wsFileName, bool bCreateBase) {
  if (wsFileName == FFileName) return;
  FFileName = wsFileName;
  bool version200 = false, binary = false;
  int32_t offset = 0;
  FDataPresent = DetermineEnabledOutputs(wsFileName, version200, offset, binary);
  FBinary = binary;
  SetDataCount(int32_t(FDataPresent.size()));

  const TMemIniFile header(QFileInfo::exists(PravixHeaderName(wsFileName)) ? PravixHeaderName(wsFileName) : QString());
  const int64_t fileSize = QFileInfo(wsFileName).size();
  // A stored value takes two bytes per output and row.
  int64_t defaultLength = fileSize / 2;
  // Used when the header gives no record length. A version-200 file of 812 bytes with eight
  // outputs gives (812 - 12) / 16 = 50 rows.
  if (FBinary && FDataCount > 0)
    defaultLength = (version200 ? std::max<int64_t>(fileSize - 12, 0) : fileSize) / (2 * int64_t(FDataCount));
  // A text row takes at least its line end.
  FHeldRows =
      FBinary ? (FDataCount > 0 ? std::max<int64_t>(fileSize - offset, 0) / (2 * int64_t(FDataCount)) : 0) : fileSize;

  FResolution = header.ReadInteger(QStringLiteral("Common"), QStringLiteral("HardwareResolution"), 0);
  const QString horizontal = QStringLiteral("Horizontal");
  FTotalDataLength = header.ReadInteger(horizontal, QStringLiteral("RecordLength"), ClampToInt32(defaultLength));
  // Without a stored length the text reader goes on to the end of the file through LoadRest; for
  // binary files the flag has no effect.
  FLoadAll = !header.ValueExists(horizontal, QStringLiteral("RecordLength"));
  FDataLength = FTotalDataLength > kMaxRowsPerCall - 1 ? kMaxRowsPerCall : FTotalDataLength;
  // Rows before the trigger get negative indices: a length of 1000 with 900 post samples starts at
  // -100. A missing key gives 0. The subtraction is done in 64 bits so that extreme header values
  // cannot overflow.
  FLowIndex =
      int64_t(header.ReadInteger(horizontal, QStringLiteral("PostSamples"), FTotalDataLength)) - FTotalDataLength;

  for (int32_t i = 0; i < FDataCount; ++i) {
    // A channel and its reference share one section: with four outputs, 0 and 2 read "Ch1", 1 and
    // 3 read "Ch2".
    const QString section = QStringLiteral("Ch%1").arg(i % (FDataCount / 2) + 1);
    double mx = ReadLegacyFloat(header, section, QStringLiteral("Sensitivity"), 0.2);
    if (header.ReadBool(section, QStringLiteral("Probe x10"), false)) mx *= 10;
    const double mn = -mx;
    const size_t k = size_t(i);
    FGains[k] = ReadLegacyFloat(header, section, QStringLiteral("UnitsGain"), 1);
    FOffsets[k] = ReadLegacyFloat(header, section, QStringLiteral("UnitsOffset"), 0);
    // Only the first half goes back to volts; references keep the user's gain, offset and unit.
    // Sensitivity 0.2 with gain 10 and offset 1 gives the range -1 to 3 when scaled, -0.2 to 0.2
    // when not.
    if (FUnGainChannels && i < FDataCount / 2) {
      FMins[k] = mn;
      FMaxs[k] = mx;
      FUnits[k] = UnitVolt;
    } else {
      FMins[k] = FGains[k] * mn + FOffsets[k];
      FMaxs[k] = FGains[k] * mx + FOffsets[k];
      FUnits[k] = CheckedUnitDef(header.ReadString(section, QStringLiteral("Units"), QStringLiteral("V")), UnitVolt);
    }
  }

  // Dropped before the new one is built, so a text file that fails in the branch below leaves no
  // sub-loader and DoProcess returns without reading.
  FSubWorker.reset();
  if (FBinary) {
    auto sub = NewData<TWorkerLoadInterleavedBinary>();
    sub->SetStream(new TFileStream(wsFileName, TFileStream::Mode::Read));
    sub->SetOwnsStream(true);
    sub->SetStartOffset(offset);
    sub->SetDataCount(FDataCount);
    // Two bytes per value, as the row counts above assume; DoProcess turns the codes into units.
    for (TKXVarType& t : sub->Types()) t = vtUInt16;
    FSubWorker = sub;
  } else {
    if (!SameText(header.ReadString(QStringLiteral("Common"), QStringLiteral("DataFileType"), QStringLiteral("ASCII")),
                  "ASCII"))
      throw EKXDUnsupportedData();
    auto sub = NewData<TWorkerLoadInterleavedASCII>();
    auto* file = new TTextLines(wsFileName);
    sub->SetSourceFile(file);
    // Ownership is handed over before Reopen can fail, so the exception does not leave the file
    // object behind.
    sub->SetOwnsFile(true);
    if (!file->Reopen()) throw EFOpenError(QStringLiteral("Cannot open file \"%1\".").arg(wsFileName));
    sub->SetStartOffset(offset);
    // Passes over the two leading columns, which TextColumnCount leaves out of its count as well.
    sub->AddSkipGap(0);
    sub->AddSkipGap(1);
    sub->SetDataCount(FDataCount);
    // UnGainTextChannels casts the arrays to float and depends on this type.
    for (TKXVarType& t : sub->Types()) t = vtFloat32;
    sub->Units() = FUnits;
    FSubWorker = sub;
  }
  FSubWorker->Reset();
  FSubWorker->SetTotalDataLength(FTotalDataLength);
  FSubWorker->SetLowIndex(FLowIndex);

  if (bCreateBase) {
    const double frequency = ReadLegacyFloat(header, horizontal, QStringLiteral("SampleFrequency"), 2.5e7);
    // Written as a negated comparison so that NaN is refused too; zero would make the step 1 /
    // frequency infinite.
    if (!(frequency > 0) || !std::isfinite(frequency)) throw EKXDInvalidData();
    FBase.reset();
    // A failure while building the time axis does not stop the load: the base stays empty and the
    // samples are still read. An invalid frequency is checked outside the try and does raise.
    try {
      const auto base = NewData<TKXDataLinear>(true);
      base->SetDelta(1 / frequency);
      base->SetUnit(UnitSecond);
      double moment = 0;
      if (TryLegacyDateTime(header.ReadString(QStringLiteral("Common"), QStringLiteral("MeasureMoment"), QString()),
                            moment))
        base->SetTimeStamp(DateTimeToUnixNanoseconds(moment));
      FBase = base;
    } catch (const std::exception&) {
      FBase.reset();
    }
  }
}

void TWorkerLoadPravix::DoProcess() {
  const int32_t n = std::min<int32_t>(int32_t(FDataPresent.size()), OutputCount());
  if (n == 0 || !FSubWorker) return;
  std::vector<TKXDataPtr*> wanted(size_t(n), nullptr);
  // A null slot stands for an output that the file does not offer or the caller did not connect.
  for (int32_t i = 0; i < n; ++i)
    if (FDataPresent[size_t(i)] && FOutput[i]) wanted[size_t(i)] = FOutput[i];

  FSubWorker->SetBase(FBase);
  FSubWorker->SetDataLength(FDataLength);
  // The rows to read are checked against the file before the sub-loader sizes its columns.
  const int64_t rows = std::min<int64_t>(FDataLength, int64_t(FSubWorker->TotalDataLength()) - FSubWorker->ReadCount());
  // Process may be called again for the next block, so rows already read are taken off both sides
  // of the comparison.
  const int64_t held = std::max<int64_t>(FHeldRows - FSubWorker->ReadCount(), 0);
  if (rows > held) {
    // A binary row count is exact, so a shortage is an error. For text FHeldRows is the file size
    // in bytes, only an upper bound, and merely shrinks the block.
    if (FBinary) throw EPravixShortFile(FFileName, FHeldRows, FSubWorker->TotalDataLength());
    FSubWorker->SetDataLength(int32_t(held));
  }
  // The cast cannot overflow: here the limit is below a 32-bit length.
  if (FSubWorker->DataLength() > FRowLimit) FSubWorker->SetDataLength(int32_t(FRowLimit));
  // Text values are already in units and take their ranges up front; binary codes get theirs from
  // the scaling below.
  if (!FBinary) {
    FSubWorker->Mins() = FMins;
    FSubWorker->Maxs() = FMaxs;
  }
  static_cast<TKXDataWorkerMO&>(*FSubWorker).Process(wanted);
  if (!FBinary && FLoadAll) LoadRest(wanted);

  if (FBinary) {
    // Maps the 65536 codes onto the range: for -0.2 to 0.2, code 0 gives -0.2 and code 32768 gives
    // 0. Volts or user units were already chosen in SetFileName through FMins and FMaxs.
    for (int32_t i = 0; i < n; ++i)
      if (TKXDataPtr* slot = wanted[size_t(i)]; slot && *slot) {
        const size_t k = size_t(i);
        *slot = ScaleData(*slot, (FMaxs[k] - FMins[k]) / 65536, FMins[k], FUnits[k]);
      }
  } else if (FUnGainChannels) {
    UnGainTextChannels(n);
  }
}

void TWorkerLoadPravix::LoadRest(const std::vector<TKXDataPtr*>& ASlots) {
  // Valid because DoProcess calls this for text files only, where SetFileName built an ASCII
  // loader.
  auto& text = static_cast<TWorkerLoadInterleavedASCII&>(*FSubWorker);
  std::vector<TKXDataPtr> blocks(ASlots.size());
  // Kept across the rounds, one per output, so that CatDataEx can go on using the space reserved
  // earlier.
  std::vector<TKXDataPtr> buffers(ASlots.size());
  TKXDataOutputList targets(ASlots.size(), nullptr);
  for (size_t i = 0; i < ASlots.size(); ++i)
    if (ASlots[i]) targets[i] = &blocks[i];
  // Every round takes at least one line (an empty line ends a block without a row) or ends.
  while (text.ReadCount() < FRowLimit && !text.IsEndOfFile()) {
    text.SetDataLength(int32_t(std::min<int64_t>(kLoadAllBlock, FRowLimit - text.ReadCount())));
    // The length was only an estimate, so the total is raised by one block each round to let the
    // sub-loader read on.
    text.SetTotalDataLength(ClampToInt32(int64_t(text.TotalDataLength()) + kLoadAllBlock));
    if (text.TotalDataLength() <= text.ReadCount()) break;  // no room left in 32-bit row counts
    const int64_t linesBefore = text.LinesRead();
    text.Process(targets);
    if (text.LinesRead() == linesBefore) break;  // no output wanted: nothing is read
    for (size_t i = 0; i < ASlots.size(); ++i) {
      if (!ASlots[i] || !blocks[i]) continue;
      // Joined into a buffer that doubles when full, so reading a long file stays linear.
      const ComPtr<IArrayNew> head = *ASlots[i] ? (*ASlots[i])->GetArray() : nullptr;
      // Summed in 64 bits before clamping. A head of 1000000 rows and a block of 1048576 ask for a
      // buffer of 4097152.
      const int64_t wanted = (head ? head->GetLength() : 0) + blocks[i]->GetArray()->GetLength();
      const TKXDataPtr joined =
          CatDataEx(*ASlots[i], blocks[i], buffers[i], kCatReplaceBuffer, ClampToInt32(2 * wanted));
      if (!joined) throw EKXDInvalidData();
      *ASlots[i] = joined;
    }
  }
}

void TWorkerLoadPravix::UnGainTextChannels(int32_t nSlots) {
  for (int32_t i = 0; i < std::min(FDataCount / 2, nSlots); ++i) {
    const size_t k = size_t(i);
    if (!FDataPresent[k] || !FOutput[i] || !*FOutput[i]) continue;
    const double gain = FGains[k];
    // Gain 1 with offset 0 changes nothing, and gain 0 cannot be inverted, so those values stay as
    // read.
    if ((gain == 1 && FOffsets[k] == 0) || gain == 0) continue;
    const ComPtr<IArrayNew> array = (*FOutput[i])->GetArray();
    auto* values = static_cast<float*>(array->GetDataPointer());
    // Inverts value = volts * gain + offset: with gain 10 and offset 1, a stored 3 becomes 3 * 0.1
    // - 0.1 = 0.2.
    const double scale = 1 / gain, shift = -FOffsets[k] / gain;
    for (int32_t j = 0; j < array->GetLength(); ++j) values[j] = float(values[j] * scale + shift);
    array->ReleaseDataPointer();
  }
}
