/*
 * Shows a number on a child widget of segment digits, with caption, unit and SI prefix painted
 * around it. SetValue scales the value, chooses digits and decimals and hands the result to
 * FSegmentDisplay; the prefix goes into FUnitFactor for Paint. Setters that alter the format call
 * ReapplyValue, which sends the stored value through SetValue again. A changed number of places
 * runs through UpdateSegmentConstraints into UpdateMinSize, which reports a new minimum size by
 * OnMinSizeChanged. Paint puts the child in its place, and the popup actions end in the same
 * setters.
 */
#include "sinks/meters/segment_meter_display.h"

#include <QLineEdit>
#include <QMenu>
#include <QPainter>

#include <cmath>
#include <limits>

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/edit_form.h"
#include "objectmodel/values/expression_front_ends.h"
#include "objectmodel/values/number_texts.h"
#include "sinks/meters/meter_popup_items.h"
#include "ui/value_segment_display.h"

namespace {
constexpr int32_t kSegmentSpace = 6;
}  // namespace

TMeterDisplaySegment::TMeterDisplaySegment(QWidget* parent) : TCustomMeterDisplay(parent) {
  FDisplayType = mdtSegment;
  FSettings = std::make_unique<TMeterDisplaySegmentSettings>(this);
  FSegmentDisplay = new TMeterSegmentDisplay(this);
  FSegmentDisplay->SetStyle(csNumbersOnly);
  // The child has one place more than the digit count used elsewhere in this class;
  // SetDisplayDigits adds it and DigitsActionExecute takes it off again.
  FSegmentDisplay->SetDigitCount(kDefaultDigits + 1);
  FSegmentDisplay->SetDecimalCount(kDefaultDecimals);
  FSegmentDisplay->SetSpace(kSegmentSpace);
  FSegmentDisplay->SetValue(0);
  // Pointer events reach the display, so dragging onto the digits acts as onto the display.
  FSegmentDisplay->setAttribute(Qt::WA_TransparentForMouseEvents);
  UpdateSegmentColors();
  UpdateSegmentConstraints();
  FSegmentDisplay->resize(FSegmentDisplay->minimumWidth() + 1, FSegmentDisplay->minimumHeight() + 1);
  CreatePopupActions();
}

TMeterDisplaySegmentSettings* TMeterDisplaySegment::SegmentSettings() const {
  // The cast holds because the constructor stores this settings type in FSettings.
  return static_cast<TMeterDisplaySegmentSettings*>(FSettings.get());
}

void TMeterDisplaySegment::SetValue(double x) {
  // Comes before the early return, so the range logic sees repeated values too.
  AdjustAutoRange(x);
  if ((std::isnan(x) && std::isnan(FValue)) || x == FValue) return;
  FValue = x;
  // Stays empty for NaN, so the prefix of the last number disappears with it.
  QString prefix;
  if (std::isnan(x)) {
    FSegmentDisplay->SetValue(x);
  } else if (Resolution() != 0 && FDecimalCount == kAutomatic) {
    // With a resolution and automatic decimals, the format follows from the range and not from the
    // places now on display.
    const RangeFormatInfo info = FormatInfoForRange(x, Resolution(), MinValue(), MaxValue(), AutoPrefix());
    FSegmentDisplay->SetValue(info.Value);
    if (FDigitCount == kAutomatic) SetDisplayDigits(info.Precision);
    // Integers show no decimals. With a fixed digit count, surplus digits go behind the point:
    // precision 5 with 2 decimals and 7 digits wanted gives 2 + 7 - 5 = 4 decimals, and still
    // three places before the point.
    if (FValueIsInt)
      SetDisplayDecimals(0);
    else if (FDigitCount != kAutomatic)
      SetDisplayDecimals(info.Digits + FDigitCount - info.Precision);
    else
      SetDisplayDecimals(info.Digits);
    prefix = SIPrefixForExponentGroup(info.Group);
  } else {
    // k is the number of places before the point: 7 places with 3 decimals leave 3. From 1000 on,
    // the value no longer fits and gets a prefix even with AutoPrefix off.
    const int32_t k = FSegmentDisplay->DigitCount() - FSegmentDisplay->DecimalCount() - 1;
    if (AutoPrefix() || std::fabs(x) >= std::pow(10.0, k)) {
      // The integer division moves the group by whole steps: k = 3 changes nothing, k = 0 goes one
      // group up so that the number becomes a fraction, k = 6 goes one group down.
      const int32_t group = EngExponentGroup(x, 6, 3) + (3 - k) / 3;
      x /= std::pow(1000.0, group);
      prefix = SIPrefixForExponentGroup(group);
    }
    FSegmentDisplay->SetValue(x);
  }
  if (prefix != FUnitFactor) {
    FUnitFactor = prefix;
    UpdateMinSize();
    update();
  }
}

