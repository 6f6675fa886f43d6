#include "coregui/uibase/validators.h"

#include <QLineEdit>

#include <functional>

#include "coregui/uibase/edit_form_dbl.h"
#include "objectmodel/values/expression_front_ends.h"
#include "objectmodel/values/text_format.h"
#include "objectmodel/values/time_strings.h"

namespace {

constexpr uint32_t kValuesMustDifferTextID = 0x10017E;
constexpr uint32_t kEnterANumberTextID = 0x100482;
constexpr uint32_t kNotAValidTimeTextID = 0x100479;

// The texts stand in for the table's where it has none, so a refusal never reads as success.
QString ValuesMustDiffer() { return TextOrDefault(kValuesMustDifferTextID, QStringLiteral("The values must differ.")); }

// Reads both fields as moments or durations; the error text, or empty when both differ.
QString ValidateTimes(TEditFormDbl* form, const std::function<double(const QString&)>& read) {
  double values[2];
  QLineEdit* fields[2] = {form->Edit, form->Edit2};
  for (int i = 0; i < 2; ++i) {
    try {
      values[i] = read(fields[i]->text());
    } catch (const std::exception&) {
      return FormatText(TextOrDefault(kNotAValidTimeTextID, QStringLiteral("\"%s\" is not a valid time.")), {fields[i]->text()});
    }
  }
  return values[0] == values[1] ? ValuesMustDiffer() : QString();
}

}  // namespace

QString TValidators::ValidateMaxMinForm(TEditFormDbl* Sender) {
  double first = 0, second = 0;
  if (!TryEvaluateToFloat(Sender->Edit->text(), first) || !TryEvaluateToFloat(Sender->Edit2->text(), second))
    return TextOrDefault(kEnterANumberTextID, QStringLiteral("Enter a number."));
  if (first == second) return ValuesMustDiffer();
  if (first < second) {
    const QString text = Sender->Edit->text();
    Sender->Edit->setText(Sender->Edit2->text());
    Sender->Edit2->setText(text);
  }
  return {};
}

QString TValidators::ValidateMinMaxTimeForm(TEditFormDbl* Sender) {
  return ValidateTimes(Sender, [](const QString& text) { return TimeStringToSeconds(text); });
}

QString TValidators::ValidateMinMaxDateTimeForm(TEditFormDbl* Sender, double dateTime) {
  return ValidateTimes(Sender, [dateTime](const QString& text) { return SecondsStringToValue(text, dateTime); });
}
