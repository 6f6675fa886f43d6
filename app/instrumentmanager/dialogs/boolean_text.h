#pragma once
// A Boolean as one of two localized words.

#include <QString>

QString BooleanText(bool value);
