#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Sampling runs on a bit grid: each bit period gives one bit, True where its sample point lies
// inside a run (False with Invert). The base class keeps the grid between parts; the variant
// with resynchronisation restarts the grid at the first sample of every run, so the decoder's
// clock follows the transmitter's edges.

#include "workers/worker_base.h"

#include "arrays/records.h"

#include <cstdint>
#include <vector>

class IKXDataFactory;

// A sample point that falls on an edge: at an even number of samples a bit, a run of a whole
// number of bits and a half (an edge that moved by half a bit) ends exactly on one. The grid
// counts that bit for the run before the edge; the bit is in doubt, and a reader that checks its
// frames may read it the other way (Turned). The edges of a frame's last run take readings of their
// own: they may lie on other grids (a CAN frame's acknowledge slot, which the receivers send).
enum class TTiedBits : uint8_t { AsTheGrid, Turned };
struct TFrameTies {
  TTiedBits Runs = TTiedBits::AsTheGrid, LastRunStart = TTiedBits::AsTheGrid, LastRunEnd = TTiedBits::AsTheGrid;
};

class TCustomWorkerSectionToBits : public TKXDataWorkerSISO {
 public:
  // In the unit of the input's time base; values not above 0 are ignored.
  double BitDuration() const { return FBitDuration; }
  void SetBitDuration(double value);
  bool Invert() const { return FInvert; }
  void SetInvert(bool value) { FInvert = value; }
  // The sample point within a bit, 0 (its start) to 1 (its end); other values are ignored.
  double SamplePosition() const { return FSamplePosition; }
  void SetSamplePosition(double value);

  TKXDataPtr GetEmptyResult() override;
  void InvalidateCache() override;

  // The bits of one frame that is a whole record of its own, its grid starting at ARange's
  // begin, as DoProcess gives them for such a set, bits on edges read as ATies says;
  // ASamplesPerBit is the bit duration in samples. Only the first AMaxBits are made: a caller that
  // needs no more allocates no more. Returns whether a sample point fell on an edge (TFrameTies).
  bool FrameBits(const void* pSections, bool AIs32, int64_t nLength, const TSection64& ARange, double ASamplesPerBit,
                 std::vector<int16_t>& ABits, int64_t AMaxBits = INT32_MAX, TFrameTies ATies = {});

 protected:
  TCustomWorkerSectionToBits() = default;
  void DoProcess() override;

  // Writes the bits of nLength runs into ABitArray (room for ACapacity bits) and returns how
  // many it wrote. nBaseLastIndex is the last sample of the input range, dBitDuration in samples.
  virtual int64_t WorkSpecificMethod(const void* pSections, bool AIs32, int64_t nLength, int64_t nBaseLastIndex,
                                     double dBitDuration, int16_t* ABitArray, int64_t ACapacity) = 0;
  virtual void PostProcessResult(IKXDataFactory* AResultFactory, const TKXDataPtr& AInput,
                                 const TSection64& AInputRange) {}

  int64_t FLastHigh = -1;
  // Of the frame FrameBits reads; DoProcess reads as the grid.
  TFrameTies FTies;
  bool FTied = false;
  double FPosition = 0;
  int64_t FPositionOffset = 0;
  double FBitDuration = 1.0;
  bool FInvert = false;
  double FSamplePosition = 0.5;
};

class TWorkerSectionToBitsReSync : public TCustomWorkerSectionToBits {
 public:
  TWorkerSectionToBitsReSync() = default;
  static TKXDataPtr Perform(const TKXDataPtr& AInput, double dBitDuration, bool bInvert);

 protected:
  int64_t WorkSpecificMethod(const void* pSections, bool AIs32, int64_t nLength, int64_t nBaseLastIndex,
                             double dBitDuration, int16_t* ABitArray, int64_t ACapacity) override;
  // The bits become the one element of an array of arrays over a one-section base.
  void PostProcessResult(IKXDataFactory* AResultFactory, const TKXDataPtr& AInput,
                         const TSection64& AInputRange) override;
};
