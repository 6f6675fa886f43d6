// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing the diagram: shapes with their captions and pins, then the bus bars and leads.

#include "scheme/object_scheme.h"

#include "coregui/objects/global_image_lists.h"
#include "graph/system_colours.h"
#include "scheme/scheme_objects.h"

#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

const QColor kSchemeHighlight(0xEB, 0xF5, 0xF5);  // $F5F5EB, blue lowest

// Flat caps and mitred joins keep a selected outline's corners square.
QPen SchemeSelectionPen(const QColor& color, int32_t width) {
  return QPen(QBrush(color), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
}

// Outline and fill come from the pen and brush in force, so callers set both beforehand. The odd
// width 2r - 1 puts x and y on the middle pixel.
void DrawSchemeDot(QPainter& painter, int32_t x, int32_t y, int32_t r) {
  painter.drawEllipse(QRect(x - r + 1, y - r + 1, 2 * r - 1, 2 * r - 1));
}

// The place in the scheme order, shown on each shape while shapes are dragged.
void DrawOrderNumber(QPainter& painter, const TSchemeMetrics& m, const TObjectShape& shape, int32_t number,
                     const QPalette& palette) {
  const int32_t cx = shape.Left() + m.ObjectNumberOffset, cy = shape.Top() + m.ObjectNumberOffset;
  const int32_t r = m.ObjectNumberRadius;
  painter.setPen(QPen(ToQColor(clBtnShadow), 1));
  painter.setBrush(palette.base());
  DrawSchemeDot(painter, cx, cy, r);
  // Text is drawn with the pen, so the shadow colour used for the circle has to be replaced first.
  painter.setPen(palette.color(QPalette::Text));
  painter.drawText(QRect(cx - r, cy - m.TextHeight / 2, 2 * r, m.TextHeight), Qt::AlignHCenter | Qt::AlignTop,
                   QString::number(number));
  painter.setBrush(Qt::NoBrush);
}

}  // namespace

// Regions are computed before anything is drawn, because the highlights below read them. Then the
// layers go from back to front: highlights, each shape with its number and bus bars, and the drag
// feedback on top of all.
void TObjectScheme::paintEvent(QPaintEvent*) {
  TSchemeShapes& shapes = Shapes();
  // The visible part in scheme coordinates: at origin (-100, 0) a widget 400 wide shows x from 100
  // to 499.
  shapes.CalcInsertRegions(rect().translated(-FSchemeOrigin));
  const QFontMetrics metrics = fontMetrics();
  shapes.CalcHitRegions([&metrics](const QString& text) { return metrics.horizontalAdvance(text); });
  QPainter painter(this);
  painter.fillRect(rect(), palette().base());
  // From here on drawing is in scheme coordinates. The background had to be filled before, while
  // rect() still matched the painter.
  painter.translate(FSchemeOrigin);
  if (const auto* target = dynamic_cast<const TObjectShape*>(shapes.DropTarget)) {
    if (shapes.DropPlace == plBefore) painter.fillPath(target->BeforeRegion(), kSchemeHighlight);
    if (shapes.DropPlace == plAfter) painter.fillPath(target->AfterRegion(), kSchemeHighlight);
  }
  // Must come before the bus bars are painted, since PaintBusBars leaves out leads that are not
  // visible.
  const std::vector<TLead*> hidden = HideDraggedLeads();
  if (const TSchemeObject* hot = shapes.HotObject()) painter.fillPath(hot->HitRegion(), kSchemeHighlight);
  const bool numbered =
      FDragging && !shapes.DragSelection.empty() && dynamic_cast<const TObjectShape*>(shapes.DragSelection.front());
  for (int32_t i = 0; i < shapes.Count(); ++i) {
    PaintShape(painter, *shapes.Get(i));
    if (numbered) DrawOrderNumber(painter, shapes.Metrics, *shapes.Get(i), i + 1, palette());
    PaintBusBars(painter, *shapes.Get(i));
  }
  // Undoes the hiding for exactly the leads in the list; those that were invisible before the
  // paint stay so.
  for (TLead* lead : hidden) lead->SetVisible(true);
  PaintDragFeedback(painter);
}

