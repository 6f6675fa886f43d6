#include "decoders/pwm/ev_pilot_block.h"

#include "decoders/pwm/ev_pilot_chain_worker.h"
#include "decoders/pwm/ev_state.h"

#include "core/resources/kx_strings.h"
#include "objectmodel/items/enum_texts.h"
#include "workers/bridges/data_outputs.h"

namespace {

constexpr uint32_t kTextPilotName = 0x1005C4, kTextPilotDescription = 0x1005C5, kTextPilotCurrent = 0x1005C3,
                   kTextPilotState = 0x1005C6;
constexpr int32_t kPilotHelpContext = 1489, kPilotImageIndex = 276;
// The states in the enumeration's order; the invalid state has no text.
constexpr uint32_t kEVStateTexts[] = {0,        0x1005C8, 0x1005C9, 0x1005CA, 0x1005CF,
                                      0x1005CC, 0x1005CD, 0x1005D0, 0x1005D1};

}  // namespace

TIOEVChargerControlPilot::TIOEVChargerControlPilot(IInterface* controller)
    : TCustomWorkerSIMO(controller, [] { return ComPtr<TKXDataWorkerSIMO>(NewData<TWorkerEVChargerControlPilot>()); }) {
  SetNameID(kTextPilotName);
  SetDescriptionID(kTextPilotDescription);
  SetHelpContext(kPilotHelpContext);
  FImageIndex = kPilotImageIndex;
  TKXDataOutputBase* current = AddWorkerOutput();
  current->SetNameID(kTextPilotCurrent);
  current->SetColorMode(cmAsSource);
  auto* state = static_cast<TKXDataOutputBase*>(InsertOutput(NewObject<TKXDataOutput>(this)));
  state->SetNameID(kTextPilotState);
  state->SetColorMode(cmAsSource);
}

void RegisterEVStateTexts() {
  static const bool registered = [] {
    // Read when shown, so that they follow the user-interface language.
    AddEnumItemAliasesCallback(TypeInfoOf<TEVState>()->enumeration, [](PTypeInfo) {
      QStringList aliases;
      for (uint32_t id : kEVStateTexts) aliases << (id ? UIString(id) : QString());
      return aliases;
    });
    return true;
  }();
  (void)registered;
}
