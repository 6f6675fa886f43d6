/*
 * Paints a value table as plain text and turns the table's many change events into the single
 * OnChange. The constructor takes over the table's event slots, and DetachValueCollection gives
 * them back, either when the table asks for its release or when the view is destroyed. After that
 * the table pointer is null and PrintTo draws nothing. Printing measures every text before it
 * draws the first one, because the column widths depend on all rows.
 */
#include "graph/cursor_view.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/routines/canvas_text.h"
#include "graph/scale_settings.h"
#include "graph/values/value_collection.h"
#include "objectmodel/values/math_errors.h"
#include "objectmodel/values/number_texts.h"
#include "objectmodel/values/time_of_day_text.h"
#include "signals/source_sink.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace {

QString Eng(double x) { return FloatToEngString(x, 6, 3, kEngKeepZeros | kEngNaNAsDash); }

}  // namespace

int32_t CursorViewLegendOffset(const QPainter& ACanvas) {
  // PrintTo spaces its rows by the same factor of 1.25, so the two have to change together.
  return int32_t(std::nearbyint(1.25 * CanvasTextHeightW(ACanvas, QStringLiteral("A"))));
}

// The table must not be null. Each event has one slot, so assigning here replaces a handler set
// earlier. Every slot filled here has to be cleared in DetachValueCollection as well.
TCursorView::TCursorView(QObject* AOwner, TValueCollection* AValueCollection)
    : QObject(AOwner), FValueCollection(AValueCollection) {
  // Each handler checks that the view still lives: the table may outlive it.
  const QPointer<TCursorView> self(this);
  const auto change = [self] {
    if (self && self->OnChange) self->OnChange(self);
  };
  const auto index = [change](TValueCollection*, int32_t) { change(); };
  const auto cell = [change](TValueCollection*, int32_t, int32_t) { change(); };
  const auto sender = [change](TValueCollection*) { change(); };
  TValueCollection* table = FValueCollection;
  table->OnMeasurementAdded = table->OnMeasurementRemoving = table->OnSourceColumnChanged = table->OnSourceNameChanged =
      index;
  table->OnSourceResolutionChanged = table->OnSourceValueChanged = table->OnMeasurementEnabledChanged =
      table->OnUnitChanged = cell;
  table->OnStdMeasurementsChanged = table->OnAllowedStdMeasurementsChanged = table->OnMinMaxValChanged =
      table->OnDomainChanged = table->OnCaptionChanged = sender;
  table->OnReleaseContainer = [self](TValueCollection*) {
    if (self) self->DetachValueCollection();
  };
}

TCursorView::~TCursorView() { DetachValueCollection(); }

void TCursorView::DetachValueCollection() {
  TValueCollection* table = FValueCollection;
  if (!table) return;
  // Cleared before the slots, so a second call, such as the destructor's after a release, returns
  // at once.
  FValueCollection = nullptr;
  table->OnMeasurementAdded = table->OnMeasurementRemoving = table->OnSourceColumnChanged = table->OnSourceNameChanged =
      nullptr;
  table->OnSourceResolutionChanged = table->OnSourceValueChanged = table->OnMeasurementEnabledChanged =
      table->OnUnitChanged = nullptr;
  table->OnStdMeasurementsChanged = table->OnAllowedStdMeasurementsChanged = table->OnMinMaxValChanged =
      table->OnDomainChanged = table->OnCaptionChanged = table->OnReleaseContainer = nullptr;
}

// This and the two formatting helpers below read the table unchecked; PrintTo, their caller, has
// already returned when there is none.
QString TCursorView::CursorUnitText() const {
  switch (FValueCollection->Domain()) {
    case dmTime: return UIString(KXID_UNIT_SECOND);
    case dmFrequency: return UIString(KXID_UNIT_HERTZ);
    default: return {};
  }
}

QString TCursorView::InverseUnitText() const {
  switch (FValueCollection->Domain()) {
    case dmTime: return UIString(KXID_UNIT_HERTZ);
    case dmFrequency: return UIString(KXID_UNIT_SECOND);
    default: return {};
  }
}

QString TCursorView::FormatCursorValue(double x) const {
  // An absolute range is shown as clock text made from whole billionths, rounded down: 1.5 is
  // passed on as 1500000000.
  if (FValueCollection->GetAbsoluteMinMaxVal()) return DurationToClockString(RoundDown(x * 1000000000), 3);
  return Eng(x) + CursorUnitText();
}

