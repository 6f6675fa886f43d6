/*
 * Translates between model types and their product and hardware IDs through one table indexed by
 * model type. Lookups by product ID search that table, and the coupling test compares the hardware
 * IDs found there.
 */
#include "instruments/model_product_ids.h"

#include <iterator>

namespace {

struct TModelIDs {
  int32_t productID, hardwareID, vendorID;
};

// The row position is the scope type, so the order must follow that enumeration; row 0 belongs to
// stNone and supplies the zeros for unknown products.
constexpr TModelIDs kModelIDs[] = {
    {0, 0, 0},   {13, 13, 2}, {0, 13, 1},  {0, 13, 32}, {15, 15, 2}, {42, 15, 1}, {20, 20, 2}, {39, 39, 2},
    {43, 20, 1}, {40, 40, 2}, {0, 17, 2},  {0, 17, 64}, {18, 18, 2}, {19, 19, 2}, {22, 22, 2}, {35, 35, 2},
    {24, 24, 2}, {34, 34, 2}, {25, 25, 2}, {36, 36, 2}, {32, 32, 2}, {38, 38, 2}, {31, 31, 2}, {37, 37, 2},
};
static_assert(std::size(kModelIDs) == kScopeTypeLast + 1);

}  // namespace

int32_t ProductIDOfScopeType(int32_t scopeType) {
  return scopeType > stNone && scopeType <= kScopeTypeLast ? kModelIDs[scopeType].productID : 0;
}

TScopeType ScopeTypeOfProductID(int32_t productID) {
  // 0 marks the models without a product ID of their own: it is no ID to look up.
  if (productID == 0) return stNone;
  for (int32_t t = stNone + 1; t <= kScopeTypeLast; ++t)
    if (kModelIDs[t].productID == productID) return TScopeType(t);
  return stNone;
}

int32_t HardwareIDOfProductID(int32_t productID) { return kModelIDs[ScopeTypeOfProductID(productID)].hardwareID; }

bool ClassicCouplingSameGroup(uint32_t productIDA, uint32_t productIDB) {
  if (productIDA == 0 || productIDB == 0) return false;
  const int32_t group = HardwareIDOfProductID(int32_t(productIDA));
  // Products 42 and 15 match through hardware 15. Without the zero test, two unknown products
  // would match through their shared 0.
  return productIDA == productIDB || (group != 0 && group == HardwareIDOfProductID(int32_t(productIDB)));
}
