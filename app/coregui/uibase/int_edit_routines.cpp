#include "coregui/uibase/int_edit_routines.h"

#include "objectmodel/values/expression_front_ends.h"

#include <QLineEdit>

#include <algorithm>
#include <limits>

namespace {

int64_t WriteClamped(QLineEdit* edit, int64_t value, int64_t min, int64_t max) {
  value = std::clamp(value, std::min(min, max), std::max(min, max));
  edit->setText(QString::number(value));
  return value;
}

}  // namespace

int64_t ClampIntValue(QLineEdit* Edit, int64_t Min, int64_t Max) {
  return WriteClamped(Edit, EvaluateToInt64(Edit->text()), Min, Max);
}

int64_t StepIntValue(QLineEdit* Edit, bool Up, int64_t Min, int64_t Max) {
  const int64_t value = EvaluateToInt64(Edit->text());
  // Stepping past the ends of the type would overflow; the clamp keeps it there anyway.
  const int64_t stepped = Up ? (value == std::numeric_limits<int64_t>::max() ? value : value + 1)
                             : (value == std::numeric_limits<int64_t>::min() ? value : value - 1);
  return WriteClamped(Edit, stepped, Min, Max);
}
