#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A Boolean as one of two localized words.

#include <QString>

QString BooleanText(bool value);
