#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A buffer whose first element lies on a power-of-two boundary, for vector code. Its contents are
// not kept across a length change: the caller refills it.

#include <cstdint>
#include <memory>
#include <span>

class TCustomAlignedArray {
 public:
  virtual ~TCustomAlignedArray();
  TCustomAlignedArray(const TCustomAlignedArray&) = delete;
  TCustomAlignedArray& operator=(const TCustomAlignedArray&) = delete;

  void SetLength(int32_t nLength);
  int32_t Length() const { return FLength; }
  uint32_t Alignment() const { return FAlignment; }
  // Null while the length is 0.
  void* DataStart() const { return FDataStart; }

 protected:
  // Raises "<class name>: alignment must by a power of 2!" for 0 or another alignment.
  TCustomAlignedArray(const char* className, uint32_t elementSize, int32_t nLength, uint32_t dwAlignment);
  // The start was withdrawn or moved.
  virtual void DataStartChanged() {}

 private:
  void WithdrawStart();

  uint32_t FAlignment;
  uint32_t FElementSize;
  int32_t FLength = 0;
  std::unique_ptr<uint8_t[]> FData;
  uint8_t* FDataStart = nullptr;
};

class TAlignedArrayDouble : public TCustomAlignedArray {
 public:
  TAlignedArrayDouble(int32_t nLength, uint32_t dwAlignment);
  ~TAlignedArrayDouble() override;
  // A view of Length doubles, renewed whenever the storage moves.
  std::span<double> Data() const { return FDataStartAlias; }

 protected:
  void DataStartChanged() override;

 private:
  std::span<double> FDataStartAlias;
};