void TObjectScheme::PaintShape(QPainter& painter, const TObjectShape& shape) const {
  const TSchemeMetrics& m = FObjectShapes->Metrics;
  const QColor shadow = ToQColor(clBtnShadow), face = palette().button().color(), window = palette().base().color();
  const QColor selection = hasFocus() ? palette().highlight().color() : shadow;
  const QPen outline = shape.Selected() ? SchemeSelectionPen(selection, m.SelectedLineWidth) : QPen(shadow, 1);
  const QRect box = shape.Rect();
  const qreal radius = m.ShapeRoundRecDiameter / 2.0;
  // The halo is painted larger than the box and before the body, which then covers its middle and
  // leaves a rim of a units. A selected shape needs a wider one, so that it shows outside the
  // thick outline.
  if (shape.Hot()) {
    const int32_t a = shape.Selected() ? m.SelectedLineWidth + 1 : 3;
    painter.setPen(Qt::NoPen);
    painter.setBrush(kSchemeHighlight);
    painter.drawRoundedRect(box.adjusted(-a, -a, a, a), radius + a / 2.0, radius + a / 2.0);
  }
  QPainterPath body;
  body.addRoundedRect(QRectF(box), radius, radius);
  painter.fillPath(body, shape.Simple() ? face : window);
  if (!shape.Simple()) {
    // The clip keeps the square caption band inside the rounded corners. It has to be lifted
    // again, as the pins below reach outside the box.
    painter.save();
    painter.setClipPath(body);
    painter.fillRect(QRect(box.left(), box.top(), box.width(), m.ShapeCaptionHeight), face);
    painter.restore();
  }
  // Caption: the image, then the text cut to what is left of the band.
  int32_t x = box.left() + m.ShapeTextHorizontalRoundMargin;
  if (shape.ImageIndex() >= 0) {
    if (TPNGImageList* images = TGlobalImageLists::GetImageList(m.ShapeImageSize, m.ShapeImageSize))
      painter.drawImage(QPoint(x, box.top() + m.ShapeImageVerticalMargin), images->Image(shape.ImageIndex()));
    // Moves on even when no image list was found, so the caption starts at the same place either
    // way.
    x += m.ShapeImageSize + m.ShapeTextHorizontalMargin;
  }
  const QFontMetrics metrics = fontMetrics();
  const QString& caption = shape.DrawnCaption();
  painter.setPen(palette().color(QPalette::ButtonText));
  painter.drawText(QRect(x, box.top() + (m.ShapeCaptionHeight - m.TextHeight) / 2, box.right() - x, m.TextHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, caption);
  // Pins: lines from the outer ends to the box, with their names inside.
  const int32_t inputs = shape.PinsInCount() - (shape.PinsInMore() ? 1 : 0);
  for (int32_t i = 0; i < shape.PinsInCount(); ++i) {
    const TPinIn* pin = shape.GetPinIn(i);
    const bool selected = pin->Selected() || shape.Selected();
    if (i >= inputs) {
      painter.setPen(QPen(shadow, 1));
      // The step covers dash and gap together and must be above zero for the loop to end. With a
      // dash of 2 and a step of 4, two pixels are drawn and two left free.
      for (int32_t d = pin->X(); d <= box.left() + m.ShapeCornerRadius; d += m.PinDashGapLength)
        painter.drawLine(d, pin->Y(), d + m.PinDashLength - 1, pin->Y());
      continue;
    }
    // Selecting the shape also marks its pins; otherwise each line has the colour of its pin.
    painter.setPen(selected ? SchemeSelectionPen(selection, m.SelectedLineWidth) : QPen(ToQColor(pin->Color()), 1));
    painter.drawLine(pin->X(), pin->Y(), box.left(), pin->Y());
    const QString& name = pin->DrawnName();
    if (name.isEmpty()) continue;
    const QRect text(box.left() + m.ShapeTextHorizontalRoundMargin, pin->Y() - m.TextHeight / 2,
                     metrics.horizontalAdvance(name), m.TextHeight);
    // The body covered the hot fill of the caption.
    if (pin->Hot()) painter.fillRect(QRect(QPoint(box.left(), text.top()), text.bottomRight()), kSchemeHighlight);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, name);
  }
  for (int32_t i = 0; i < shape.PinsOutCount(); ++i) {
    const TPinOut* pin = shape.GetPinOut(i);
    const bool selected = pin->Selected() || shape.Selected();
    painter.setPen(selected ? SchemeSelectionPen(selection, m.SelectedLineWidth) : QPen(ToQColor(pin->Color()), 1));
    painter.drawLine(box.left() + box.width() - 1, pin->Y(), pin->X(), pin->Y());
    const QString& name = pin->DrawnName();
    if (name.isEmpty()) continue;
    const int32_t width = metrics.horizontalAdvance(name);
    // Placed from the right edge inwards: with the box at 10, width 100, margin 6 and a name 30
    // wide, the text starts at 74.
    const QRect text(box.left() + box.width() - m.ShapeTextHorizontalRoundMargin - width, pin->Y() - m.TextHeight / 2,
                     width, m.TextHeight);
    if (pin->Hot())
      painter.fillRect(QRect(text.topLeft(), QPoint(box.left() + box.width(), text.bottom())), kSchemeHighlight);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, name);
  }
  // A hot shape still has the highlight brush set here, and drawPath would fill the body with it,
  // over caption and names. The outline comes last so that it lies over the pin ends and the
  // caption band.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(outline);
  painter.drawPath(body);
}