// Formats the stored value anew after a setting changed. FValue is set to NaN first, or SetValue
// would return early for an unchanged value; a stored NaN has nothing to format.
void TMeterDisplaySegment::ReapplyValue() {
  if (std::isnan(FValue)) return;
  const double value = FValue;
  FValue = std::numeric_limits<double>::quiet_NaN();
  SetValue(value);
}

void TMeterDisplaySegment::SetDigitCount(int32_t value) {
  if (value == FDigitCount) return;
  // Automatic digits with a resolution are not set here: ReapplyValue lets SetValue choose them,
  // provided the decimals are automatic as well.
  FDigitCount = value;
  if (value != kAutomatic)
    SetDisplayDigits(value);
  else if (Resolution() == 0)
    SetDisplayDigits(kDefaultDigits);
  ReapplyValue();
}

void TMeterDisplaySegment::SetDecimalCount(int32_t value) {
  if (value == FDecimalCount) return;
  // As with the digits, automatic decimals with a resolution are left to SetValue, except that
  // integers drop them at once.
  FDecimalCount = value;
  if (value != kAutomatic)
    SetDisplayDecimals(value);
  else if (FValueIsInt)
    SetDisplayDecimals(0);
  else if (Resolution() == 0)
    SetDisplayDecimals(kDefaultDecimals);
  ReapplyValue();
}

void TMeterDisplaySegment::SetValueIsInt(bool value) {
  if (value == FValueIsInt) return;
  FValueIsInt = value;
  // Needed before ReapplyValue because without a resolution SetValue leaves the decimals alone.
  ResetDisplayDecimals();
  ReapplyValue();
}

void TMeterDisplaySegment::SetResolution(int32_t value) {
  TCustomMeterDisplay::SetResolution(value);
  if (value != 0) {
    ReapplyValue();
  } else {
    // Without a resolution SetValue no longer picks the format, so the places it chose last are
    // replaced by the fixed or default counts.
    ResetDisplayDecimals();
    if (FDigitCount == kAutomatic) SetDisplayDigits(kDefaultDigits);
  }
}

void TMeterDisplaySegment::SetAutoPrefix(bool value) {
  // The old state has to be read before the base class stores the new one.
  const bool old = AutoPrefix();
  TCustomMeterDisplay::SetAutoPrefix(value);
  if (value != old) ReapplyValue();
}

void TMeterDisplaySegment::SetDisplayColor(TColor value) {
  if (value == FDisplayColor) return;
  FDisplayColor = value;
  UpdateSegmentColors();
  update();
}

void TMeterDisplaySegment::SetDisplayDigits(int32_t n) {
  // SetValue may come here with each new value; an unchanged count must not start a new layout.
  if (FSegmentDisplay->DigitCount() == n + 1) return;
  FSegmentDisplay->SetDigitCount(n + 1);
  UpdateSegmentConstraints();
  update();
}

void TMeterDisplaySegment::SetDisplayDecimals(int32_t n) {
  if (FSegmentDisplay->DecimalCount() == n) return;
  FSegmentDisplay->SetDecimalCount(n);
  UpdateSegmentConstraints();
  update();
}

void TMeterDisplaySegment::ResetDisplayDecimals() {
  if (FDecimalCount != kAutomatic)
    SetDisplayDecimals(FDecimalCount);
  else
    SetDisplayDecimals(FValueIsInt ? 0 : kDefaultDecimals);
}

void TMeterDisplaySegment::UpdateSegmentConstraints() {
  const int32_t n = FSegmentDisplay->DigitCount();
  // Before scaling, 7 places need 19 * 7 - 6 = 127. The child is widened here if it is too narrow
  // but not made smaller; Paint sets its exact geometry.
  const int32_t minWidth = Scaled(19 * n - 6);
  FSegmentDisplay->setMinimumSize(std::max(minWidth, 0), Scaled(23));
  if (FSegmentDisplay->width() < minWidth) FSegmentDisplay->resize(minWidth, FSegmentDisplay->height());
  UpdateMinSize();
  update();
}

