/*
 * Checks when a block's outputs are listed one by one, using a minimal block whose number of
 * outputs, and whether that number may vary, are set on construction.
 */
#include "signals/custom_mimo.h"
#include "signals/routines/list_outputs.h"

#include <gtest/gtest.h>

namespace {

class TOutputsBlock : public TCustomMIMO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{7B2C9D10-3E4F-4A5B-8C6D-0E1F2A3B4C71}");
  static constexpr const char* kClassName = "TOutputsBlock";
  TOutputsBlock(IInterface* controller, int outputs, bool variable) : TCustomMIMO(controller) {
    FIsOutputCountVariable = variable;
    for (int i = 0; i < outputs; ++i) AddOutput(0x80);
  }
  explicit TOutputsBlock(IInterface* controller) : TOutputsBlock(controller, 1, false) {}
  const TSignalClass& SignalClass() const override { return SignalClassOf<TOutputsBlock>(); }
};

TEST(ListOutputsSeparately, OnlyBlocksWithOneFixedOutputShowAsOneNode) {
  // A fixed count of 0 or 1 gives false. Two outputs are listed separately, and so is a single one
  // when the count is variable.
  const struct {
    int outputs;
    bool variable;
    bool separately;
  } cases[] = {{1, false, false}, {2, false, true}, {1, true, true}, {0, false, false}};
  for (const auto& c : cases) {
    ComPtr<TOutputsBlock> block(NewObject<TOutputsBlock>(nullptr, c.outputs, c.variable));
    EXPECT_EQ(ListOutputsSeparately(block.get()), c.separately) << c.outputs << " " << c.variable;
  }
  // Null counts as listed separately, unlike a block with no outputs.
  EXPECT_TRUE(ListOutputsSeparately(nullptr)) << "no processing block";
}

}  // namespace