// Only the top left corner of ARect is used; the output is neither scaled nor clipped to its size.
void TCursorView::PrintTo(QPainter& ACanvas, const QRect& ARect, const TScaleSettings* ALooks) {
  if (!FValueCollection) return;
  TValueCollection& table = *FValueCollection;
  ACanvas.save();
  const QColor text = ALooks && ALooks->AlwaysUseDefaultColor() ? ToQColor(ALooks->DefaultTextColor()) : Qt::white;
  ACanvas.setPen(text);
  ACanvas.setBrush(Qt::NoBrush);
  const QFontMetrics metrics = ACanvas.fontMetrics();
  const int lineH = metrics.height(), charW = metrics.horizontalAdvance(u'A');
  const double rowH = lineH * 1.25;
  const int ascent = metrics.ascent();
  // QPainter places text by its baseline, while the layout below counts from the top of a row.
  const auto draw = [&](int x, int y, const QString& s) { ACanvas.drawText(x, y + ascent, s); };

  const int m = table.GetMeasurementCount(), sources = table.GetSourceCount();
  QStringList heads{QString()};
  for (int i = 0; i < m; ++i) heads << table.GetMeasurement(i).Caption;
  std::vector<int> headW;
  for (const QString& h : heads) headW.push_back(metrics.horizontalAdvance(h) + 2 * charW);

  std::vector<QStringList> lines;
  // Column 0 holds the source name; measurement i, counted from 1, has its value in column 2i - 1
  // and its unit in 2i.
  std::vector<int> colW(size_t(2 * m + 1), 0);
  for (int s = 0; s < sources; ++s) {
    const ComPtr<ISource> source = table.GetSource(s);
    QStringList line{source ? source->GetName(0, TNameFlags(nfAliasIfAvailable | nfShort)) : QString()};
    for (int i = 0; i < m; ++i) line << table.GetValueStr(i, s) << table.GetUnitStr(i, s);
    for (int c = 0; c < line.size(); ++c)
      colW[size_t(c)] = std::max(colW[size_t(c)], metrics.horizontalAdvance(line[c]) + 2 * charW);
    lines.push_back(line);
  }
  // A heading spans its value and unit columns, so the wider side wins: a heading of 80 over 40 +
  // 30 widens the value column to 50, while over 60 + 30 the heading becomes 90. Without sources
  // the headings keep their own widths.
  if (sources > 0) {
    headW[0] = colW[0];
    for (int i = 1; i <= m; ++i) {
      const int pair = colW[size_t(2 * i - 1)] + colW[size_t(2 * i)];
      if (pair < headW[size_t(i)])
        colW[size_t(2 * i - 1)] += headW[size_t(i)] - pair;
      else
        headW[size_t(i)] = pair;
    }
  }

  const double lo = table.GetMinVal(), hi = table.GetMaxVal(), d = hi - lo;
  // Cursors at the same place have no reciprocal, so a text replaces the division by zero.
  const QString info[2][4] = {
      {UIString(KXID_LEFT), UIString(KXID_RIGHT), UIString(KXID_DIFFERENCE), UIString(KXID_RECIPROCAL_100118)},
      {FormatCursorValue(lo), FormatCursorValue(hi), Eng(d) + CursorUnitText(),
       d != 0 ? Eng(1 / d) + InverseUnitText() : UIString(KXID_INFINITE)}};
  int infoW[4];
  for (int c = 0; c < 4; ++c)
    infoW[c] = std::max(metrics.horizontalAdvance(info[0][c]), metrics.horizontalAdvance(info[1][c])) + 2 * charW;

  const int left = ARect.left(), top = ARect.top();
  int x = left + charW;
  for (int i = 0; i <= m; ++i) {
    if (i > 0) draw(x + (headW[size_t(i)] - metrics.horizontalAdvance(heads[i])) / 2, top, heads[i]);
    x += headW[size_t(i)];
  }
  for (int s = 0; s < sources; ++s) {
    x = left + charW;
    // Rounded from the full product so that errors don't add up: a pitch of 21.25 puts the rows at
    // 21, 43 and 64.
    const int y = top + int(std::lround((s + 1) * rowH));
    for (int c = 0; c <= 2 * m; ++c) {
      const QString& t = lines[size_t(s)][c];
      // Odd columns are values and end one character before the next column, beside their unit:
      // width 50, text 30 and character 8 give an offset of 12. Names and units stay left-aligned.
      const int offset = c % 2 == 1 ? colW[size_t(c)] - metrics.horizontalAdvance(t) - charW : 0;
      if (c != 0 || !LegendReplacesSourceCol) draw(x + offset, y, t);
      x += colW[size_t(c)];
    }
  }
  // The cursor positions stand to the right of the table, starting on its heading row.
  int left2 = left;
  for (const int w : headW) left2 += w;
  for (int r = 0; r < 2; ++r) {
    x = left2 + charW;
    for (int c = 0; c < 4; ++c) {
      const int w = metrics.horizontalAdvance(info[r][c]);
      const int offset = r == 0 ? (infoW[c] - w) / 2 : infoW[c] - w - charW;
      draw(x + offset, top + int(std::lround(r * rowH)), info[r][c]);
      x += infoW[c];
    }
  }
  ACanvas.restore();
}
