#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Test texts beyond ASCII, written as UTF-8 literals.

#include <QString>

inline QString U(const char* utf8) { return QString::fromUtf8(utf8); }
