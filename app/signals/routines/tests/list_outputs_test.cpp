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

}  // namespace
