#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Match-data expressions: a blank-separated list of non-negative integers ("16 0x2A $FF") that
// the start of a transfer or a stretch of a word stream must equal. Compiled once, compared
// against words that may arrive in pieces, so that a partial match resumes with the next words.

#include "core/objects/interfaces.h"
#include "core/objects/shared_records.h"

#include <QString>

#include <cstdint>

class IArrayNew;
struct TKxElementTypeInfo;

// Data words are UInt8, UInt16, UInt32 or UInt64 elements; word i has the absolute index
// ADataLow + i.
class ICompiledMatchDataExpression : public virtual IInterface {
 public:
  // Whether the data begin with the expression.
  virtual bool MatchData(const TKxElementTypeInfo* AType, const void* AData, int64_t ACount) = 0;
  virtual bool MatchData(IArrayNew* AArray) = 0;
  // Compares the words from index AMatched on with the expression's values of the same index;
  // undefined while the words agree but end before the expression does.
  virtual TTriState MatchDataProgressive(const TKxElementTypeInfo* AType, const void* AData, int64_t ACount,
                                         int32_t& AMatched, int64_t ADataLow) = 0;
  // The first place from AMatchPos on where the expression occurs; resumable across calls.
  virtual bool SearchDataProgressive(const TKxElementTypeInfo* AType, const void* AData, int64_t ACount,
                                     int64_t& AMatchPos, int32_t& AMatched, int64_t ADataLow) = 0;

 protected:
  ~ICompiledMatchDataExpression() = default;
};

// Raises EExpressionErrorPos for text that is no such list, EExpressionError for a value above
// AMaximum (also beyond 64 bits). An empty or blank text matches with AEmptyResult.
ComPtr<ICompiledMatchDataExpression> CompileMatchDataExpression(const QString& AText, uint64_t AMaximum,
                                                                bool AEmptyResult);
