/*
 * Turns the lines of a text source into 32-bit float columns, one block per DoProcess call.
 * DoProcess gets the row count from StartBlock, maps file columns to destination pointers, and has
 * ReadRow fill one row per line through that map. FReadCount counts rows delivered and FLinesRead
 * lines consumed; they drift apart once an empty line ends a block. The data count and skipped
 * columns must be set before the first block.
 */
#include "sinks/import/interleaved_ascii_loader.h"

#include "arrays/data_exceptions.h"
#include "core/objects/exception.h"
#include "data/data_crop.h"
#include "data/data_flags.h"
#include "objectmodel/values/number_format.h"
#include "sinks/import/text_lines.h"

float InterleavedFieldValue(const QByteArray& AField) {
  if (AField.isEmpty()) return 0;
  const QString text = QString::fromLatin1(AField);
  double value = 0;
  if (!TryVariantTextToDouble(text, value))
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
  return float(value);
}

TCustomWorkerLoadInterleavedASCII::~TCustomWorkerLoadInterleavedASCII() {
  if (FOwnsFile) delete FSourceFile;
}

void TCustomWorkerLoadInterleavedASCII::SetDataCount(int32_t n) {
  TWorkerLoadInterleaved::SetDataCount(n);
  FTypes.resize(size_t(FDataCount), vtFloat32);
}

void TCustomWorkerLoadInterleavedASCII::Reset() {
  TWorkerLoadInterleaved::Reset();
  FLinesRead = 0;
  if (!FSourceFile || !FSourceFile->Reopen()) return;
  QByteArray line;
  for (int64_t i = 0; i < FStartOffset; ++i) FSourceFile->ReadLine(line);
}

bool TWorkerLoadInterleavedASCII::IsEndOfFile() const {
  if (!FSourceFile) throw EInOutError(QString());
  return FSourceFile->AtEnd();
}

void TCustomWorkerLoadInterleavedASCII::ReadRow(const QByteArray& ALine, const std::vector<float*>& AColumns,
                                                int32_t ARow) const {
  const size_t m = AColumns.size();
  if (m == 1) {
    AColumns[0][ARow] = InterleavedFieldValue(ALine);
    return;
  }
  size_t column = 0;
  qsizetype fieldStart = 0;
  const qsizetype length = ALine.size();
  // Running to i == length lets the end of the line close the last field. With ',' and three
  // columns, "1,,3" closes fields at 1, 2 and 4 and stores 1, 0 and 3. Fields past the last column
  // are not looked at.
  for (qsizetype i = 0; i <= length && column < m; ++i) {
    if (i < length && ALine[i] != FColumnSeparator) continue;
    if (float* target = AColumns[column]) target[ARow] = InterleavedFieldValue(ALine.mid(fieldStart, i - fieldStart));
    ++column;
    fieldStart = i + 1;
  }
  for (; column < m; ++column)
    if (float* target = AColumns[column]) target[ARow] = 0;
}

void TCustomWorkerLoadInterleavedASCII::DoProcess() {
  const int32_t n = StartBlock();
  if (n == 0) return;
  int32_t rowsRead = 0;
  {
    TBlockScope scope{*this};
    // Destination of every file column up to the last one needed.
    std::vector<float*> columns;
    size_t skip = 0;
    const int32_t wanted = OutputCount();
    // c counts file columns, s the skipped ones passed so far, so c - s is the data column. With
    // skip index 1 and two outputs wanted, file columns 0, 1, 2 become data 0, null, data 1. Only
    // the next skip index is compared, hence the ascending order.
    for (int32_t c = 0, s = 0; c - s < wanted && c - s < FDataCount; ++c) {
      if (skip < FSkipIndices.size() && FSkipIndices[skip] == c) {
        ++skip;
        ++s;
        columns.push_back(nullptr);
        continue;
      }
      const int32_t k = c - s;
      if (!FOutput[k]) {
        columns.push_back(nullptr);
        continue;
      }
      if (FTypes[size_t(k)] != vtFloat32) throw EKXDUnsupportedData();
      columns.push_back(static_cast<float*>(NewColumn(k, vtFloat32, n)));
    }
    while (!columns.empty() && !columns.back()) columns.pop_back();
    // Trailing nulls are gone, so text behind the last needed column is never converted and cannot
    // raise.
    const size_t m = columns.size();
    if (m == 0) return;

    // Only a file still where the last reset left it starts again: an empty line that ended a
    // block delivers no row, yet the next block begins after it.
    if (FLinesRead == 0) Reset();
    if (!FSourceFile) throw EInOutError(QString());
    QByteArray line;
    for (; rowsRead < n; ++rowsRead) {
      if (!FSourceFile->ReadLine(line)) break;
      ++FLinesRead;
      if (line.isEmpty()) break;
      try {
        ReadRow(line, columns, rowsRead);
      } catch (const EConvertError& e) {
        // A long file is unreadable without the place of the bad value.
        const int64_t lineNumber = FStartOffset + FLinesRead;
        throw EConvertError(
            QStringLiteral("\"%1\", line %2: %3").arg(FSourceFile->FileName()).arg(lineNumber).arg(e.Message()));
      }
    }
  }
  // A short block is cut to the rows found. This stays outside the scope above, so the data
  // pointers are released before the arrays are sliced; Column still finds the sets, because
  // releasing keeps their entries.
  if (rowsRead < n) {
    for (int32_t k = 0; k < FDataCount; ++k) {
      TKXCustomData* data = Column(k);
      if (!data) continue;
      const ComPtr<IArrayNew> array = data->GetArray();
      data->SetArray(array->Slice(array->GetLow(), rowsRead));
      if (const TKXDataPtr base = data->GetBase()) {
        const TKXDataPtr cut = CropData(base, base->GetArray()->GetLow(), rowsRead, 1, 0, 0);
        data->SetBase(SetDataFlags(cut, kDataFinal));
      }
    }
  }
  FReadCount += rowsRead;
}
