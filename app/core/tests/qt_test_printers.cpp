/*
 * Converts through toStdString, so the stream gets UTF-8 between the quotes.
 */
#include "core/tests/qt_test_printers.h"

#include <QString>

#include <ostream>

void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
