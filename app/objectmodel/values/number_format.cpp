#include "objectmodel/values/number_format.h"

namespace {
QChar g_decimalSeparator = u'.';
}

QChar DecimalSeparator() { return g_decimalSeparator; }

void SetDecimalSeparator(QChar separator) { g_decimalSeparator = separator; }

QChar DigitGroupSeparator() { return QChar(0x2009); }
