// SPDX-License-Identifier: GPL-3.0-or-later
// The areas in which the scheme's objects take the mouse; painting and hit tests share them.

#include "scheme/scheme_objects.h"

#include <algorithm>

namespace {

// Corners given inclusive-exclusive, as the pixel rows and columns they cover.
QPainterPath HitRectPath(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // The corners may come in either order: minimum and absolute difference turn a span given right
  // to left into the same rectangle, where a negative width would leave a path that is awkward to
  // unite.
  QPainterPath path;
  path.addRect(QRectF(std::min(left, right), std::min(top, bottom), std::abs(right - left), std::abs(bottom - top)));
  return path;
}

// A bar with no visible lead gets an empty hit region in CalcHitRegions, so neither it nor its
// pin's line answers the mouse.
bool AnyLeadVisible(const TBusBar& bar) {
  for (int32_t i = 0; i < bar.LeadsCount(); ++i)
    if (bar.GetLead(i)->Visible()) return true;
  return false;
}

}  // namespace

// Drops one character at a time from the end and measures again, since widths of single characters
// need not add up to the width of the text. With no room at all the result is an empty string.
QString CutSchemeText(const std::function<int32_t(const QString&)>& textWidth, QString text, int32_t width) {
  while (!text.isEmpty() && textWidth(text) > width) text.chop(1);
  return text;
}

// Shares one row between an input and an output caption. At 96 dpi the room is 120 - 2 * 5 - 10 =
// 100: widths 60 and 30 both stay whole, 70 and 60 are cut to 50 each, and 80 beside 30 is cut to
// 70.
std::pair<QString, QString> CutPinRowCaptions(const TSchemeMetrics& metrics,
                                              const std::function<int32_t(const QString&)>& textWidth,
                                              const QString& input, const QString& output) {
  const int32_t alone = metrics.PinMaxCaptionLength, least = metrics.PinMinCaptionLength;
  if (input.isEmpty() || output.isEmpty())
    return {CutSchemeText(textWidth, input, alone), CutSchemeText(textWidth, output, alone)};
  const int32_t gi = textWidth(input), go = textWidth(output);
  const int32_t room =
      metrics.ShapeWidth - 2 * metrics.ShapeTextHorizontalRoundMargin - metrics.PinInOutCaptionMinMargin;
  if (gi + go <= room) return {input, output};
  if (gi > least && go > least)
    return {CutSchemeText(textWidth, input, least), CutSchemeText(textWidth, output, least)};
  // Here just one caption exceeds the least width, so the short one stays whole and the long one
  // takes what is left of the room.
  if (gi > least) return {CutSchemeText(textWidth, input, room - go), output};
  return {input, CutSchemeText(textWidth, output, room - gi)};
}

// True when the pin's line meets the bar somewhere between its ends, or straight opposite a lead.
// With fewer than two leads the line and the lead form a plain bend. Hidden leads count here,
// unlike in YTop and YBottom.
bool TBusBar::HasInnerJunction() const {
  if (FLeads.size() < 2) return false;
  const int32_t y0 = PinOutLeadY();
  bool above = false, below = false;
  for (const TLead* lead : FLeads) {
    const int32_t y = lead->PinIn()->Y();
    if (y == y0) return true;
    (y < y0 ? above : below) = true;
  }
  return above && below;
}

namespace {

// The hint holds what the drawn caption lacks: nothing if the full name is drawn, the name if the
// caption is whole but differs from it, and the caption with the name below it once the caption
// was cut.
QString ShapeHint(const TObjectShape& shape) {
  const QString& drawn = shape.DrawnCaption();
  if (drawn == shape.Name()) return {};
  if (drawn == shape.Caption()) return shape.Name();
  return shape.Name() == shape.Caption() ? shape.Caption() : shape.Caption() + QStringLiteral("\r\n") + shape.Name();
}

}  // namespace

