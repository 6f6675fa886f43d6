// SPDX-License-Identifier: GPL-3.0-or-later
// The range dialogs of a scale: the visible window and the full range, typed in the scale's own
// text format (durations, moments or numbers).

#include <QCheckBox>
#include <QLineEdit>

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/edit_form_dbl.h"
#include "coregui/uibase/validators.h"
#include "graph/custom_scale.h"
#include "graph/time_texts.h"
#include "objectmodel/values/expression_front_ends.h"
#include "objectmodel/values/number_texts.h"
#include "objectmodel/values/time_strings.h"

namespace {

// How the fields of one dialog are written, checked and read back.
struct TRangeFields {
  std::function<QString(double)> write;
  std::function<double(const QString&)> read;
};

TRangeFields FieldsFor(TTextFormat format, double dateTime, double u, int beforeDot, TEditFormDbl& form) {
  if (format == tfDateTime && dateTime <= 0) format = tfTime;
  switch (format) {
    case tfTime:
      form.OnValidateAll = TValidators::ValidateMinMaxTimeForm;
      return {[=](double v) { return RemoveThinSpaces(TimeSpanToString(v, u, beforeDot, 0)); },
              [](const QString& t) { return TimeStringToSeconds(t); }};
    case tfDateTime:
      form.OnValidateAll = TValidators::ValidateMinMaxDateTimeForm;
      return {[=](double v) { return AbsoluteTimeToString(dateTime, v, u); },
              [dateTime](const QString& t) { return SecondsStringToValue(t, dateTime); }};
    default:
      form.ValidateType1 = form.ValidateType2 = vtFloat;
      form.OnValidateAll = TValidators::ValidateMaxMinForm;
      return {[](double v) { return FloatToEngString(v, 6, 3, 0).trimmed(); },
              [](const QString& t) { return EvaluateToFloat(t); }};
  }
}

// Fills the two fields, minimum first on a horizontal scale and maximum first on a vertical one;
// true with both values read back when the form was confirmed and readable.
bool AskRange(TEditFormDbl& form, const TRangeFields& fields, bool vertical, double lo, double hi, double& a,
              double& b) {
  const uint32_t first = vertical ? KXID_MAXIMUM : KXID_MINIMUM, second = vertical ? KXID_MINIMUM : KXID_MAXIMUM;
  form.SetLabelText(0, UIString(first) + u':');
  form.SetLabelText(1, UIString(second) + u':');
  form.Edit->setText(fields.write(vertical ? hi : lo));
  form.Edit2->setText(fields.write(vertical ? lo : hi));
  if (!DialogPresenter().ExecuteDialog(form)) return false;
  try {
    a = fields.read(form.Edit->text());
    b = fields.read(form.Edit2->text());
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

}  // namespace

void TCustomScale::EditVisibleRange() {
  TEditFormDbl form(this);
  form.setWindowTitle(UIString(KXID_VISIBLE_RANGE));
  const TRangeFields fields = FieldsFor(TextFormat(), DateTime(), ScaleValueUncertainty(), BeforeDot(), form);
  double a = 0, b = 0;
  if (AskRange(form, fields, Orientation() == ooVertical, MinVisible(), MaxVisible(), a, b)) SetMinMaxVisible(a, b);
}

void TCustomScale::EditFullRange() {
  TEditFormDblChk form(this);
  form.setWindowTitle(UIString(KXID_FULL_RANGE));
  form.CheckBox->setText(UIString(KXID_FIXED));
  form.CheckBox->setChecked(true);
  const TRangeFields fields = FieldsFor(TextFormat(), DateTime(), ScaleValueUncertainty(), BeforeDot(), form);
  double a = 0, b = 0;
  if (!AskRange(form, fields, Orientation() == ooVertical, MinVal(), MaxVal(), a, b)) return;
  SetMinMaxVal(std::min(a, b), std::max(a, b));
  SetRangeFixed(form.CheckBox->isChecked());
}
