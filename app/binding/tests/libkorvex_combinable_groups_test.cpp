// SPDX-License-Identifier: GPL-3.0-or-later
// Which library instruments the library may combine itself: products 13, 15 and 20, at least two.
#include "binding/libkorvex_combinable_groups.h"

#include "binding/tests/libkorvex_hw_fixture.h"
#include "signals/settings/instrument_interfaces.h"

#include <gtest/gtest.h>

namespace {

class CombinableGroupsTest : public LibKorvexHWTest {
 protected:
  std::vector<ComPtr<IInterface>> Open(std::initializer_list<uint32_t> products) {
    std::vector<ComPtr<IInterface>> result;
    for (uint32_t product : products)
      result.push_back(ComPtr<IInterface>(static_cast<IInstrument*>(OpenScope(false, product).get())));
    return result;
  }
};

TEST_F(CombinableGroupsTest, GroupsTheCombinableProductsInListOrder) {
  const std::vector<ComPtr<IInterface>> scopes = Open({20, 22, 13, 15});
  const std::vector<TInstrumentGroup> groups = GetLibKorvexCombinableGroups(&scopes);
  ASSERT_EQ(groups.size(), 1u);
  ASSERT_EQ(groups[0].size(), 3u);
  EXPECT_EQ(groups[0][0].get(), QueryAs<IInstrument>(scopes[0].get()).get());
  EXPECT_EQ(groups[0][1].get(), QueryAs<IInstrument>(scopes[2].get()).get());
  EXPECT_EQ(groups[0][2].get(), QueryAs<IInstrument>(scopes[3].get()).get());
}

TEST_F(CombinableGroupsTest, OneCombinableInstrumentMakesNoGroup) {
  const std::vector<ComPtr<IInterface>> scopes = Open({13, 22});
  EXPECT_TRUE(GetLibKorvexCombinableGroups(&scopes).empty());
  const std::vector<ComPtr<IInterface>> none;
  EXPECT_TRUE(GetLibKorvexCombinableGroups(&none).empty());
}

}  // namespace
