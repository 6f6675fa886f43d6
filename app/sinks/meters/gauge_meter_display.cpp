/*
 * Shows a value on a needle child widget and decides which of two ranges the needle uses. The
 * value, unit and prefix switch go through the base class and then on to the needle, which holds
 * the value itself. The base keeps the automatic range, this class keeps a user range, and
 * AutoRange selects which of them the needle gets. Colours and geometry reach the needle in Paint,
 * so it catches up with them at the next repaint.
 */
#include "sinks/meters/gauge_meter_display.h"

#include <QLineEdit>
#include <QMenu>
#include <QPainter>

#include <cmath>

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/edit_form_dbl.h"
#include "objectmodel/values/expression_front_ends.h"
#include "objectmodel/values/text_format.h"
#include "sinks/meters/meter_popup_items.h"
#include "sinks/meters/needle_meter.h"

TMeterDisplayGauge::TMeterDisplayGauge(QWidget* parent) : TCustomMeterDisplay(parent) {
  FSettings = std::make_unique<TMeterDisplayGaugeSettings>(this);
  FDisplayType = mdtGauge;
  FAnaMeter = new TAnameter(this);
  // Pointer events reach the display, so dragging onto the needle acts as onto the display.
  FAnaMeter->setAttribute(Qt::WA_TransparentForMouseEvents);
  FAnaMeter->BGColors = {RGBColor(255, 0, 0), RGBColor(0, 128, 0), RGBColor(0, 128, 0), RGBColor(0, 128, 0),
                         RGBColor(255, 0, 0)};
  // Runs after the settings exist, because OwnColor can fall back to their default colour.
  UpdateCurrentColor();
  CreateColorActions(actColorSource, actColorCustom);
  // Tag 0 switches to the automatic range at once; the other entry's tag 1 leads to the range
  // dialog.
  actRangeAuto = NewPopupAction(this, UIString(KXID_AUTO_RANGING), 0, [this](int tag) { RangeActionExecute(tag); });
  actRangeUserDefined = NewPopupAction(this, UIString(KXID_USER_DEFINED) + QStringLiteral("..."), 1,
                                       [this](int tag) { RangeActionExecute(tag); });
}

double TMeterDisplayGauge::GetValue() const { return FAnaMeter->Value(); }

void TMeterDisplayGauge::SetValue(double x) {
  // The base's range takes x in before the needle gets the value.
  AdjustAutoRange(x);
  FAnaMeter->SetValue(x);
}

void TMeterDisplayGauge::SetValueUnit(const QString& value) {
  TCustomMeterDisplay::SetValueUnit(value);
  FAnaMeter->SetValueUnit(value);
}

void TMeterDisplayGauge::SetAutoPrefix(bool value) {
  TCustomMeterDisplay::SetAutoPrefix(value);
  FAnaMeter->SetAutoPrefix(AutoPrefix());
}

void TMeterDisplayGauge::SetMinMaxValue(double dMin, double dMax) {
  TCustomMeterDisplay::SetMinMaxValue(dMin, dMax);
  // With AutoRange off the base still records the new range, but the needle and the user range
  // stay as they are. With it on the user range is overwritten too, so a later switch to the
  // user's own range starts from the last automatic one.
  if (!AutoRange()) return;
  FAnaMeter->SetMinMaxValue(dMin, dMax);
  FUserMinValue = dMin;
  FUserMaxValue = dMax;
}

void TMeterDisplayGauge::SetAutoRange(bool value) {
  if (value == AutoRange()) return;
  TCustomMeterDisplay::SetAutoRange(value);
  // The base has already stored the switch here. Turning it on shows the base's range but keeps
  // the user range until the next SetMinMaxValue replaces it.
  if (value)
    FAnaMeter->SetMinMaxValue(MinValue(), MaxValue());
  else
    FAnaMeter->SetMinMaxValue(FUserMinValue, FUserMaxValue);
}

void TMeterDisplayGauge::SetUserRangeMin(double value) {
  if (value == FUserMinValue) return;
  FUserMinValue = value;
  // The needle takes its range as a pair, so the stored other end goes along.
  if (!AutoRange()) FAnaMeter->SetMinMaxValue(value, FUserMaxValue);
}

void TMeterDisplayGauge::SetUserRangeMax(double value) {
  if (value == FUserMaxValue) return;
  FUserMaxValue = value;
  if (!AutoRange()) FAnaMeter->SetMinMaxValue(FUserMinValue, value);
}

void TMeterDisplayGauge::UpdateCurrentColor() { SetCurrentColor(OwnColor()); }

