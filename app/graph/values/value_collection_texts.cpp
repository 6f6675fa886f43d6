// SPDX-License-Identifier: GPL-3.0-or-later
// How the cells read: value and unit texts, the list view that shows them, and the clipboard
// text.

#include "graph/values/value_collection.h"

#include "arrays/string_view.h"
#include "arrays/text_element.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/objects/kx_image_list.h"
#include "graph/values/std_measurement_bits.h"
#include "graph/values/value_table_headers.h"
#include "objectmodel/routines/desktop_routines.h"
#include "objectmodel/values/number_texts.h"
#include "objectmodel/values/units.h"

#include <QHeaderView>
#include <QIcon>
#include <QPixmap>
#include <QTreeWidget>

#include <cmath>

namespace {

// Whole numbers: GetValueStr rounds them to an integer and GetUnitStr leaves their unit without a
// prefix. A measurement added here changes in both.
constexpr uint64_t kCounts = Bit(smPeriodCount) | Bit(smPulseCount) | Bit(smPulseCountNegative) |
                             Bit(smEdgeCountRising) | Bit(smEdgeCountFalling);
// Shown in engineering notation whatever the digit mode.
constexpr uint64_t kEngineering = Bit(smFrequency) | Bit(smPeriod) | Bit(smDutyCycle) | Bit(smDutyCycleInverted) |
                                  Bit(smPulseWidthPositive) | Bit(smPulseWidthNegative) | Bit(smCrest) |
                                  Bit(smRiseTime) | Bit(smFallTime) | Bit(smPower);
// Measurements whose unit takes no SI prefix even on a source with a linear unit; their values go
// through FixedText.
constexpr uint64_t kNoPrefix = Bit(smDutyCycle) | Bit(smDutyCycleInverted) | Bit(smTHD) | Bit(smDBm);
constexpr uint64_t kPerSecond = Bit(smSlope) | Bit(smSlewRate);

// A negative number stands for a row without a standard measurement and belongs to no set; the
// test also keeps the shift count from being negative.
bool InSet(int32_t m, uint64_t set) { return m >= 0 && (set & (uint64_t{1} << m)); }

// Six significant digits, then three decimals; scientific beyond six digits before the point.
QString FixedText(double x) {
  // 1234567 reads 1.23457E+06. Below the limit the number is rounded to six significant digits
  // first, so 1234.5678 becomes 1234.57 and reads 1234.570.
  if (std::isfinite(x) && std::abs(x) >= 1e6) return QString::number(x, 'E', 5);
  return QString::number(QString::number(x, 'g', 6).toDouble(), 'f', 3);
}

QIcon IconOf(TKxImageList* images, int32_t index) {
  if (!images || index < 0 || index >= images->Count()) return QIcon();
  return QIcon(QPixmap::fromImage(images->Image(index)));
}

}  // namespace

// GetValueStr and GetUnitStr both ask this, so that a scaled number meets a prefixed unit and an
// unscaled number a plain one.
bool TValueCollection::UsesUnitPrefix(int32_t row, int32_t source) {
  const ComPtr<ISource> s = GetSource(source);
  return s && IsLinearUnit(s->GetUnit()) && !InSet(StdNum(row), kNoPrefix);
}

