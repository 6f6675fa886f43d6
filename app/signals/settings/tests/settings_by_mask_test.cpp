// SPDX-License-Identifier: GPL-3.0-or-later
// Copying chosen settings between planes: what counts as not copied, and clearing by mask.
#include "signals/settings/settings_by_mask.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// One plane of settings: a value table where some settings cannot be read, some writes are
// rejected and some are stored altered.
struct FakePlane {
  std::map<TSettingIndex, int64_t> values;
  TSettingMask unreadable = 0, rejected = 0, altered = 0;
  ComPtr<TCustomSettings> settings{NewObject<TCustomSettings>(
      nullptr,
      [this](TSettingIndex s, int64_t n) -> HRESULT {
        if (rejected & SettingBit(s)) return E_INVALIDARG;
        values[s] = (altered & SettingBit(s)) ? n + 1 : n;
        return S_OK;
      },
      [this](TSettingIndex s, int64_t& n) -> HRESULT {
        if (unreadable & SettingBit(s)) return E_FAIL;
        const auto found = values.find(s);
        n = found == values.end() ? 0 : found->second;
        return S_OK;
      },
      [](uint32_t) { return ~TSettingMask(0); })};
};

class FakeCurNext : public TOwnInterfacedObject, public virtual ICurNext {
 public:
  FakeCurNext() : TOwnInterfacedObject(nullptr) {}
  ComPtr<ISettings> GetCurrent() override { return GetCurNext(0); }
  ComPtr<ISettings> GetNext() override { return GetCurNext(1); }
  ComPtr<ISettings> GetCurNext(int32_t index) override {
    return ComPtr<ISettings>(planes[index == 0 ? 0 : 1].settings.get());
  }
  FakePlane planes[2];

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ICurNext::IID) return Provide<ICurNext>(this, obj);
    return TOwnInterfacedObject::GetOwnInterface(iid, obj);
  }
};

TEST(SettingsByMask, CopiesThePlaneAndReportsWhatDidNotArrive) {
  ComPtr<FakeCurNext> source(NewObject<FakeCurNext>()), destination(NewObject<FakeCurNext>());
  FakePlane& from = source->planes[1];
  FakePlane& to = destination->planes[1];
  for (TSettingIndex s : {2, 3, 4, 5, 6, 7}) from.values[s] = 100 + s;
  from.unreadable = SettingBit(4) | SettingBit(5);
  to.unreadable = SettingBit(5);  // unreadable on both sides: nothing lost
  to.rejected = SettingBit(6);
  to.altered = SettingBit(7);
  const TSettingMask mask = 0xFC | SettingBit(9);
  EXPECT_EQ(CopySettingsByMask(1, source.get(), destination.get(), mask),
            SettingBit(4) | SettingBit(6) | SettingBit(7));
  EXPECT_EQ(to.values[2], 102);
  EXPECT_EQ(to.values[3], 103);
  EXPECT_EQ(to.values.count(4), 0u);
  EXPECT_TRUE(destination->planes[0].values.empty()) << "the other plane stays untouched";
  // A setting outside the mask is neither read nor written.
  EXPECT_EQ(to.values.count(8), 0u);
}

TEST(SettingsByMask, ZeroesOnlyTheMaskedSettings) {
  ComPtr<FakeCurNext> destination(NewObject<FakeCurNext>());
  FakePlane& plane = destination->planes[0];
  for (TSettingIndex s : {2, 3, 63}) plane.values[s] = 7;
  ZeroSettingsByMask(0, destination.get(), SettingBit(3) | SettingBit(63));
  EXPECT_EQ(plane.values[2], 7);
  EXPECT_EQ(plane.values[3], 0);
  EXPECT_EQ(plane.values[63], 0);
  ZeroSettingsByMask(0, nullptr, ~TSettingMask(0));  // no destination: nothing to do
}

}  // namespace
