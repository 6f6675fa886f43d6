#pragma once

#include <QString>

// Every "#" of text replaced by the decimal digits of number ("Ch# Level", 2 gives "Ch2 Level").
QString ReplaceHashWithNumber(const QString& text, int number);
