#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The run-time's range-check error: a computed value that does not fit its type.

#include "core/objects/exception.h"

class ERangeError : public Exception {
 public:
  ERangeError() : Exception(QStringLiteral("Range check error")) {}
};
