#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Quadrature counting of an incremental encoder on edge data that share one index base: A and B
// count four steps per cycle, up when A leads; a Z (index) edge can zero the count, every time,
// once, or once after the first edge of the home signal.

#include "objectmodel/items/published_class.h"
#include "workers/worker_base.h"

enum TWorkerEdgesToCountZeroMode : uint8_t { wetczmOff, wetczmZero, wetczmZeroOnce, wetczmZeroOnceAfterHome };
enum TWorkerEdgesToCountEdge : uint8_t { wetceRising, wetceFalling };

PTypeInfo TypeInfoEdgesToCountZeroMode();
PTypeInfo TypeInfoEdgesToCountEdge();
// The texts of both enumerations' values.
void RegisterEdgesToCountTexts();

struct TCacheEdgesToCount {
  bool bValid = false;
  int64_t nCount = 0;
  bool bPreviousSigA = false, bPreviousSigB = false, bPreviousSigZ = false, bPreviousSigHome = false;
  bool bSearchZEdge = false, bSearchHomeEdge = false;
};

class TWorkerEdgesToCount : public TKXDataWorkerMISO, public TPublishedObject {
 public:
  TWorkerEdgesToCount() = default;
  const TPublishedClass* PublishedClass() const override;

  TWorkerEdgesToCountZeroMode ZeroMode() const { return FZeroMode; }
  // Values outside the enumerations are ignored.
  void SetZeroMode(TWorkerEdgesToCountZeroMode value);
  TWorkerEdgesToCountEdge ZEdge() const { return FZEdge; }
  void SetZEdge(TWorkerEdgesToCountEdge value);
  TWorkerEdgesToCountEdge HomeEdge() const { return FHomeEdge; }
  void SetHomeEdge(TWorkerEdgesToCountEdge value);

  void InvalidateCache() override;
  TKXDataPtr GetEmptyResult() override;

 protected:
  void DoProcess() override;

 private:
  template <class T>
  void CountInto(T* out, int64_t n, const int16_t* a, const int16_t* b, const int16_t* z, const int16_t* home);

  TCacheEdgesToCount FCache;
  TWorkerEdgesToCountZeroMode FZeroMode = wetczmZero;
  TWorkerEdgesToCountEdge FZEdge = wetceRising;
  TWorkerEdgesToCountEdge FHomeEdge = wetceRising;
};