void TMeterDisplaySegment::UpdateSegmentColors() {
  const TColor back = FSettings->BackgroundColor();
  FSegmentDisplay->SetColor(back);
  // Must run before CurrentColor is read below. Unlit segments take the background colour and so
  // vanish, while half-lit ones get a dim tone of the current colour.
  UpdateCurrentColor();
  FSegmentDisplay->SetOnColor(CurrentColor());
  FSegmentDisplay->SetHalfColor(ScaleColorMin(CurrentColor(), 0.2, back));
  FSegmentDisplay->SetOffColor(back);
}

void TMeterDisplaySegment::UpdateCurrentColor() { SetCurrentColor(OwnColor()); }

void TMeterDisplaySegment::ScaleForPPI(int32_t ppi) {
  TCustomMeterDisplay::ScaleForPPI(ppi);
  UpdateSegmentConstraints();
}

void TMeterDisplaySegment::UpdateMinSize() {
  // Does nothing before the window exists, so calls made from the constructor can come early.
  if (!WindowExists()) return;
  const int32_t m = Scaled(kMargin);
  const QFontMetrics fm(BoldFont(kCaptionPoints));
  const QSize C(fm.horizontalAdvance(Caption()), fm.height());
  // Room for one prefix letter beside the unit.
  const QSize U(fm.horizontalAdvance(ValueUnit()) + int(std::ceil(1.25 * fm.horizontalAdvance(u'M'))), fm.height());
  const QSize S = FSegmentDisplay->minimumSize();
  // The caption forms the upper row, digits and unit the lower one. The lower of the two items is
  // centred on the other only when the digits are taller: digits of 23 beside a unit of 15 put the
  // unit 4 down.
  int32_t height = 4 * m + C.height();
  int32_t unitTop;
  if (S.height() > U.height()) {
    unitTop = height - m + int32_t(std::nearbyint((S.height() - U.height()) / 2.0));
    height += S.height();
  } else {
    unitTop = height - m;
    height += U.height();
  }
  FUnitPos = QPoint(2 * m + S.width() + 1, unitTop);
  // The wider row decides: the caption with two margins, or digits and unit with three.
  const int32_t width = C.width() > m + S.width() + U.width() ? 2 * m + C.width() : 3 * m + S.width() + U.width();
  // The owner is told of real changes only, so a resize that leads back here ends at this line.
  if (width == MinWidth() && height == MinHeight()) return;
  SetMinSize(width, height);
  if (OnMinSizeChanged) OnMinSizeChanged(this);
}

void TMeterDisplaySegment::Paint(QPainter& painter) {
  const float s = GetScale();
  const int32_t m = Scaled(kMargin);
  const TColor pen = OwnColor();
  PaintFrame(painter, pen);
  const int32_t points = int32_t(std::floor(kCaptionPoints * s));
  QFont font = BoldFont(std::max(points, 1));
  painter.setFont(font);
  painter.setPen(ToQColor(pen));
  const QFontMetrics fm(font);

  const QSize S = FSegmentDisplay->minimumSize();
  // Sizes from UpdateMinSize are multiplied by the current scale s here, as is FUnitPos further
  // down.
  const QRect place(int(std::floor(m * s)), m + int(std::floor(2 * m * s)) + font.pixelSize(),
                    int(std::floor(S.width() * s)), int(std::floor(S.height() * s)));
  // Changes to the child are collected and applied once at the end. Updating it on each paint
  // would keep asking for more paints.
  bool changed = false;
  if (FSegmentDisplay->geometry() != place) {
    FSegmentDisplay->setGeometry(place);
    changed = true;
  }
  const int32_t space = int32_t(std::floor(kSegmentSpace * s));
  if (FSegmentDisplay->Space() != space) {
    FSegmentDisplay->SetSpace(space);
    changed = true;
  }
  // Picks up a colour that was changed in the settings or elsewhere since the last paint.
  if (FSegmentDisplay->OnColor() != pen || FSegmentDisplay->Color() != FSettings->BackgroundColor()) {
    UpdateSegmentColors();
    changed = true;
  }
  painter.drawText(int(std::floor(m * s)), m + 1 + fm.ascent(), Caption());
  painter.drawText(int(std::floor(FUnitPos.x() * s)), int(std::floor(FUnitPos.y() * s)) + fm.ascent(),
                   FUnitFactor + ValueUnit());
  PaintWarning(painter, width() - fm.height() - int(std::floor(m * s)), m + int(std::floor(2 * s)), fm.height() - 1);
  if (changed) {
    FSegmentDisplay->CalculateSizes();
    FSegmentDisplay->update();
  }
}