void TMeterDisplayGauge::UpdateMinSize() {
  if (!WindowExists()) return;
  const int32_t m = Scaled(kMargin);
  const QFontMetrics fm(BoldFont(kCaptionPoints));
  const int32_t width = 2 * m + std::max(FAnaMeter->MinWidth(), fm.horizontalAdvance(Caption()));
  // For a needle of 100 by 60, a caption 80 wide with a line of 16 and a margin of 4, the width is
  // 8 + 100 = 108 and the height 16 + 16 + 60 = 92.
  const int32_t height = 4 * m + fm.height() + FAnaMeter->MinHeight();
  if (width == MinWidth() && height == MinHeight()) return;
  // The new size is stored before the event, so a handler reads the current MinWidth and
  // MinHeight.
  SetMinSize(width, height);
  if (OnMinSizeChanged) OnMinSizeChanged(this);
}

void TMeterDisplayGauge::Paint(QPainter& painter) {
  const float s = GetScale();
  const int32_t m = Scaled(kMargin);
  PaintFrame(painter, CurrentColor());
  // A tiny scale would floor to 0 points, so 1 is the least: 1.5 gives 15, 0.05 gives 1.
  const QFont font = BoldFont(std::max(int32_t(std::floor(kCaptionPoints * s)), 1));
  painter.setFont(font);
  painter.setPen(ToQColor(CurrentColor()));
  const QFontMetrics fm(font);
  const int ms = int(std::floor(m * s));
  painter.drawText(ms, ms + m + fm.ascent(), Caption());
  // The needle is centred horizontally. With a width of 300, w = 216, m = 4 and s = 2, ms is 8 and
  // x is 8 + (300 - 216 - 16) / 2 = 42, which leaves 42 on the right as well.
  const int w = int(std::floor(FAnaMeter->MinWidth() * s));
  const QRect place(ms + int(std::floor((width() - w - int(std::floor(2 * m * s))) / 2.0)),
                    m + int(std::floor(2 * m * s)) + font.pixelSize(), w, int(std::floor(FAnaMeter->MinHeight() * s)));
  // An ordinary repaint leaves the child's geometry alone; only a changed place is set.
  if (FAnaMeter->geometry() != place) FAnaMeter->setGeometry(place);
  FAnaMeter->SetPointerColor(CurrentColor());
  FAnaMeter->SetBackgroundColor(FSettings->BackgroundColor());
  PaintWarning(painter, width() - fm.height() - ms, m + int(std::floor(2 * s)), fm.height() - 1);
}

void TMeterDisplayGauge::FillPopupMenu(QMenu* menu) {
  AddColorSubmenu(menu, actColorSource, actColorCustom);
  actRangeAuto->setChecked(AutoRange());
  actRangeUserDefined->setChecked(!AutoRange());
  AddPopupSubmenu(menu, UIString(KXID_RANGE), {actRangeAuto, actRangeUserDefined});
}

void TMeterDisplayGauge::RangeActionExecute(int tag) {
  if (tag == 0) {
    SetAutoRange(true);
    return;
  }
  TEditFormDbl form(this);
  form.setWindowTitle(UIString(KXID_RANGE));
  form.SetLabelText(0, UIString(KXID_MINIMUM));
  form.SetLabelText(1, UIString(KXID_MAXIMUM));
  form.Edit1->setText(GeneralFloatText(FUserMinValue));
  form.Edit2->setText(GeneralFloatText(FUserMaxValue));
  form.ValidateType1 = form.ValidateType2 = vtFloat;
  // Each field was checked as a number before; only equal ends are refused together.
  form.OnValidateAll = [](TEditFormDbl* sender) {
    double a = 0, b = 0;
    const bool numbers = TryEvaluateToFloat(sender->Edit1->text(), a) && TryEvaluateToFloat(sender->Edit2->text(), b);
    // A refusal must never come out empty, so a missing text falls back to English.
    if (!numbers || a != b) return QString();
    return TextOrDefault(KXID_RANGE_ENDS_EQUAL, QStringLiteral("The two ends of the range must differ."));
  };
  // Cancelling leaves both the range and the automatic switch unchanged.
  if (!DialogPresenter().ExecuteDialog(form)) return;
  double a = 0, b = 0;
  if (!TryEvaluateToFloat(form.Edit1->text(), a) || !TryEvaluateToFloat(form.Edit2->text(), b)) return;
  // Ends typed in reverse are accepted: 10 and -5 become -5 to 10.
  if (b < a) std::swap(a, b);
  // Both ends are stored before the switch, since SetAutoRange(false) reads them. The setters
  // would pass the needle a half-changed range when AutoRange was already off.
  FUserMinValue = a;
  FUserMaxValue = b;
  // Switching off hands the new user range to the needle; when it was off already, do so here.
  if (AutoRange())
    SetAutoRange(false);
  else
    FAnaMeter->SetMinMaxValue(a, b);
}
