#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// MAT-file version 5 content written element by element into a seekable stream: nested
// matrices, data blocks and field names, each appended at the end. The 32-bit byte counts of the
// enclosing matrices are raised only after an element's bytes are in the stream, so a file cut
// off at any point never claims bytes it does not hold.

#include "core/objects/exception.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <memory>
#include <vector>

class TStream;

class EMATException : public Exception {
 public:
  using Exception::Exception;
};

struct TMATItem {
  int64_t nPosition = 0;
  TMATItem* pParent = nullptr;
  TMATItem* pDeeper = nullptr;
  TMATItem* pLower = nullptr;
};
using PMATItem = TMATItem*;

enum TMatResolution { mrSingle, mrDouble };

namespace mat {
constexpr uint32_t miINT8 = 1, miUINT16 = 4, miINT32 = 5, miUINT32 = 6, miSINGLE = 7, miDOUBLE = 9, miMATRIX = 14;
constexpr uint8_t mxCELL = 1, mxSTRUCT = 2, mxCHAR = 4, mxDOUBLE = 6, mxSINGLE = 7, mxUINT32 = 13;
// Days between MATLAB's day 0 and the application's date epoch.
constexpr double kDateOffset = 693960;
}  // namespace mat

class TMATStream {
 public:
  // The stream is not owned; it starts empty.
  explicit TMATStream(TStream& AStream);
  // Completes a pending data block and pads the end; write failures are left to the owner's
  // commit, which then fails too.
  ~TMATStream();
  TMATStream(const TMATStream&) = delete;
  TMATStream& operator=(const TMATStream&) = delete;

  // The 128-byte header, stamped with the date and time given (the application's date value).
  void WriteHeader(double ADateTime);
  void WriteHeader();
  // bBelow false: pAnItem is the parent (nil: top level). bBelow true: the matrix follows
  // pAnItem on its level.
  PMATItem AddNewMatrix(uint8_t byFlags, uint8_t byClass, const std::vector<int32_t>& arDimensions,
                        const QByteArray& sName, PMATItem pAnItem, bool bBelow);
  // Without data (pData nil) only the tag is written; the caller then writes exactly dwSize bytes
  // before the next call on the writer or CompleteDataBlock, which counts them in.
  PMATItem AddDataBlock(PMATItem pParent, uint32_t dwDataType, uint32_t dwSize, const void* pData,
                        bool bSmallFormatIfPossible);
  PMATItem AddFieldNames(PMATItem pParent, const QList<QByteArray>& sarNames);
  // Raises the count of AMATItem and every enclosing matrix; EMATException, changing nothing,
  // when any of them would pass 4294967295 bytes.
  void IncreaseSize(PMATItem AMATItem, uint32_t dwExtraSize);
  // Counts in the bytes the caller wrote after a data block without data. EMATException when
  // fewer were written.
  void CompleteDataBlock();
  void AlignEnd();

 private:
  enum class ParentCheck { Matrix, Container, Struct };
  uint32_t ReadWord(int64_t position);
  void CheckParent(PMATItem parent, ParentCheck what, const QString& prefix, const QString& suffix);
  void CheckGrowth(PMATItem item, uint64_t extra);
  PMATItem NewItem(int64_t position, PMATItem parent, PMATItem after);
  void WriteTag(uint32_t type, uint32_t size);
  void FreeItems(PMATItem item);

  TStream& FStream;
  PMATItem FFirst = nullptr;
  PMATItem FPendingItem = nullptr;
  uint32_t FPendingSize = 0;
};
