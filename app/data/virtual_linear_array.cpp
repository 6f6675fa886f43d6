/*
 * Gives the computed axis array its index bounds and answers queries for its two computed-array
 * interfaces.
 */
#include "data/virtual_linear_array.h"

TKXVirtualArrayLinearFloat64::TKXVirtualArrayLinearFloat64() {
  FLow = kLow;
  FHigh = FHighMax = kHigh;
}

bool TKXVirtualArrayLinearFloat64::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IKXArrayLinear::IID) {
    *obj = static_cast<IKXArrayLinear*>(this);
  } else if (iid == IKXArrayImplicit::IID) {
    *obj = static_cast<IKXArrayImplicit*>(this);
  } else {
    return TArrayLinearFloat64::GetOwnInterface(iid, obj);
  }
  // The caller receives a counted reference for the ids answered here.
  _AddRef();
  return true;
}
