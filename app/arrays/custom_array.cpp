#include "arrays/custom_array.h"

TCustomArrayNew::TCustomArrayNew(const TKxSliceTreeItem* relative, const TKxElementTypeInfo* elementType)
    : TKxSliceTreeItem(relative),
      FElementType(TypeInfoToVarType(elementType)),
      FRecordInfo(FElementType == vtRecord ? GetBusMessageRecordInfo(elementType) : nullptr) {}

bool TCustomArrayNew::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IArrayNew::IID) {
    *obj = static_cast<IArrayNew*>(this);
    _AddRef();
    return true;
  }
  return TKxSliceTreeItem::GetOwnInterface(iid, obj);
}

void TCustomArrayNew::SetLength(int64_t count) {
  FHigh = FLow + count - 1;
  FHighMax = FHigh;
}

void TCustomArrayNew::CheckIndex(int64_t nIndex) const {
  if (nIndex < FLow || nIndex > FHigh) throw EKXDIndexOutOfBounds(nIndex, FLow, FHigh);
}

ComPtr<IArrayNew> TCustomArrayNew::AppendNodes(IArrayNew* other, bool raise) {
  auto fail = [raise](auto error) -> ComPtr<IArrayNew> {
    if (raise) throw error;
    return {};
  };
  if (IsRoot() || !other) return fail(EKXACannotAppendDifferentRoots());
  if (other->GetLow() != FHigh + 1) return fail(EKXACannotAppendNonTouching());
  const TKxLockRef lock = BeginWriteTree();
  struct EndWrite {
    const TKxLockRef& lock;
    ~EndWrite() { lock->EndWrite(); }
  } endWrite{lock};
  // The root is a node of this tree, made by CreateRelative of this class.
  IArrayNew* rootArray = static_cast<TCustomArrayNew*>(GetRoot());
  if (other->GetLow() < rootArray->GetLow() || other->GetHigh() > rootArray->GetHigh())
    return fail(EKXACannotAppendDifferentRoots());
  // other must be the very node of this tree for its range, not a copy, view or foreign slice.
  const ComPtr<IArrayNew> sameRange = rootArray->SliceFromTo(other->GetLow(), other->GetHigh());
  if (!SameObject(sameRange.get(), other)) return fail(EKXACannotAppendDifferentRoots());
  return rootArray->SliceFromTo(FLow, other->GetHigh());
}
