#include "coregui/routines/edit_form_multi_kind.h"

#include <QLineEdit>
#include <QRadioButton>
#include <cmath>

#include "core/resources/app_ini.h"
#include "coregui/uibase/dpi_scaling.h"
#include "objectmodel/values/expression_front_ends.h"
#include "objectmodel/values/number_format.h"

namespace {

const QString kInputKindsSection = QStringLiteral("Input kinds");
constexpr int kRadioLeft = 5;
constexpr int kRadioWidth = 288;
constexpr int kRowHeight = 20;

// A double in the process-wide number format.
QString FloatText(double x) { return QString::number(x, 'g', 15).replace(u'.', DecimalSeparator()); }

}  // namespace

TEditFormMultiKnd::TEditFormMultiKnd(QWidget* parent)
    : TEditForm(parent), FRadioRightMargin(width() - ScaleForDpi(kRadioLeft) - ScaleForDpi(kRadioWidth)) {}

void TEditFormMultiKnd::SetKindCount(int32_t n) {
  n = std::max(0, n);
  Kinds.resize(n);
  while (FKindRadios.size() > n) delete FKindRadios.takeLast();
  for (int32_t i = int32_t(FKindRadios.size()); i < n; ++i) {
    auto* radio = new QRadioButton(this);
    radio->setGeometry(ScaleForDpi(kRadioLeft), ScaleForDpi(kRowHeight * i + 8), ScaleForDpi(kRadioWidth),
                       radio->sizeHint().height());
    connect(radio, &QRadioButton::clicked, this, [this, i] { SetCurrentKind(i); });
    radio->show();
    FKindRadios << radio;
  }
  // Sizes are client sizes here: the height limits hold the client height the kinds need.
  const int height = ScaleForDpi(kRowHeight * n + 73);
  setMinimumHeight(height);
  setMaximumHeight(height);
  Edit->move(Edit->x(), ScaleForDpi(kRowHeight * n + 8));
  resize(width(), height);
  Realign();
}

void TEditFormMultiKnd::CarryValueOver(const TEditKind& kind) {
  const QString text = Edit->text();
  if (!FAutoConvert || FCurrentKind < 0 || FValidateType == vtNone || text.isEmpty()) return;
  double x = 0;
  try {
    x = FValidateType == vtInteger ? double(EvaluateToInt64(text)) : EvaluateToFloat(text);
  } catch (...) {
    return;  // a text that is no number stays as it was
  }
  // An empty old range has no place to carry over; the text stays.
  if (FMax == FMin) return;
  const double value = kind.rMin + (x - FMin) / (FMax - FMin) * (kind.rMax - kind.rMin);
  if (!std::isfinite(value)) return;
  if (kind.ValidateType == vtInteger) {
    if (std::fabs(value) >= 9.2e18) return;
    Edit->setText(QString::number(int64_t(std::nearbyint(value))));  // halves to even
  } else if (kind.ValidateType == vtFloat) {
    Edit->setText(FloatText(value));
  }
}

void TEditFormMultiKnd::SetCurrentKind(int32_t Value) {
  if (Value == FCurrentKind || Value < 0 || Value >= KindCount()) return;
  const TEditKind& kind = Kinds[Value];
  CarryValueOver(kind);
  FCurrentKind = Value;
  FMin = kind.rMin;
  FMax = kind.rMax;
  FValidateType = kind.ValidateType;
  if (Value < FKindRadios.size()) FKindRadios[Value]->setChecked(true);
}

void TEditFormMultiKnd::SetIniInputKindID(const QString& Value) {
  FIniInputKindID = Value;
  if (Value.isEmpty()) return;
  TAppIniAccess ini;
  SetCurrentKind(ini->ReadInteger(kInputKindsSection, Value, FCurrentKind));
}

void TEditFormMultiKnd::FormShow() {
  TEditForm::FormShow();
  for (int32_t i = 0; i < FKindRadios.size() && i < KindCount(); ++i)
    FKindRadios[i]->setText(Kinds[i].wsCaption + QStringLiteral(" [") + Kinds[i].wsUnit + u']');
}

void TEditFormMultiKnd::resizeEvent(QResizeEvent* event) {
  TEditForm::resizeEvent(event);
  // The radio buttons keep their right margin when the form grows.
  for (QRadioButton* radio : FKindRadios)
    radio->resize(std::max(0, width() - radio->x() - FRadioRightMargin), radio->height());
}

void TEditFormMultiKnd::done(int result) {
  if (result == QDialog::Accepted && !FIniInputKindID.isEmpty()) {
    try {
      TAppIniAccess ini;
      ini->WriteInteger(kInputKindsSection, FIniInputKindID, FCurrentKind);
      ini->UpdateFile();
    } catch (...) {
      // The kind is only a convenience for the next time; the entered value still counts.
    }
  }
  TEditForm::done(result);
}
