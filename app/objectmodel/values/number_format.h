#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The process-wide number format: the decimal separator fixed at start-up and the character
// that groups digits in wide engineering texts.

#include <QChar>
#include <QString>

QChar DecimalSeparator();
// Fixed once at start-up; tests switch it to check texts with another separator.
void SetDecimalSeparator(QChar separator);

// U+2009 THIN SPACE, inserted between digit groups and removed again before parsing.
QChar DigitGroupSeparator();

// Text held in a variant as a number, read with the process-wide decimal separator (a "." is
// accepted only when it is that separator) rather than the system locale's. False for a text
// that is not a number; value is left as it was then.
bool TryVariantTextToDouble(const QString& text, double& value);
