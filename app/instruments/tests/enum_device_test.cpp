/*
 * Checks how an enumerator over three records moves, stops and is cloned. The position starts at
 * -1, before the first record, so skipping two lands on index 1. The stub's Next fetches nothing,
 * since only the position matters here.
 */
#include "instruments/enum_device.h"

#include <gtest/gtest.h>

namespace {

class TThreeDevices : public TCustomEnumDevice {
 public:
  TThreeDevices() { FCount = 3; }
  HRESULT Next(uint32_t, QByteArray&, uint32_t* fetched) override {
    if (fetched) *fetched = 0;
    return S_FALSE;
  }

 protected:
  TCustomEnumDevice* NewEnumerator() const override { return NewObject<TThreeDevices>(); }
};

TEST(CustomEnumDevice, SkipStopsOnTheLastRecordAndCloneKeepsThePosition) {
  ComPtr<TThreeDevices> devices(NewObject<TThreeDevices>());
  EXPECT_EQ(devices->Index(), -1);
  EXPECT_EQ(devices->Skip(2), S_OK);
  EXPECT_EQ(devices->Index(), 1);
  ComPtr<IEnumDevice> copy;
  EXPECT_EQ(devices->Clone(copy), S_OK);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(dynamic_cast<TThreeDevices*>(copy.get())->Index(), 1);
  EXPECT_EQ(devices->Skip(5), S_FALSE);
  EXPECT_EQ(devices->Index(), 2);
  EXPECT_EQ(dynamic_cast<TThreeDevices*>(copy.get())->Index(), 1);  // the copy moves on its own
  // With three records, 3 and -2 are both out of range, and each leaves the position where it was.
  devices->SetIndex(3);
  EXPECT_EQ(devices->Index(), 2);
  devices->SetIndex(-2);
  EXPECT_EQ(devices->Index(), 2);
  EXPECT_EQ(devices->Reset(), S_OK);
  EXPECT_EQ(devices->Index(), -1);
}

}  // namespace
