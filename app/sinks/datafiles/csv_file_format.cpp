/*
 * Connects the CSV save options, kept as words and numbers in an INI section, with the options
 * frame and the writer. ReadOptions is the one place that turns stored keys into settings; both
 * the frame and the save itself go through it, so they see the same defaults and limits. A save
 * checks the sources first, then derives the base column's start and step from the first one and
 * writes header and data as one atomic file.
 */
#include "sinks/datafiles/csv_file_format.h"

#include "core/resources/mem_ini_file.h"
#include "core/resources/text_ids.h"
#include "core/resources/kx_strings.h"
#include "coregui/resources/small_controls.h"
#include "sinks/datafiles/csv_save_options_frame.h"
#include "sinks/datafiles/source_lists.h"

#include <QCheckBox>

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kMaxSources = 32;

// A key word from its list (without regard to case); an unknown one selects the first.
int32_t IndexOfWord(const QString& word, std::initializer_list<const char*> words) {
  // The result is used directly as an array index or enum value, so each list must keep the order
  // of what it selects.
  int32_t i = 0;
  for (const char* w : words) {
    if (word.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) return i;
    ++i;
  }
  return 0;
}

// 1 / divisor, or 1 where that division has no finite result.
double StepOf(double divisor) {
  // A divisor of 0 or one so small that the quotient overflows gives 1, so that the base column
  // still advances; 4 gives 0.25.
  const double step = 1.0 / divisor;
  return std::isfinite(step) && divisor != 0 ? step : 1.0;
}

}  // namespace

TASCIIFileFormat::TASCIIFileFormat() : TCustomDataFileFormat(QStringLiteral("CSV files"), QStringLiteral("csv"), 4) {}

QWidget* TASCIIFileFormat::CreateSaveOptionsFrame() {
  // The format keeps ownership and the caller gets a borrowed pointer; another call replaces the
  // frame and ends the earlier one.
  FSaveOptionsFrame = std::make_unique<TASCIISaveOptionsFrame>();
  return FSaveOptionsFrame.get();
}

void TASCIIFileFormat::InitSaveOptionsFrame(const TInterfaceList& AObjectList) {
  // Without a first source the caption stays that of relative time.
  const ComPtr<ISource> first = SourceAt(ExpandedSources(AObjectList), 0);
  auto* frame = static_cast<TASCIISaveOptionsFrame*>(SaveOptionsFrame());
  frame->RelativeTimeCheck()->setText(
      UIString(first && first->GetDomain() == dmFrequency ? KXID_FREQUENCY : KXID_RELATIVE_TIME));
}

void TASCIIFileFormat::LoadSaveOptions(TMemIniFile* Options) {
  auto* frame = static_cast<TASCIISaveOptionsFrame*>(SaveOptionsFrame());
  // An index can only select an entry that exists, so the lists are set up before any index below.
  frame->InitLists();
  TCSVColumns columns;
  TCSVNumbers numbers;
  ReadOptions(Options, columns, numbers);
  // The position in this string is the combo index: a tab gives 2. Its order has to match
  // kColumnWords and kColumnSeparators.
  frame->ColumnSeparatorCombo()->setCurrentIndex(int(QStringLiteral(";,\t ").indexOf(columns.ColumnSeparator)));
  frame->SampleNumberCheck()->setChecked(columns.StoreSampleNumber);
  frame->RelativeTimeCheck()->setChecked(columns.StoreBase);
  frame->DecimalSeparatorCombo()->setCurrentIndex(numbers.DecimalSeparator == QLatin1Char(',') ? 1 : 0);
  frame->FloatFormatCombo()->setCurrentIndex(int(numbers.Format));
  // Precision starts at 1 and the index at 0, so 8 selects index 7; digits start at 0 and need no
  // shift.
  frame->FloatPrecisionCombo()->setCurrentIndex(numbers.Precision - 1);
  frame->FloatDigitsCombo()->setCurrentIndex(numbers.Digits);
}

