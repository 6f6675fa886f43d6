#include "data/nested_iterator.h"

#include "data/array_services.h"
#include "data/data_queries.h"

#include <memory>

using namespace data_arrays;

namespace {

enum TDataNestedIteratorState : uint8_t { istBeforeFirst, istValid, istAfterLast };

// One nesting level on the path to the current leaf, with the combined scaling of this level
// and every level above it; its elements stay held as memory while the level exists.
struct TDataNestedInteratorInfo {
  int64_t nCurrentIndex = 0;
  int64_t nLength = 0;
  ComPtr<IArrayNew> Array_;
  std::unique_ptr<TArrayData> pData;
  bool bScaled = false;
  double rGain = 1;
  double rOffset = 0;
  QString Unit_ = kUnknownUnit;

  TKXDataPtr Element(int64_t i) const { return AsDataSet(pData->As<ComPtr<IKXData>>()[i]); }
};

class TKXDataNestedIterator final : public TInterfacedObject, public virtual IKXDataIterator {
 public:
  explicit TKXDataNestedIterator(const TKXDataPtr& AData) { SetData(AData); }

  bool GetBeforeFirst() override { return FState == istBeforeFirst; }
  bool GetAfterLast() override { return FState == istAfterLast; }
  TKXDataPtr GetCurrent() override { return FCurrent; }
  std::vector<int64_t> GetCurrentIndices() override {
    std::vector<int64_t> indices;
    for (const auto& level : FNestedInfo) indices.push_back(level.nCurrentIndex);
    return indices;
  }
  void SetData(const TKXDataPtr& AData) override {
    FData = AData;
    Rewind();
  }
  TKXDataPtr GetData() override { return FData; }
  void Rewind() override { Reset(istBeforeFirst); }
  void Wind() override { Reset(istAfterLast); }
  bool Next() override { return Move(1); }
  bool Prior() override { return Move(-1); }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid != IKXDataIterator::IID) return TInterfacedObject::GetOwnInterface(iid, obj);
    *obj = static_cast<IKXDataIterator*>(this);
    _AddRef();
    return true;
  }

 private:
  void Reset(TDataNestedIteratorState state) {
    FNestedInfo.clear();
    FCurrent.reset();
    FState = state;
  }
  void Descend(int step);
  bool Move(int step);

  TKXDataPtr FData;
  TKXDataPtr FCurrent;
  TDataNestedIteratorState FState = istBeforeFirst;
  std::vector<TDataNestedInteratorInfo> FNestedInfo;
};

void TKXDataNestedIterator::Descend(int step) {
  for (;;) {
    TKXDataPtr element;
    if (FNestedInfo.empty()) {
      element = FData;
    } else {
      const auto& inner = FNestedInfo.back();
      if (inner.nCurrentIndex < 0 || inner.nCurrentIndex >= inner.nLength) return;
      element = inner.Element(inner.nCurrentIndex);
    }
    if (!IsNestedData(element)) return;
    TDataNestedInteratorInfo level;
    if (!FNestedInfo.empty()) {
      const auto& above = FNestedInfo.back();
      level.bScaled = above.bScaled;
      level.rGain = above.rGain;
      level.rOffset = above.rOffset;
      level.Unit_ = above.Unit_;
    }
    if (const auto scaled = QueryAs<IKXDataScaled>(element)) {
      level.bScaled = true;
      level.rOffset = level.rOffset + level.rGain * scaled->GetOffset();
      level.rGain = level.rGain * scaled->GetGain();
      if (level.Unit_ == kUnknownUnit) level.Unit_ = scaled->GetUnit();
    }
    level.Array_ = element->GetArray();
    level.nLength = ArrayCount(level.Array_.get());
    level.pData = std::make_unique<TArrayData>(level.Array_.get());
    level.nCurrentIndex = step > 0 || level.nLength == 0 ? 0 : level.nLength - 1;
    FNestedInfo.push_back(std::move(level));
  }
}

bool TKXDataNestedIterator::Move(int step) {
  if (FState != istValid) {
    if (!((step > 0 && FState == istBeforeFirst) || (step < 0 && FState == istAfterLast))) return false;
    FState = istValid;
    if (!IsNestedData(FData)) {
      FCurrent = FData;
      return bool(FData);
    }
    Descend(step);
    FNestedInfo.back().nCurrentIndex -= step;
  }
  while (!FNestedInfo.empty()) {
    auto& inner = FNestedInfo.back();
    inner.nCurrentIndex += step;
    if (inner.nCurrentIndex >= 0 && inner.nCurrentIndex < inner.nLength) {
      Descend(step);
      if (FNestedInfo.back().nCurrentIndex < FNestedInfo.back().nLength) break;
    }
    FNestedInfo.pop_back();
  }
  if (FNestedInfo.empty()) return false;
  const auto& leafLevel = FNestedInfo.back();
  FCurrent = leafLevel.Element(leafLevel.nCurrentIndex);
  if (leafLevel.bScaled) FCurrent = ScaleData(FCurrent, leafLevel.rGain, leafLevel.rOffset, leafLevel.Unit_);
  return true;
}

}  // namespace

ComPtr<IKXDataIterator> CreateDataIterator(const TKXDataPtr& AData) {
  return ComPtr<IKXDataIterator>(NewObject<TKXDataNestedIterator>(AData));
}
