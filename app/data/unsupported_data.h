#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// "Unsupported data.": how the data routines word an element type they cannot handle. The error
// keeps its class (callers catch by class) and the type in its fields.

#include "arrays/data_exceptions.h"

// E: EKXDUnsupportedDataType or EKXDUnsupportedInputDataType.
template <class E>
class EKXDUnsupportedDataAs final : public E {
 public:
  EKXDUnsupportedDataAs(TKXVarType dataType, const TKxRecordInfo* recordInfo)
      : E(QStringLiteral("Unsupported data."), dataType, recordInfo, nullptr) {}
};