// Tries the cell's kinds in turn: a text is returned as it stands, an array only if it holds a
// single element, and the rest is read as a number. The tests that follow for a number mirror
// those in GetUnitStr; changing one side alone would pair a mantissa with the wrong prefix.
QString TValueCollection::GetValueStr(int32_t row, int32_t source) {
  const TCellValue* cell = Cell(row, source);
  if (!cell) return QString();
  if (const QString* text = std::get_if<QString>(cell)) return *text;
  if (const auto* array = std::get_if<ComPtr<IArrayNew>>(cell)) {
    if (!*array || (*array)->GetLength() != 1) return QString();
    try {
      return CastArrayToUIString(array->get())->GetLast().ToString();
    } catch (const std::exception&) {
      // An array that can't be read as text leaves the cell empty instead of breaking off the
      // whole table.
      return QString();
    }
  }
  const double value = GetSourceValueFromArray(row, source);
  if (std::isnan(value)) return QStringLiteral("-");
  const int32_t m = StdNum(row);
  // Rounded, not cut off: a count computed as 2.9999 reads 3.
  if (InSet(m, kCounts)) return QString::number(int64_t(std::nearbyint(value)));
  if (!UsesUnitPrefix(row, source) && !InSet(m, kPerSecond)) return FixedText(value);
  // The digits 6 and 3 must match those passed to EngPrefixText in GetUnitStr, since rounding can
  // push a value into the next prefix.
  if (!FAutoDigitCount || InSet(m, kEngineering)) return FloatToEngMantissa(value, 6, 3, true);
  const ComPtr<ISource> s = GetSource(source);
  return FloatToFixedStringForRange(value, int32_t(s->GetResolution()), s->GetMinVal(), s->GetMaxVal(), true);
}

QString TValueCollection::GetUnitStr(int32_t row, int32_t source) {
  if (!GetValueIsNumeric(row, source)) return QString();
  const QString unit = GetUnitFromArray(row, source);
  const double value = GetSourceValueFromArray(row, source);
  // Without a number there is no exponent to derive a prefix from, so the dash stands before the
  // bare unit.
  if (std::isnan(value)) return unit;
  const int32_t m = StdNum(row);
  if (InSet(m, kPerSecond)) {
    // The prefix goes to the time: a thousand volts per second read as volts per millisecond.
    const QString prefix = SIPrefixForExponentGroup(-EngExponentGroup(value, 6, 3));
    // For V/s and the prefix m the slash is at 1: "V/" + "m" + "s" gives V/ms. A unit without a
    // slash gets the prefix in front.
    const qsizetype slash = unit.indexOf(u'/');
    return slash >= 0 ? unit.left(slash + 1) + prefix + unit.mid(slash + 1) : prefix + unit;
  }
  if (!UsesUnitPrefix(row, source) || InSet(m, kCounts)) return unit;
  if (!FAutoDigitCount || InSet(m, kEngineering)) return EngPrefixText(value, 6, 3) + unit;
  const ComPtr<ISource> s = GetSource(source);
  return SIPrefixForRange(value, int32_t(s->GetResolution()), s->GetMinVal(), s->GetMaxVal(), true) + unit;
}

QString TValueCollection::GetValueUnitStr(int32_t row, int32_t source) {
  return JoinValueAndUnit(GetValueStr(row, source), GetUnitStr(row, source));
}

// A dash covers both a measurement disabled for this source and a source disabled as a whole; the
// cell's stored value isn't touched.
QString TValueCollection::CellText(int32_t row, int32_t source) {
  return GetMeasurementEnabled(row, source) && GetSourceEnabled(source) ? GetValueUnitStr(row, source)
                                                                        : QStringLiteral("-");
}

// ---- List view ----

void TValueCollection::SetSourceListView(QTreeWidget* value) {
  if (value == FSourceListView) return;
  // The list left behind is emptied but not deleted.
  if (FSourceListView) {
    FSourceListView->clear();
    FSourceListView->setColumnCount(0);
  }
  // Has to be set before the columns and rows are added, because AddListColumn and AddListItem
  // return at once without a list.
  FSourceListView = value;
  if (!value) return;
  value->clear();
  value->setRootIsDecorated(false);
  value->setColumnCount(1);
  value->headerItem()->setText(0, UIString(KXID_MEASUREMENT));
  for (int32_t s = 0; s < GetSourceCount(); ++s) AddListColumn(s);
  for (int32_t row = 0; row < GetMeasurementCount(); ++row) {
    AddListItem(row);
    for (int32_t s = 0; s < GetSourceCount(); ++s) SetListCell(row, s, CellText(row, s));
  }
}

