/*
 * Shows one measured number, or a free text in its place, under a caption in a meter of fixed
 * height. The setters for value, unit, resolution and range all lead to UpdateDisplayStr, which
 * rebuilds the stored string and asks for a repaint. A free text clears FValueValid, and that flag
 * keeps those rebuilds from overwriting it until the next SetValue. Painting does not format
 * anything: it draws the stored string, cut to the current width.
 */
#include "sinks/meters/text_meter_display.h"

#include <QMenu>
#include <QPainter>

#include <cmath>
#include <limits>

#include "core/routines/string_routines.h"
#include "objectmodel/values/number_texts.h"

namespace {
constexpr int32_t kTextPoints = 12;
constexpr int32_t kStartWidth = 100;
}  // namespace

TMeterDisplayText::TMeterDisplayText(QWidget* parent) : TCustomMeterDisplay(parent) {
  FDisplayType = mdtText;
  FSettings = std::make_unique<TMeterDisplayTextSettings>(this);
  resize(kStartWidth, kFixedHeight);
  SetMinSize(kStartWidth, kFixedHeight);
  SetMaxHeight(kFixedHeight);
  CreateColorActions(actColorSource, actColorCustom);
}

void TMeterDisplayText::SetValue(double x) {
  FValue = x;
  FValueValid = true;
  UpdateDisplayStr();
}

// SetValue runs first so that GetValue returns NaN while a text is shown. It also sets
// FValueValid, so the flag has to be cleared after the call, not before.
void TMeterDisplayText::SetDisplayStr(const QString& value) {
  SetValue(std::numeric_limits<double>::quiet_NaN());
  FValueValid = false;
  // FDisplayStr holds the NaN placeholder by now, so the new text is compared with that and not
  // with the text shown before.
  if (value == FDisplayStr) return;
  FDisplayStr = value;
  update();
}

void TMeterDisplayText::SetValueUnit(const QString& value) {
  if (value == ValueUnit()) return;
  TCustomMeterDisplay::SetValueUnit(value);
  UpdateDisplayStr();
}

void TMeterDisplayText::SetResolution(int32_t value) {
  TCustomMeterDisplay::SetResolution(value);
  UpdateDisplayStr();
}

void TMeterDisplayText::SetMinMaxValue(double dMin, double dMax) {
  if (dMin == MinValue() && dMax == MaxValue()) return;
  TCustomMeterDisplay::SetMinMaxValue(dMin, dMax);
  UpdateDisplayStr();
}

void TMeterDisplayText::UpdateDisplayStr() {
  if (!FValueValid) return;
  if (std::isnan(FValue)) {
    // Without a unit the trim leaves just "-".
    FDisplayStr = (QStringLiteral("- ") + ValueUnit()).trimmed();
  } else {
    // The prefix is always chosen automatically here, whatever AutoPrefix says.
    FDisplayStr = (FloatToFixedStringForRange(FValue, Resolution(), MinValue(), MaxValue(), true) + u' ' +
                   SIPrefixForRange(FValue, Resolution(), MinValue(), MaxValue(), true) + ValueUnit())
                      .trimmed();
  }
  update();
}

// The height adds up the rows of Paint: two margins, the caption, one margin, the value and a last
// margin. The value's width is left out because ShownText shortens it to fit.
void TMeterDisplayText::UpdateMinSize() {
  if (!WindowExists()) return;
  const int32_t m = Scaled(kMargin);
  const QFontMetrics caption(BoldFont(kCaptionPoints));
  const QFontMetrics text(BoldFont(kTextPoints));
  const int32_t width = 2 * m + caption.horizontalAdvance(Caption());
  const int32_t height = 4 * m + caption.height() + text.height();
  // Returning here keeps OnMinSizeChanged to real changes.
  if (width == MinWidth() && height == MinHeight()) return;
  SetMinSize(width, height);
  if (OnMinSizeChanged) OnMinSizeChanged(this);
}

void TMeterDisplayText::Paint(QPainter& painter) {
  const int32_t m = Scaled(kMargin);
  const TColor pen = OwnColor();
  PaintFrame(painter, pen);
  painter.setPen(ToQColor(pen));
  const QFont captionFont = BoldFont(kCaptionPoints);
  painter.setFont(captionFont);
  const QFontMetrics caption(captionFont);
  painter.drawText(m, 2 * m + caption.ascent(), Caption());
  const QFont textFont = BoldFont(kTextPoints);
  painter.setFont(textFont);
  const QFontMetrics text(textFont);
  // drawText takes the baseline, hence the ascent on top of the row's upper edge.
  painter.drawText(m, 3 * m + caption.height() + text.ascent(), ShownText());
  PaintWarning(painter, width() - text.height() - m, m + 2, text.height() - 1);
}

QString TMeterDisplayText::ShownText() const {
  const QFontMetrics text(BoldFont(kTextPoints));
  const int32_t room = width() - 2 * Scaled(kMargin);
  QString shown = FDisplayStr;
  // Each round cuts the full string again, one character shorter, so the dots do not pile up. A
  // text exactly as wide as the room is shortened too.
  for (qsizetype n = FDisplayStr.size() - 1; n >= 0 && text.horizontalAdvance(shown) >= room; --n)
    shown = TruncateWithEllipsis(FDisplayStr, int32_t(n));
  return shown;
}

void TMeterDisplayText::FillPopupMenu(QMenu* menu) { AddColorSubmenu(menu, actColorSource, actColorCustom); }
