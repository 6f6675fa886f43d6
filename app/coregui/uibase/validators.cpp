/*
 * Checks the texts of Edit1 and Edit2 together and answers with a message or an empty string. The
 * number check may also change the form by swapping the texts; the two time checks share
 * ValidateTimes, differ only in the reader they hand it, and leave the fields as they are.
 */
#include "coregui/uibase/validators.h"

#include <QLineEdit>

#include <functional>

#include "core/resources/text_ids.h"
#include "coregui/uibase/edit_form_dbl.h"
#include "objectmodel/values/expression_front_ends.h"
#include "objectmodel/values/text_format.h"
#include "objectmodel/values/time_strings.h"

namespace {

// The English texts stand in where the table has none, so a refusal never reads as success.
QString ValuesMustDiffer() {
  return TextOrDefault(KXID_THE_VALUES_MUST_DIFFER, QStringLiteral("The values must differ."));
}

// Reads both fields as durations or times; the message, empty when both read and differ.
QString ValidateTimes(TEditFormDbl* form, const std::function<double(const QString&)>& read) {
  double values[2];
  const QLineEdit* fields[2] = {form->Edit1, form->Edit2};
  for (int i = 0; i < 2; ++i) {
    try {
      values[i] = read(fields[i]->text());
    } catch (const std::exception&) {
      // The first field that cannot be read ends the check, and its text goes into the message.
      return FormatText(InvalidValue(), {fields[i]->text()});
    }
  }
  // Values are compared, not texts, so two spellings of one time are refused as equal.
  return values[0] == values[1] ? ValuesMustDiffer() : QString();
}

}  // namespace

QString TValidators::ValidateMaxMinForm(TEditFormDbl* Sender) {
  double first = 0, second = 0;
  if (!TryEvaluateToFloat(Sender->Edit1->text(), first) || !TryEvaluateToFloat(Sender->Edit2->text(), second))
    return TextOrDefault(KXID_ENTER_VALID_NUMBERS, QStringLiteral("Enter valid numbers."));
  if (first == second) return ValuesMustDiffer();
  // The texts move as typed: "2" and "5" become "5" and "2".
  if (second > first) {
    const QString text = Sender->Edit1->text();
    Sender->Edit1->setText(Sender->Edit2->text());
    Sender->Edit2->setText(text);
  }
  return {};
}

QString TValidators::ValidateMinMaxTimeForm(TEditFormDbl* Sender) {
  return ValidateTimes(Sender, [](const QString& text) { return TimeStringToSeconds(text); });
}

QString TValidators::ValidateMinMaxDateTimeForm(TEditFormDbl* Sender) {
  return ValidateTimes(Sender, [](const QString& text) { return SecondsStringToValue(text, 0); });
}