void TValueCollection::AddListColumn(int32_t source) {
  if (!FSourceListView) return;
  // Column 0 holds the captions, so source 0 is shown in column 1. Columns must be added in source
  // order: setting the count for a lower source would cut off those behind it.
  const int column = source + 1;
  FSourceListView->setColumnCount(column + 1);
  QTreeWidgetItem* header = FSourceListView->headerItem();
  const ComPtr<ISource> s = GetSource(source);
  header->setText(column, GetSourceName(source));
  header->setIcon(column, IconOf(FMeasurementImages, s ? s->GetImageIndex() : -1));
  header->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
  // Rows that already exist get a dash until SetListCell brings their text.
  for (int i = 0; i < FSourceListView->topLevelItemCount(); ++i) {
    FSourceListView->topLevelItem(i)->setText(column, QStringLiteral("-"));
    FSourceListView->topLevelItem(i)->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
  }
  // The source columns share what the measurement column leaves of the list's width.
  FSourceListView->header()->setSectionResizeMode(column, QHeaderView::Stretch);
}

void TValueCollection::AddListItem(int32_t row) {
  if (!FSourceListView) return;
  auto* item = new QTreeWidgetItem;
  item->setText(0, FRows[size_t(row)].record.Caption);
  const int32_t m = StdNum(row);
  if (m >= 0) item->setIcon(0, IconOf(FMeasurementImages, StdMeasurementImageIndex(TStdMeasurement(m))));
  for (int32_t s = 0; s < GetSourceCount(); ++s) {
    item->setText(s + 1, QStringLiteral("-"));
    item->setTextAlignment(s + 1, Qt::AlignRight | Qt::AlignVCenter);
  }
  // The list takes ownership of the item here. Inserting at the row's own index keeps the list in
  // step with FRows, which SetListCell relies on when it looks up items by row.
  FSourceListView->insertTopLevelItem(row, item);
  FSourceListView->resizeColumnToContents(0);
}

void TValueCollection::SetListCell(int32_t row, int32_t source, const QString& text) {
  // A text for a row the list doesn't have yet is dropped.
  if (!FSourceListView || row >= FSourceListView->topLevelItemCount()) return;
  FSourceListView->topLevelItem(row)->setText(source + 1, text);
}

// ---- Clipboard ----

void TValueCollection::GetClipboardText(QStringList& Strings) {
  QString header = UIString(KXID_MEASUREMENT);
  for (int32_t s = 0; s < GetSourceCount(); ++s) header += u'\t' + GetSource(s)->GetName(1, kSourceHeaderNameFlags);
  Strings << header;
  for (int32_t row = 0; row < GetMeasurementCount(); ++row) {
    bool anyEnabled = false;
    for (int32_t s = 0; s < GetSourceCount(); ++s) anyEnabled = anyEnabled || GetMeasurementEnabled(row, s);
    // A measurement disabled for all sources gets no line. If it is enabled for at least one, the
    // others fill their two columns with dashes, as in "Caption, 1.5, V, -, -" with tabs in place
    // of the commas, so that later sources stay in their columns.
    if (!anyEnabled) continue;
    QString line = FRows[size_t(row)].record.Caption;
    for (int32_t s = 0; s < GetSourceCount(); ++s) {
      if (GetMeasurementEnabled(row, s) && GetSourceEnabled(s))
        line += u'\t' + GetValueStr(row, s) + u'\t' + GetUnitStr(row, s);
      else
        line += QStringLiteral("\t-\t-");
    }
    Strings << line;
  }
  // The handler receives the list itself after the last row, so what it adds or changes reaches
  // the clipboard.
  if (OnGetClipboardText) OnGetClipboardText(this, Strings);
}

void TValueCollection::CopyToClipboard() {
  QStringList lines;
  GetClipboardText(lines);
  CopyTextToClipboard(lines.join(u'\n') + u'\n');
}
