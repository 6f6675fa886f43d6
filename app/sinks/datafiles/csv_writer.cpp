#include "sinks/datafiles/csv_writer.h"

#include "core/objects/kx_object.h"
#include "core/routines/raw_data_types.h"
#include "core/routines/stream_types.h"
#include "core/routines/string_routines.h"
#include "signals/source_samples.h"
#include "sinks/datafiles/csv_row_blocks.h"
#include "sinks/datafiles/date_values.h"
#include "sinks/datafiles/maker_texts.h"
#include "sinks/datafiles/source_lists.h"

#include <memory>
#include <vector>

namespace {

constexpr qsizetype kFlushBytes = 65536;

// Lines collected as UTF-8 and handed to the stream in large pieces.
class TLineWriter {
 public:
  explicit TLineWriter(TStream& stream) : FStream(stream) {
    if (stream.Position() == 0) FBuffer.append("\xEF\xBB\xBF");
  }
  void Line(const QString& text) {
    FBuffer.append(text.toUtf8()).append("\r\n");
    if (FBuffer.size() >= kFlushBytes) Flush();
  }
  // A block of lines, written as it is.
  void Block(const char* lines, int64_t size) {
    Flush();
    FStream.WriteBuffer(lines, size);
  }
  void Flush() {
    FStream.WriteBuffer(FBuffer.constData(), FBuffer.size());
    // Emptied without giving its memory back, as clear() would.
    FBuffer.truncate(0);
  }

 private:
  TStream& FStream;
  QByteArray FBuffer;
};

QString DisplayName(ISource* source) {
  const ComPtr<IKXObject> named = QueryAs<IKXObject>(source);
  return named ? named->GetName(0, nfAliasIfAvailable | nfShort) : QString();
}

// The one date of all sources that have one; 0 when there is none or they differ.
double CommonDateTime(const TInterfaceList& sources) {
  double common = 0;
  for (qsizetype i = 0; i < sources.size(); ++i) {
    const ComPtr<ISource> s = SourceAt(sources, i);
    const double t = s ? s->GetDateTime() : 0;
    if (t == 0) continue;
    if (common != 0 && t != common) return 0;
    common = t;
  }
  return common;
}

// The samples of a source as a column reads them: in memory and numbers; null otherwise.
std::unique_ptr<TSourceSamples> NumericSamples(ISource* s) {
  const uint32_t type = s ? s->GetDataTypeSI() : 0;
  if (DataTypeSize(type) == 0 || !(type >= dtInt8 && type <= dtFloat64)) return nullptr;
  auto samples = std::make_unique<TSourceSamples>(s);
  return samples->Valid() ? std::move(samples) : nullptr;
}

}  // namespace

QString WhyNotWritableAsText(const TInterfaceList& sources) {
  for (qsizetype i = 0; i < sources.size(); ++i) {
    const ComPtr<ISource> s = SourceAt(sources, i);
    if (!NumericSamples(s.get()))
      return QStringLiteral("its signal \"%1\" holds no numbers")
          .arg(s ? s->GetName(0, TNameFlags(nfAliasIfAvailable | nfShort)) : QString::number(i + 1));
  }
  return {};
}

bool WriteASCIIHeader(TStream& stream, const TInterfaceList& sources, const TCSVColumns& columns) {
  try {
    const ComPtr<ISource> first = SourceAt(sources, 0);
    const bool time = !first || first->GetDomain() == dmTime;
    TLineWriter out(stream);
    out.Line(QStringLiteral("ASCII data file created with Korvex Lumetra software. %1.")
                 .arg(QLatin1String(kMakerWebAddress)));
    // The time of day with its milliseconds as a time ("14:07:09.042"), which readers of CSV
    // files take as one.
    const double stamp = CommonDateTime(sources);
    out.Line(stamp > 0 ? DateValueToDateTime(stamp).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) : QString());
    for (int line = 3; line <= 7; ++line) out.Line(QString());
    const QChar sep = columns.ColumnSeparator;
    QStringList names, units;
    if (columns.StoreSampleNumber) {
      names << QStringLiteral("Sample number");
      units << QStringLiteral(" ");
    }
    if (columns.StoreBase) {
      names << (time ? QStringLiteral("Relative time") : QStringLiteral("Frequency"));
      units << (time ? QStringLiteral("s") : QStringLiteral("Hz"));
    }
    for (qsizetype i = 0; i < sources.size(); ++i) {
      const ComPtr<ISource> s = SourceAt(sources, i);
      names << DisplayName(s.get());
      units << (s ? s->GetUnit() : QString());
    }
    // The fixed labels too: with a space as separator "Sample number" would be two cells.
    for (QStringList* cells : {&names, &units})
      for (QString& cell : *cells) cell = QuoteIfContains(cell, sep);
    out.Line(names.join(sep));
    out.Line(units.join(sep));
    out.Flush();
    return true;
  } catch (...) {
    return false;
  }
}

// The blocks of rows are formatted by several threads side by side and written in their order as
// they are ready: formatting numbers takes many times as long as writing their text.
bool WriteASCIIData(TStream& stream, const TInterfaceList& sources, int64_t FirstSample, int64_t Count,
                    int64_t FirstSampleNumber, double BaseStart, double BaseDelta, const TCSVColumns& columns,
                    const TCSVNumbers& numbers) {
  if (sources.isEmpty() || FirstSample < 0 || Count < 0) return false;
  std::vector<std::unique_ptr<TSourceSamples>> held;
  std::vector<TCSVSourceColumn> cells;
  for (qsizetype i = 0; i < sources.size(); ++i) {
    const ComPtr<ISource> s = SourceAt(sources, i);
    held.push_back(NumericSamples(s.get()));
    if (!held.back() || s->GetDataSize() < FirstSample + Count) return false;
    cells.push_back({held.back().get(), s->GetDataTypeSI(), s->GetMinVal(), s->GetMaxVal()});
  }
  TCSVRowLayout layout;
  layout.StoreSampleNumber = columns.StoreSampleNumber;
  layout.StoreBase = columns.StoreBase;
  layout.Separator = char(columns.ColumnSeparator.toLatin1());
  layout.DecimalSeparator = char(numbers.DecimalSeparator.toLatin1());
  layout.Format = numbers.Format;
  layout.Precision = numbers.Precision;
  layout.Digits = numbers.Digits;
  layout.FirstSample = FirstSample;
  layout.FirstSampleNumber = FirstSampleNumber;
  layout.BaseStart = BaseStart;
  layout.BaseDelta = BaseDelta;
  try {
    TLineWriter out(stream);
    if (!WriteCSVRowBlocks(layout, cells, Count, CSVBlockRows(layout, cells.size()), CSVFormattingThreads(),
                           [&out](const char* text, int64_t size) { out.Block(text, size); }))
      return false;
    out.Flush();
    return true;
  } catch (...) {
    return false;
  }
}