// Reads the positions that CalcLayout sets, so it has to run after it. Captions are cut first
// because the pins' regions are as wide as the names drawn in them.
void TSchemeShapes::CalcHitRegions(const std::function<int32_t(const QString&)>& textWidth) {
  const TSchemeMetrics& m = Metrics;
  const int32_t half = m.TextHeight / 2, M = m.LineHitMargin;
  for (const auto& shape : FShapes) {
    const int32_t L = shape->Left(), R = shape->Right();
    QPainterPath body;
    body.addRoundedRect(QRectF(shape->Rect()), m.ShapeRoundRecDiameter / 2.0, m.ShapeRoundRecDiameter / 2.0);
    shape->SetHitRegion(body);
    int32_t captionLeft = L + m.ShapeTextHorizontalRoundMargin;
    // A negative image index means no image. At 96 dpi the caption then has 120 - 5 - 5 = 110
    // pixels, and 26 fewer beside an image.
    if (shape->ImageIndex() >= 0) captionLeft += m.ShapeImageSize + m.ShapeTextHorizontalMargin;
    shape->SetDrawnCaption(
        CutSchemeText(textWidth, shape->Caption(), R - captionLeft - m.ShapeTextHorizontalRoundMargin));
    shape->SetHint(ShapeHint(*shape));
    // The extra pin, last in the list, has no caption row of its own.
    const int32_t inputs = shape->PinsInCount() - (shape->PinsInMore() ? 1 : 0);
    for (int32_t row = 0; row < std::max(inputs, shape->PinsOutCount()); ++row) {
      TPinIn* input = row < inputs ? shape->GetPinIn(row) : nullptr;
      TPinOut* output = row < shape->PinsOutCount() ? shape->GetPinOut(row) : nullptr;
      const QString inputName = input && !shape->SimpleInput() ? input->Name() : QString();
      const QString outputName = output && !shape->SimpleOutput() ? output->Name() : QString();
      const auto [inputCaption, outputCaption] = CutPinRowCaptions(m, textWidth, inputName, outputName);
      if (input) {
        input->SetDrawnName(inputCaption);
        // A hint is set just when the name was cut, and cleared otherwise, so none stays from an
        // earlier run.
        input->SetHint(inputCaption != inputName ? inputName : QString());
      }
      if (output) {
        output->SetDrawnName(outputCaption);
        output->SetHint(outputCaption != outputName ? outputName : QString());
      }
    }
    for (int32_t i = 0; i < shape->PinsInCount(); ++i) {
      TPinIn* pin = shape->GetPinIn(i);
      const int32_t y = pin->Y();
      // A lead without a bus bar is not reached by the loop over the bars, so this also drops a
      // region left from an earlier layout.
      if (pin->Lead()) pin->Lead()->SetHitRegion(QPainterPath());  // its bus bar gives it one below
      if (i >= inputs) {
        pin->SetDrawnName(QString());
        pin->SetHint(QString());
        // The extra pin sits half a text row below its neighbour, so its region is a thin strip
        // that ends at the shape's corner radius.
        pin->SetHitRegion(HitRectPath(pin->X(), y - M, L + m.ShapeCornerRadius, y + M + 1));
        continue;
      }
      // Two parts: the pin's line outside the shape and the caption inside it. A pin without a
      // drawn name still gets a short strip inside the edge.
      QPainterPath region = HitRectPath(pin->X(), y - half, L, y + half + 1);
      const QString& name = pin->DrawnName();
      const int32_t caption =
          name.isEmpty() ? m.PinEmptyCaptionLength : m.ShapeTextHorizontalRoundMargin + textWidth(name);
      region |= HitRectPath(L, y - half, L + caption, y + m.TextHeight - half);
      pin->SetHitRegion(region);
    }
    for (int32_t i = 0; i < shape->PinsOutCount(); ++i) {
      TPinOut* pin = shape->GetPinOut(i);
      const int32_t y = pin->Y();
      QPainterPath region = HitRectPath(R - 1, y - half, pin->X(), y + half + 1);
      const QString& name = pin->DrawnName();
      const int32_t caption =
          name.isEmpty() ? m.PinEmptyCaptionLength : m.ShapeTextHorizontalRoundMargin + textWidth(name);
      region |= HitRectPath(R - caption, y - half, R + 1, y + m.TextHeight - half);
      pin->SetHitRegion(region);
    }
  }
  // A separate pass, because a bar's leads end at pins of other shapes, and the loop above must
  // have cleared all leads before any of them gets its new region.
  for (const auto& shape : FShapes)
    for (int32_t i = 0; i < shape->PinsOutCount(); ++i) {
      TBusBar* bar = shape->GetPinOut(i)->BusBar();
      if (!bar) continue;
      QPainterPath region;
      if (AnyLeadVisible(*bar)) {
        const int32_t x = bar->X(), y0 = bar->PinOutLeadY(), px = bar->PinOut()->X(), py = bar->PinOut()->Y();
        // With every visible lead at the height of the pin's line there is no vertical stretch to
        // hit.
        const bool flat = bar->YTop() == bar->YBottom();
        if (!flat) region = HitRectPath(x - M, bar->YTop() - M / 2, x + M + 1, bar->YBottom() + M / 2 + 1);
        if (bar->OffsetPinOutLead()) region |= HitRectPath(px - M, py, px + M + 1, y0);
        // On a flat bar this strip ends at x + 1, where the lead's region starts; otherwise it
        // reaches a little further into the vertical strip.
        region |= HitRectPath(px, y0 - M, x + 1 + (flat ? 0 : M / 2), y0 + M + 1);
      }
      bar->SetHitRegion(region);
      for (int32_t l = 0; l < bar->LeadsCount(); ++l) {
        TLead* lead = bar->GetLead(l);
        const TPinIn* pin = lead->PinIn();
        lead->SetHitRegion(lead->Visible() ? HitRectPath(bar->X() + 1, pin->Y() - M, pin->X(), pin->Y() + M + 1)
                                           : QPainterPath());
      }
    }
}

// Pins are asked before their shape because their caption regions lie inside its body, which would
// otherwise take the hit. Where regions overlap, the earlier shape in scheme order and the lower
// pin number win.
TSchemeObject* TSchemeShapes::ObjectAt(const QPoint& point) const {
  for (const auto& shape : FShapes) {
    for (int32_t i = 0; i < shape->PinsInCount(); ++i) {
      TPinIn* pin = shape->GetPinIn(i);
      if (pin->IsHit(point)) return pin;
      if (pin->Lead() && pin->Lead()->IsHit(point)) return pin->Lead();
    }
    for (int32_t i = 0; i < shape->PinsOutCount(); ++i) {
      TPinOut* pin = shape->GetPinOut(i);
      if (pin->IsHit(point)) return pin;
      if (pin->BusBar() && pin->BusBar()->IsHit(point)) return pin->BusBar();
    }
    if (shape->IsHit(point)) return shape.get();
  }
  return nullptr;
}
