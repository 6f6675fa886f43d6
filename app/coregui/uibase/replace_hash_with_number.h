#pragma once

#include <QString>

// Every "#" of text replaced by the decimal digits of number ("Ch# Level", 2 gives "Ch2 Level").
// Interface of this area; no caller in the program yet.
QString ReplaceHashWithNumber(const QString& text, int number);