void TMeterDisplaySegment::CreatePopupActions() {
  const QString custom = UIString(KXID_USER_DEFINED) + QStringLiteral("...");
  CreateColorActions(actColorSource, actColorCustom);
  // The tag goes straight to the setter, so -1 has to equal kAutomatic; -2 opens the input dialog
  // instead. The tags 6 and 3 must match kDefaultDigits and kDefaultDecimals, by which
  // FillPopupMenu sets the check marks.
  actDigitsAuto =
      NewPopupAction(this, UIString(KXID_AUTOMATIC_1001F5), -1, [this](int tag) { DigitsActionExecute(tag); });
  actDigitsDefault = NewPopupAction(this, QStringLiteral("6"), 6, [this](int tag) { DigitsActionExecute(tag); });
  actDigitsCustom = NewPopupAction(this, custom, -2, [this](int tag) { DigitsActionExecute(tag); });
  actDecimalsAuto =
      NewPopupAction(this, UIString(KXID_AUTOMATIC_1001F5), -1, [this](int tag) { DecimalsActionExecute(tag); });
  actDecimalsDefault = NewPopupAction(this, QStringLiteral("3"), 3, [this](int tag) { DecimalsActionExecute(tag); });
  actDecimalsCustom = NewPopupAction(this, custom, -2, [this](int tag) { DecimalsActionExecute(tag); });
  actAutoPrefix =
      NewPopupAction(this, UIString(KXID_AUTOMATIC_PREFIX), 0, [this](int) { SetAutoPrefix(!AutoPrefix()); });
}

void TMeterDisplaySegment::FillPopupMenu(QMenu* menu) {
  // The marks are taken from the current state at each filling, since the counts can also change
  // through the setters.
  actDigitsAuto->setChecked(FDigitCount == kAutomatic);
  actDigitsDefault->setChecked(FDigitCount == kDefaultDigits);
  actDigitsCustom->setChecked(FDigitCount != kAutomatic && FDigitCount != kDefaultDigits);
  actDecimalsAuto->setChecked(FDecimalCount == kAutomatic);
  actDecimalsDefault->setChecked(FDecimalCount == kDefaultDecimals);
  actDecimalsCustom->setChecked(FDecimalCount != kAutomatic && FDecimalCount != kDefaultDecimals);
  actAutoPrefix->setChecked(AutoPrefix());
  actAutoPrefix->setEnabled(Resolution() != 0);
  AddColorSubmenu(menu, actColorSource, actColorCustom);
  AddPopupSubmenu(menu, UIString(KXID_DIGITS), {actDigitsAuto, actDigitsDefault, actDigitsCustom});
  AddPopupSubmenu(menu, UIString(KXID_DECIMALS), {actDecimalsAuto, actDecimalsDefault, actDecimalsCustom});
  AddPopupItem(menu, actAutoPrefix, false);
}

void TMeterDisplaySegment::DigitsActionExecute(int tag) {
  if (tag != -2) {
    SetDigitCount(tag);
    return;
  }
  TEditForm form(this);
  form.setWindowTitle(UIString(KXID_DIGITS));
  // In automatic mode the dialog starts with the count now on display, less the child's extra
  // place.
  form.Edit->setText(QString::number(FDigitCount != kAutomatic ? FDigitCount : FSegmentDisplay->DigitCount() - 1));
  form.FValidateType = vtInteger;
  // One digit more than the decimals keeps at least one place before the point.
  form.FMin = FSegmentDisplay->DecimalCount() + 1;
  form.FMax = kMaxDigits;
  // Cancelling, or a text that yields no integer, leaves the count as it was.
  if (!DialogPresenter().ExecuteDialog(form)) return;
  int32_t value = 0;
  if (TryEvaluateToInt(form.Edit->text(), value)) SetDigitCount(value);
}

void TMeterDisplaySegment::DecimalsActionExecute(int tag) {
  if (tag != -2) {
    SetDecimalCount(tag);
    return;
  }
  TEditForm form(this);
  form.setWindowTitle(UIString(KXID_DECIMAL_COUNT));
  form.Edit->setText(QString::number(FDecimalCount != kAutomatic ? FDecimalCount : FSegmentDisplay->DecimalCount()));
  form.FValidateType = vtInteger;
  form.FMin = 0;
  // The same rule seen from the decimals: 6 digits mean 7 places in the child, so at most 5
  // decimals.
  form.FMax = FSegmentDisplay->DigitCount() - 2;
  if (!DialogPresenter().ExecuteDialog(form)) return;
  int32_t value = 0;
  if (TryEvaluateToInt(form.Edit->text(), value)) SetDecimalCount(value);
}
