// SPDX-License-Identifier: GPL-3.0-or-later
// Columns, shape tops, bus-bar lanes and the scheme's extent.

#include "scheme/scheme_objects.h"
#include "signals/source_sink.h"

#include <algorithm>

namespace {

// The shape that feeds one of the shape's inputs, if feeder is one.
bool ShapeFeeds(const TObjectShape* feeder, const TObjectShape* shape) {
  for (int32_t i = 0; i < shape->PinsInCount(); ++i) {
    const TLead* lead = shape->GetPinIn(i)->Lead();
    if (lead && lead->BusBar() && lead->BusBar()->PinOut()->Shape() == feeder) return true;
  }
  return false;
}

// Ends that just touch count as overlapping: bars spanning 10 to 20 and 20 to 30 need different
// lanes.
bool BarsOverlap(const TBusBar* a, const TBusBar* b) { return a->YBottom() >= b->YTop() && b->YBottom() >= a->YTop(); }

}  // namespace

// A shifted line leaves the bar's pin about a quarter of a text row lower: with a text height of
// 14 and a margin of 2 that is 16 / 4 = 4 pixels.
int32_t TBusBar::PinOutLeadY() const {
  const TSchemeMetrics& m = SchemeShapes()->Metrics;
  return FPinOut->Y() + (FOffsetPinOutLead ? (m.ShapeTextVerticalMargin + m.TextHeight) / 4 : 0);
}

// The pin's own line is the starting value, so a bar without visible leads has equal top and
// bottom. Hidden leads do not stretch it.
int32_t TBusBar::YTop() const {
  int32_t top = PinOutLeadY();
  for (const TLead* lead : FLeads)
    if (lead->Visible()) top = std::min(top, lead->PinIn()->Y());
  return top;
}

int32_t TBusBar::YBottom() const {
  int32_t bottom = PinOutLeadY();
  for (const TLead* lead : FLeads)
    if (lead->Visible()) bottom = std::max(bottom, lead->PinIn()->Y());
  return bottom;
}

