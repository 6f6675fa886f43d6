/*
 * Builds the messages of the item layer's exceptions from a text table entry, the caller's extra
 * text and the offending value, and raises the list index error.
 */
#include "objectmodel/items/item_exceptions.h"

#include "core/resources/text_ids.h"
#include "core/routines/variant_array.h"
#include "objectmodel/values/text_format.h"

namespace {

QString JoinedFormat(uint32_t textId, const QString& fallback, const QString& extra, const QVariant& arg) {
  QString format = TextOrDefault(textId, fallback);
  // The blank is added only between two non-empty parts, so an empty extra leaves no trailing
  // blank.
  if (!format.isEmpty() && !extra.isEmpty()) format += u' ';
  format += extra;
  QString argText;
  // A value that cannot be shown as text must not replace the error being reported, so it appears
  // as a question mark.
  try {
    argText = VarToText(arg);
  } catch (const Exception&) {
    argText = QStringLiteral("?");
  }
  return FormatText(format, {argText});
}
}  // namespace

EKXUIPropertyInvalidValue EKXUIPropertyInvalidValue::CreateVal(const QVariant& value, const QString& extra) {
  return EKXUIPropertyInvalidValue(
      JoinedFormat(KXID_INVALID_VALUE, QStringLiteral("Invalid value \"%s\"."), extra, value));
}

EKXUIPropertyInvalidUnit EKXUIPropertyInvalidUnit::CreateUnit(const QVariant& unit, const QString& extra) {
  return EKXUIPropertyInvalidUnit(JoinedFormat(KXID_INVALID_UNIT, QStringLiteral("Invalid unit \"%s\"."), extra, unit));
}

void RaiseListIndexError(int32_t index) {
  throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}
