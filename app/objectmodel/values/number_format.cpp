/*
 * Keeps the process-wide decimal separator and reads numbers by it.
 */
#include "objectmodel/values/number_format.h"

namespace {
QChar g_decimalSeparator = u'.';
}

QChar DecimalSeparator() { return g_decimalSeparator; }

void SetDecimalSeparator(QChar separator) { g_decimalSeparator = separator; }

QChar DigitGroupSeparator() { return QChar(0x2009); }

bool TryVariantTextToDouble(const QString& text, double& value) {
  QString t = text.trimmed();
  if (t.contains(u'.') && DecimalSeparator() != u'.') return false;
  t.replace(DecimalSeparator(), u'.');
  bool ok = false;
  const double converted = t.toDouble(&ok);
  if (ok) value = converted;
  return ok;
}