// Needs current levels and shape sizes. Tops come first, as the bars' extents follow from the
// pins' heights; the extents decide the lanes, the lanes the column widths, and the widths the
// final x of bars and shapes.
void TSchemeShapes::CalcLayout() {
  const TSchemeMetrics& m = Metrics;
  if (FShapes.empty()) {
    // Each column still gets a left edge, so HitLevel has values to search in an empty scheme.
    FLevelLeft.assign(size_t(FLevelSinks) + 1, m.SchemeMargin);
    FSchemeRect = QRect();
    LayoutValid = true;
    return;
  }
  const size_t columns = size_t(FLevelSinks) + 1;
  // The shape placed most recently in each column, null until the column has one.
  std::vector<const TObjectShape*> last(columns, nullptr);
  int32_t height = 0;
  for (size_t n = 0; n < FShapes.size(); ++n) {
    TObjectShape* shape = FShapes[n].get();
    const size_t level = size_t(std::clamp(shape->Level(), 0, FLevelSinks));
    int32_t top = n == 0 ? m.SchemeMargin : 0;
    if (n > 0) {
      // A shape starts no higher than the latest shape in any column to its left.
      for (size_t i = 0; i < level; ++i)
        if (last[i]) top = std::max(top, last[i]->Top());
      // In its own column and those to the right it goes below the latest shape.
      for (size_t i = level; i < columns; ++i)
        if (last[i]) top = std::max(top, last[i]->Bottom() + m.ShapeMargin);
      const bool openFirstInput = shape->PinsInCount() > 0 && !shape->GetPinIn(0)->Source();
      // Goes left from the nearest column and stops at the first one whose latest shape feeds this
      // one, allowing both to stand side by side. Columns passed on the way push the shape below
      // their latest shape. With an open first input the nearest occupied column ends the search.
      for (size_t i = level; i-- > 0;) {
        if (!last[i]) continue;
        if (ShapeFeeds(last[i], shape) || openFirstInput) {
          top = std::max(top, last[i]->Top());
          break;
        }
        top = std::max(top, last[i]->Bottom() + m.ShapeMargin);
      }
      // Leads pass below the shapes of the columns they cross.
      for (int32_t p = 0; p < shape->PinsInCount(); ++p) {
        const TPinIn* pin = shape->GetPinIn(p);
        if (!pin->Lead() || !pin->Lead()->BusBar()) continue;
        const int32_t from = pin->Lead()->BusBar()->PinOut()->Shape()->Level();
        for (int32_t i = std::max(from + 1, 0); i < int32_t(level); ++i) {
          // If a crossed shape ends at 80 with a margin of 5 and the lead would run at 40 + 35 =
          // 75, top grows by 10 to 50. As top just grows, pins handled earlier stay clear of the
          // shapes they cross.
          const TObjectShape* crossed = last[size_t(i)];
          if (crossed && top + pin->YOffset() < crossed->Bottom() + m.ShapeMargin)
            top += crossed->Bottom() + m.ShapeMargin - (top + pin->YOffset());
        }
      }
    }
    // Left is still the old value here; the column edges are not known until the lanes are
    // counted.
    shape->SetPosition(shape->Left(), top);
    last[level] = shape;
    height = std::max(height, shape->Bottom());
  }
  height += m.SchemeMargin;

  // Bars reaching below their pin first in scheme order, then the others in reverse order.
  std::vector<std::vector<TBusBar*>> bars(static_cast<size_t>(FLevelSinks));
  // Clears the shift of the pin's line from an earlier layout, which would change YBottom and so
  // the order and overlaps worked out below.
  for (const auto& shape : FShapes)
    for (int32_t p = 0; p < shape->PinsOutCount(); ++p)
      if (TBusBar* bar = shape->GetPinOut(p)->BusBar()) bar->SetPlace(bar->X(), 0, false);
  // Bars stand in the gap to the right of their shape's column. There is one gap fewer than there
  // are columns, so a shape in the last column uses the last gap.
  const auto column = [this](const TObjectShape* shape) { return std::clamp(shape->Level(), 0, FLevelSinks - 1); };
  for (const auto& shape : FShapes)
    for (int32_t p = 0; p < shape->PinsOutCount(); ++p)
      if (TBusBar* bar = shape->GetPinOut(p)->BusBar(); bar && bar->YBottom() > bar->PinOut()->Y())
        bars[size_t(column(shape.get()))].push_back(bar);
  for (auto shape = FShapes.rbegin(); shape != FShapes.rend(); ++shape)
    for (int32_t p = (*shape)->PinsOutCount(); p-- > 0;)
      if (TBusBar* bar = (*shape)->GetPinOut(p)->BusBar(); bar && bar->YBottom() <= bar->PinOut()->Y())
        bars[size_t(column(shape->get()))].push_back(bar);

  FLevelLeft.assign(columns, m.SchemeMargin);
  for (size_t i = 0; i < bars.size(); ++i) {
    int32_t lanes = 1;
    // A bar goes one lane beyond the highest lane among the earlier bars it overlaps: with lanes 0
    // and 2 taken it gets 3, even if 1 is free. Higher lanes lie further left.
    for (size_t b = 0; b < bars[i].size(); ++b) {
      int32_t lane = 0;
      for (size_t e = 0; e < b; ++e)
        if (BarsOverlap(bars[i][b], bars[i][e]) && bars[i][e]->LevelLane() >= lane) lane = bars[i][e]->LevelLane() + 1;
      bars[i][b]->SetPlace(0, lane, false);
      lanes = std::max(lanes, lane + 1);
    }
    // At 96 dpi two lanes make a column 132 + 2 * 9 = 150 wide. One lane is reserved even in a gap
    // without bars.
    FLevelLeft[i + 1] = FLevelLeft[i] + m.MinLevelWidth + lanes * m.LaneWidth;
  }
  for (size_t i = 0; i < bars.size(); ++i) {
    // In that 150-pixel column lane 0 lies at 150 - 6 - 5 = 139 from the left edge and lane 1 at
    // 130. All bars of the gap get their x before the next loop compares them.
    for (TBusBar* bar : bars[i])
      bar->SetPlace(FLevelLeft[i + 1] - m.PinLength - m.LaneCenter - bar->LevelLane() * m.LaneWidth, bar->LevelLane(),
                    false);
    for (TBusBar* bar : bars[i]) {
      const int32_t pinY = bar->PinOut()->Y();
      // The line from this pin to its bar would cover a lead that leaves another bar, no further
      // right, at the same height. Shifting the line keeps the two apart.
      const bool runsAlongALead = std::any_of(bars[i].begin(), bars[i].end(), [bar, pinY](const TBusBar* other) {
        if (other == bar || other->X() > bar->X()) return false;
        for (int32_t l = 0; l < other->LeadsCount(); ++l)
          if (other->GetLead(l)->PinIn()->Y() == pinY) return true;
        return false;
      });
      if (runsAlongALead) bar->SetPlace(bar->X(), bar->LevelLane(), true);
    }
  }
  for (const auto& shape : FShapes)
    shape->SetPosition(FLevelLeft[size_t(std::clamp(shape->Level(), 0, FLevelSinks))], shape->Top());
  FSchemeRect = QRect(0, 0, FLevelLeft[size_t(FLevelSinks)] + m.SinkLevelWidth + m.SchemeMargin, height);
  LayoutValid = true;
}

