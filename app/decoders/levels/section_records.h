#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the runs of a section set in either width, and the error of the decoder stages for
// input that is no section set.

#include "arrays/data_exceptions.h"
#include "arrays/records.h"

class IArrayNew;

// The runs of one held section array, begin and end of entry i counted from its Low.
class TSectionRuns {
 public:
  TSectionRuns(const void* ARecords, bool AIs32) : FRecords(ARecords), FIs32(AIs32) {}
  int64_t Begin(int64_t i) const {
    return FIs32 ? static_cast<const TSection32*>(FRecords)[i].nBegin
                 : static_cast<const TSection64*>(FRecords)[i].nBegin;
  }
  int64_t End(int64_t i) const {
    return FIs32 ? static_cast<const TSection32*>(FRecords)[i].nEnd : static_cast<const TSection64*>(FRecords)[i].nEnd;
  }

 private:
  const void* FRecords;
  bool FIs32;
};

class EKXDUnsupportedSectionData : public EKXDUnsupportedInputDataType {
 public:
  explicit EKXDUnsupportedSectionData(TKXVarType AType)
      : EKXDUnsupportedInputDataType(QStringLiteral("Unsupported data."), AType, nullptr, nullptr) {}
};
