#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Unpack expressions: how to assemble one unsigned value of at most 64 bits from bit fields of
// the data elements of a frame ("1 2" is a big-endian word of bytes 1 and 2, "(1 2)[11..4]" a
// part of it, "1[0..7]" byte 1 bit-reversed). An expression compiles once into a list of
// shift-and-mask instructions that runs on any number of frames.

#include "core/objects/exception.h"
#include "core/objects/interfaces.h"

#include <QString>

#include <cstdint>
#include <vector>

struct TKxElementTypeInfo;

// Bit 0 is the least significant bit of an element.
struct TBitRange {
  int16_t FromIx;
  int16_t ToIx;
};

// Bits FromIx..ToIx of element Ix; descending (FromIx >= ToIx) keeps the bit order, ascending
// takes the bits reversed.
struct TDataSnippet {
  int64_t Ix;
  TBitRange BitRange;
};
using TDataSnippets = std::vector<TDataSnippet>;

struct TInstruction {
  int64_t DataIx;
  uint8_t DataShift;  // the lowest bit of the field
  uint8_t BitCount;   // 1..64
  uint64_t DataMask;  // the low BitCount bits
};
using TInstructions = std::vector<TInstruction>;

class ICompiledUnpackExpression : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{154B3B79-973F-418F-BBD9-D7833E9F20F8}");
  virtual int64_t MinDataLow() = 0;
  virtual int64_t MinDataHigh() = 0;
  virtual int32_t BitCountResult() = 0;
  // AData holds ADataCount elements of an unsigned integer type, numbered from ADataLow; other
  // element types give 0. Raises ERunUnpackExpression when the elements do not cover the ones
  // the expression reads.
  virtual uint64_t Run(const TKxElementTypeInfo* ADataTypeInfo, const void* AData, int64_t ADataCount,
                       int64_t ADataLow) = 0;
  // Run on AFrameCount frames, the first at AFrames and each AFrameStride bytes after the one
  // before, every one holding ADataCount elements numbered from ADataLow; the value of frame f
  // goes to AResults[f]. Raises as Run does, before any value is written.
  virtual void RunFrames(const TKxElementTypeInfo* ADataTypeInfo, const void* AFrames, int64_t AFrameStride,
                         int64_t AFrameCount, int64_t ADataCount, int64_t ADataLow, uint64_t* AResults) = 0;

 protected:
  ~ICompiledUnpackExpression() = default;
};

class ERunUnpackExpression : public Exception {
 public:
  using Exception::Exception;
};

// An element named without bits is [ABitsPerElement - 1 .. 0]; bit numbers after an element
// must lie below ABitLimit (and below 64). A blank text reads nothing and gives 0. Parse errors
// are EExpressionErrorPos with the 1-based position, a result wider than 64 bits an
// EExpressionError, a number beyond 64 bits an EConvertError.
ComPtr<ICompiledUnpackExpression> CompileUnpackExpression(const QString& AText, int32_t ABitsPerElement,
                                                          int32_t ABitLimit);