void TObjectShape::SetInsertRegions(QPainterPath before, QPainterPath after) {
  FBeforeRegion = std::move(before);
  FAfterRegion = std::move(after);
}

namespace {

// Unlike HitRectPath, corners in the wrong order give an empty path, so an area squeezed to
// nothing adds nothing to a union.
QPainterPath LayoutRectPath(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  QPainterPath path;
  if (right > left && bottom > top) path.addRect(QRectF(left, top, right - left, bottom - top));
  return path;
}

}  // namespace

// Works on the positions from CalcLayout. The space between two shapes belongs to the later one's
// before region, so the after region stays empty for all but the last shape.
void TSchemeShapes::CalcInsertRegions(const QRect& client) {
  const TSchemeMetrics& m = Metrics;
  // Left plus width and top plus height, because QRect's right() and bottom() are one less.
  const int32_t cl = client.left(), cr = client.left() + client.width(), cb = client.top() + client.height();
  for (size_t n = 0; n < FShapes.size(); ++n) {
    TObjectShape* shape = FShapes[n].get();
    const TObjectShape* prev = n > 0 ? FShapes[n - 1].get() : nullptr;
    QPainterPath before;
    // A shape to the right of its predecessor takes over the predecessor's area up to its own left
    // edge, and the space above itself when it stands lower.
    if (prev && prev->Level() < shape->Level()) {
      before = LayoutRectPath(prev->Left(), prev->Top(), shape->Left(), std::max(prev->Bottom(), shape->Bottom()));
      if (prev->Top() < shape->Top()) before |= LayoutRectPath(shape->Left(), prev->Top(), cr, shape->Top());
    } else {
      // Otherwise a band across the client area marks the place, at 96 dpi from 11 pixels above
      // the shape's top to 6 below it.
      before = LayoutRectPath(cl, shape->Top() - m.ShapeMargin - m.ShapeRegionMargin, cr,
                              shape->Top() + m.ShapeRegionMargin);
      if (prev) before |= LayoutRectPath(prev->Left(), prev->Top(), cr, shape->Top());
      before |= LayoutRectPath(cl, shape->Top(), shape->Left(), shape->Bottom());
    }
    QPainterPath after;
    if (n + 1 == FShapes.size())
      after = LayoutRectPath(cl, shape->Bottom() - m.ShapeRegionMargin, cr, std::max(cb, shape->Bottom())) |
              LayoutRectPath(shape->Left(), shape->Top(), cr, shape->Bottom());
    shape->SetInsertRegions(std::move(before), std::move(after));
  }
}

// Finds the right-most column whose shapes end left of x and returns the one after it. With left
// edges 4 and 145 and a shape width of 120, x = 100 gives 0, 130 gives 1 and 270 gives 2, which is
// one past the last column.
int32_t TSchemeShapes::HitLevel(int32_t x) const {
  for (size_t i = FLevelLeft.size(); i-- > 0;)
    if (FLevelLeft[i] + Metrics.ShapeWidth < x) return int32_t(i) + 1;
  return 0;
}
