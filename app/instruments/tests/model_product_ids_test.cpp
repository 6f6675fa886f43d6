#include "instruments/classic_coupling.h"
#include "instruments/model_product_ids.h"
#include "instruments/tests/test_instrument.h"

#include <gtest/gtest.h>

namespace {

TEST(ModelProductIDs, ProductAndHardwareIDsFindTheirModels) {
  EXPECT_EQ(ScopeTypeOfProductID(20), stQV4D);
  EXPECT_EQ(ScopeTypeOfProductID(43), stZRM5004D);
  EXPECT_EQ(ScopeTypeOfProductID(0), stNone);  // no model matches a missing product ID
  EXPECT_EQ(ScopeTypeOfProductID(99), stNone);
  EXPECT_EQ(ProductIDOfScopeType(stZRM5004), 42);
  EXPECT_EQ(ProductIDOfScopeType(stQV805), 0);
  EXPECT_EQ(ProductIDOfScopeType(200), 0);
  EXPECT_EQ(HardwareIDOfProductID(43), 20);
  EXPECT_EQ(HardwareIDOfProductID(5), 0);
  // Matching instruments by group: a product of no model is in no group, not in one with every other.
  EXPECT_TRUE(ClassicCouplingSameGroup(42, 15));
  EXPECT_FALSE(ClassicCouplingSameGroup(20, 39));
  EXPECT_FALSE(ClassicCouplingSameGroup(5, 6));
  EXPECT_FALSE(ClassicCouplingSameGroup(0, 0));
  EXPECT_FALSE(ClassicCouplingSameGroup(15, 5));
  EXPECT_TRUE(ClassicCouplingSameGroup(5, 5));
}

TEST(ModelProductIDs, TheDummyCouplingKeepsItsChoice) {
  ComPtr<TDummyClassicCoupling> coupling(NewObject<TDummyClassicCoupling>(nullptr));
  ComPtr<ICoupling> intf = QueryAs<ICoupling>(static_cast<IInterface*>(coupling->OwnUnknown()));
  ASSERT_TRUE(intf);
  EXPECT_TRUE(intf->GetHasDataOKIn());
  EXPECT_FALSE(intf->GetUseDataOKIn());
  intf->SetUseDataOKIn(true);
  EXPECT_TRUE(intf->GetUseDataOKIn());
}

// An instrument whose device kind is known before its objects are created.
class TKindHW : public TTestHW {
 public:
  explicit TKindHW(uint32_t kind) : TTestHW(1, 0, 0) { SetDeviceKind(kind); }
};

TEST(ModelProductIDs, AnInstrumentShowsTheIconOfItsModel) {
  const std::pair<uint32_t, int32_t> cases[] = {{20, 349}, {43, 341}, {2, 345}, {0, 340}, {99, 340}};
  for (const auto& [kind, image] : cases) {
    ComPtr<TKindHW> hw(NewObject<TKindHW>(kind));
    EXPECT_EQ(hw->GetImageIndex(), image) << kind;
    hw->HideNotify();
  }
}

}  // namespace
