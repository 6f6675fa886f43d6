#include "processing/resampling/reused_outputs.h"

#include "arrays/kx_array.h"
#include "arrays/slice_tree.h"
#include "arrays/tree_lock_scope.h"

namespace {

// Smaller outputs come from memory the heap reuses by itself: keeping them would only hold it.
constexpr int64_t kReusedFromBytes = int64_t(16) << 20;

bool Fits(IArrayNew* AArray, TKXVarType AType, int32_t ALength, int64_t ALow) {
  return AArray->GetElementType() == AType && AArray->GetLength() == ALength && AArray->GetLow() == ALow;
}

// Nobody but the one reference of the caller reaches the storage: a root (its slices share its
// block but do not keep it alive, so they are looked for) with one reference and no slice. With
// one reference nobody else can make a slice or take another reference meanwhile.
bool HeldOnlyByCaller(IArrayNew* AArray) {
  auto* node = dynamic_cast<TKxSliceTreeItem*>(AArray);
  if (!node || !node->IsRoot() || node->RefCount() != 1) return false;
  const TKxTreeReadScope lock(*node);
  return node->FirstChild() == nullptr;
}

}  // namespace

ComPtr<IArrayNew> TReusedOutputs::Take(TKXVarType AType, int32_t ALength, int64_t ALow) {
  // References in elements would be overwritten without being released.
  const bool plain = AType > vtUndefined && AType < vtIKXData;
  if (!plain || int64_t(ALength) * VarTypeSize(AType) < kReusedFromBytes)
    return TKXArray::CreateUnset(AType, ALength, ALow);
  for (size_t i = 0; i < FKept.size(); ++i)
    if (FKept[i] && Fits(FKept[i].get(), AType, ALength, ALow) && HeldOnlyByCaller(FKept[i].get())) {
      FLastTaken = i;
      return FKept[i];
    }
  // A new one takes the place of a kept one that no longer fits, else of the one taken before.
  size_t slot = 1 - FLastTaken;
  for (size_t i = 0; i < FKept.size(); ++i)
    if (!FKept[i] || !Fits(FKept[i].get(), AType, ALength, ALow)) slot = i;
  FKept[slot] = TKXArray::CreateUnset(AType, ALength, ALow);
  FLastTaken = slot;
  return FKept[slot];
}
