#include "sinks/datafiles/csv_file_format.h"

#include "core/resources/mem_ini_file.h"
#include "sinks/datafiles/source_lists.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kMaxSources = 32;

// A key word from its list (without regard to case); an unknown one selects the first.
int32_t IndexOfWord(const QString& word, std::initializer_list<const char*> words) {
  int32_t i = 0;
  for (const char* w : words) {
    if (word.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) return i;
    ++i;
  }
  return 0;
}

// 1 / divisor, or 1 where that division has no finite result.
double StepOf(double divisor) {
  const double step = 1.0 / divisor;
  return std::isfinite(step) && divisor != 0 ? step : 1.0;
}

}  // namespace

TASCIIFileFormat::TASCIIFileFormat() : TCustomDataFileFormat(QStringLiteral("CSV files"), QStringLiteral("csv"), 4) {}

bool TASCIIFileFormat::CanSaveObjectData(const TInterfaceList& AObjectList) {
  return AlignedSourcesWithData(AObjectList, kMaxSources);
}

void TASCIIFileFormat::ReadOptions(TMemIniFile* Options, TCSVColumns& columns, TCSVNumbers& numbers) const {
  columns = TCSVColumns{};
  numbers = TCSVNumbers{};
  if (!Options) {
    const QString point = QLocale().decimalPoint();
    numbers.DecimalSeparator = point.isEmpty() ? QLatin1Char('.') : point[0];
    return;
  }
  const QString section = GetOptionsSection();
  static const QChar kColumnSeparators[] = {QLatin1Char(';'), QLatin1Char(','), QLatin1Char('\t'), QLatin1Char(' ')};
  columns.ColumnSeparator = kColumnSeparators[IndexOfWord(
      Options->ReadString(section, QStringLiteral("ColumnSeparator"), QStringLiteral("SemiColon")),
      {"SemiColon", "Comma", "TAB", "Space"})];
  columns.StoreSampleNumber = Options->ReadBool(section, QStringLiteral("SampleNumber"), false);
  columns.StoreBase = Options->ReadBool(section, QStringLiteral("RelativeTime"), true);
  numbers.DecimalSeparator =
      IndexOfWord(Options->ReadString(section, QStringLiteral("DecimalSeparator"), QStringLiteral("Dot")), {"Dot", "Comma"})
          ? QLatin1Char(',')
          : QLatin1Char('.');
  numbers.Format = TCSVFloatFormat(IndexOfWord(
      Options->ReadString(section, QStringLiteral("NumberFormat"), QStringLiteral("General")), {"General", "Fixed", "Exponent"}));
  numbers.Precision = std::clamp(Options->ReadInteger(section, QStringLiteral("Precision"), 8), 1, 15);
  numbers.Digits = std::clamp(Options->ReadInteger(section, QStringLiteral("Digits"), 0), 0, 15);
}

bool TASCIIFileFormat::SaveObjectData(const TInterfaceList& AObjectList, const QString& wsFilename,
                                      TMemIniFile* Options) {
  if (!CanSaveObjectData(AObjectList)) return false;
  TCSVColumns columns;
  TCSVNumbers numbers;
  ReadOptions(Options, columns, numbers);
  const TInterfaceList sources = ExpandedSources(AObjectList);
  const ComPtr<ISource> first = SourceAt(sources, 0);
  const double step = StepOf(first->GetDomain() == dmTime ? first->GetSampleFrequency() : first->GetBinsPerHz());
  const int64_t rows = MaxValidSampleCount(sources);
  return SaveFileAtomically(wsFilename, [&](TStream& stream) {
    return WriteASCIIHeader(stream, sources, columns) &&
           WriteASCIIData(stream, sources, 0, rows, -first->GetPreSamples(), first->GetStartVal(), step, columns, numbers);
  });
}