void TASCIIFileFormat::StoreSaveOptions(TMemIniFile* Options) {
  auto* frame = static_cast<TASCIISaveOptionsFrame*>(SaveOptionsFrame());
  const QString section = GetOptionsSection();
  static const char* const kColumnWords[] = {"SemiColon", "Comma", "TAB", "Space"};
  // A combo without a selection reports -1, which the clamp turns into SemiColon.
  Options->WriteString(
      section, QStringLiteral("ColumnSeparator"),
      QString::fromLatin1(kColumnWords[std::clamp(frame->ColumnSeparatorCombo()->currentIndex(), 0, 3)]));
  Options->WriteBool(section, QStringLiteral("SampleNumber"), frame->SampleNumberCheck()->isChecked());
  Options->WriteBool(section, QStringLiteral("RelativeTime"), frame->RelativeTimeCheck()->isChecked());
  Options->WriteString(
      section, QStringLiteral("DecimalSeparator"),
      frame->DecimalSeparatorCombo()->currentIndex() == 1 ? QStringLiteral("Comma") : QStringLiteral("Dot"));
  // The entry's own text is stored, so it has to be one of the words ReadOptions looks for; any
  // other reads back as General.
  Options->WriteString(section, QStringLiteral("NumberFormat"), frame->FloatFormatCombo()->currentText());
  const int precision = frame->FloatPrecisionCombo()->currentIndex();
  // No selection stores 8, the same default that ReadOptions uses for a missing key.
  Options->WriteInteger(section, QStringLiteral("Precision"), precision < 0 ? 8 : precision + 1);
  Options->WriteInteger(section, QStringLiteral("Digits"), std::max(frame->FloatDigitsCombo()->currentIndex(), 0));
}

QStringList TASCIIFileFormat::SaveOptionKeys() const {
  // These names must stay equal to the keys written by StoreSaveOptions and read by ReadOptions.
  return {QStringLiteral("ColumnSeparator"), QStringLiteral("SampleNumber"),
          QStringLiteral("RelativeTime"),    QStringLiteral("DecimalSeparator"),
          QStringLiteral("NumberFormat"),    QStringLiteral("Precision"),
          QStringLiteral("Digits")};
}

bool TASCIIFileFormat::CanSaveObjectData(const TInterfaceList& AObjectList) {
  return WhyCannotSave(AObjectList).isEmpty();
}

QString TASCIIFileFormat::WhyCannotSave(const TInterfaceList& AObjectList) {
  // The second check runs only when the first finds no obstacle; an empty text means the sources
  // can be saved.
  const QString why = WhyNotAlignedSourcesWithData(AObjectList, kMaxSources);
  return why.isEmpty() ? WhyNotWritableAsText(ExpandedSources(AObjectList)) : why;
}

void TASCIIFileFormat::ReadOptions(TMemIniFile* Options, TCSVColumns& columns, TCSVNumbers& numbers) const {
  // Both are reset first, so nothing the caller left in them survives.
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
  // Dot is word 0 and therefore false, so an unknown word also gives the point.
  numbers.DecimalSeparator =
      IndexOfWord(Options->ReadString(section, QStringLiteral("DecimalSeparator"), QStringLiteral("Dot")),
                  {"Dot", "Comma"})
          ? QLatin1Char(',')
          : QLatin1Char('.');
  // The words stand in the order of TCSVFloatFormat: "fixed" is found at 1, which is ffmtFixed.
  numbers.Format = TCSVFloatFormat(
      IndexOfWord(Options->ReadString(section, QStringLiteral("NumberFormat"), QStringLiteral("General")),
                  {"General", "Fixed", "Exponent"}));
  // Clamping keeps hand-edited values within the range of the combo indexes: 40 becomes 15 and 0
  // becomes 1.
  numbers.Precision = std::clamp(Options->ReadInteger(section, QStringLiteral("Precision"), 8), 1, 15);
  numbers.Digits = std::clamp(Options->ReadInteger(section, QStringLiteral("Digits"), 0), 0, 15);
}

bool TASCIIFileFormat::SaveObjectData(const TInterfaceList& AObjectList, const QString& wsFilename,
                                      TMemIniFile* Options) {
  // The first source is used below without a null test, so unsuitable lists have to be turned away
  // here.
  if (!CanSaveObjectData(AObjectList)) return false;
  TCSVColumns columns;
  TCSVNumbers numbers;
  ReadOptions(Options, columns, numbers);
  const TInterfaceList sources = ExpandedSources(AObjectList);
  const ComPtr<ISource> first = SourceAt(sources, 0);
  // Time sources step by the sample period, others by the width of a bin: 4 bins per Hz give 0.25
  // Hz.
  const double step = StepOf(first->GetDomain() == dmTime ? first->GetSampleFrequency() : first->GetBinsPerHz());
  const int64_t rows = MaxValidSampleCount(sources);
  // A failed header skips the data, and the result tells SaveFileAtomically whether the writing
  // succeeded. The pre-samples are passed negated, so 100 of them give -100.
  return SaveFileAtomically(wsFilename, [&](TStream& stream) {
    return WriteASCIIHeader(stream, sources, columns) &&
           WriteASCIIData(stream, sources, 0, rows, -first->GetPreSamples(), first->GetStartVal(), step, columns,
                          numbers);
  });
}
