#pragma once
// The process-wide number format: the decimal separator fixed at start-up and the character
// that groups digits in wide engineering texts.

#include <QChar>

QChar DecimalSeparator();
// Fixed once at start-up; tests switch it to check texts with another separator.
void SetDecimalSeparator(QChar separator);

// U+2009 THIN SPACE, inserted between digit groups and removed again before parsing.
QChar DigitGroupSeparator();
