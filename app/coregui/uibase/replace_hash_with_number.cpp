/*
 * Puts the number's digits into a copy; the caller's text stays unchanged.
 */
#include "coregui/uibase/replace_hash_with_number.h"

QString ReplaceHashWithNumber(const QString& text, int number) {
  return QString(text).replace(u'#', QString::number(number));
}