void TObjectScheme::PaintBusBars(QPainter& painter, const TObjectShape& shape) const {
  const TSchemeMetrics& m = FObjectShapes->Metrics;
  const QColor selection = hasFocus() ? palette().highlight().color() : ToQColor(clBtnShadow);
  for (int32_t i = 0; i < shape.PinsOutCount(); ++i) {
    const TBusBar* bar = shape.GetPinOut(i)->BusBar();
    // A bar whose leads are all hidden is skipped with its pin's line. This is how a bar
    // disappears while all its connections are being dragged.
    if (!bar || !std::any_of(bar->Leads().begin(), bar->Leads().end(), [](const TLead* l) { return l->Visible(); }))
      continue;
    const QColor color = bar->Selected() ? selection : ToQColor(bar->PinOut()->Color());
    painter.setPen(bar->Selected() ? SchemeSelectionPen(color, m.SelectedLineWidth) : QPen(color, 1));
    painter.setBrush(color);
    const int32_t y0 = bar->PinOutLeadY(), px = bar->PinOut()->X(), py = bar->PinOut()->Y();
    if (bar->YTop() != bar->YBottom()) painter.drawLine(bar->X(), bar->YTop(), bar->X(), bar->YBottom());
    // The line from the pin may meet the bar at another height than the pin's own. Then a short
    // vertical at the pin joins py to y0 first.
    if (bar->OffsetPinOutLead()) painter.drawLine(px, py, px, y0);
    painter.drawLine(px, y0, bar->X(), y0);
    if (bar->HasInnerJunction()) {
      // The dot is outlined with a thin pen, as the wide selection pen would enlarge it.
      painter.setPen(QPen(color, 1));
      DrawSchemeDot(painter, bar->X(), y0, m.ConnectionRadius);
    }
    for (int32_t l = 0; l < bar->LeadsCount(); ++l) {
      const TLead* lead = bar->GetLead(l);
      if (!lead->Visible()) continue;
      const TPinIn* pin = lead->PinIn();
      const QColor leadColor = lead->Selected() ? selection : ToQColor(pin->Color());
      painter.setPen(lead->Selected() ? SchemeSelectionPen(leadColor, m.SelectedLineWidth) : QPen(leadColor, 1));
      painter.setBrush(leadColor);
      // Starts one pixel beside the bar, so a lead in its own colour does not paint over the bar's
      // line.
      painter.drawLine(bar->X() + 1, pin->Y(), pin->X(), pin->Y());
      // A dot marks a branch, not a corner: on a bar from 20 to 80 with leads at 20, 50 and 80,
      // just the one at 50 gets it.
      if (pin->Y() != bar->YTop() && pin->Y() != bar->YBottom())
        DrawSchemeDot(painter, bar->X(), pin->Y(), m.ConnectionRadius);
    }
  }
  painter.setBrush(Qt::NoBrush);
}
