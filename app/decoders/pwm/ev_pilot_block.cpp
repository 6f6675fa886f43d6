/*
 * Sets up a signal block around the control-pilot chain worker and supplies the display texts of
 * its state values. The constructor hands the base class a factory for the worker, then creates
 * the outputs in the order of the worker's output indices: 0 for the current, 1 for the state.
 * RegisterEVStateTexts needs no block and ties one text to each enumeration value.
 */
#include "decoders/pwm/ev_pilot_block.h"

#include "decoders/pwm/ev_pilot_chain_worker.h"
#include "decoders/pwm/ev_state.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/enum_texts.h"
#include "workers/bridges/data_outputs.h"

namespace {

constexpr int32_t kPilotHelpContext = 1489;
// The states in the enumeration's order; the invalid state has no text.
constexpr uint32_t kEVStateTexts[] = {0,
                                      KXID_EV_STATE_A,
                                      KXID_EV_STATE_B,
                                      KXID_EV_STATE_C,
                                      KXID_EV_STATE_D,
                                      KXID_EV_STATE_E,
                                      KXID_EV_STATE_F,
                                      KXID_EV_STATE_UNDETERMINED,
                                      KXID_EV_STATE_DIODE_NOT_DETECTED};

}  // namespace

TIOEVChargerControlPilot::TIOEVChargerControlPilot(IInterface* controller)
    : TCustomWorkerSIMO(controller, [] { return ComPtr<TKXDataWorkerSIMO>(NewData<TWorkerEVChargerControlPilot>()); }) {
  SetNameID(KXID_EV_CHARGER_CONTROL_PILOT);
  SetDescriptionID(KXID_EV_PILOT_DESCRIPTION);
  SetHelpContext(kPilotHelpContext);
  TKXDataOutputBase* current = AddWorkerOutput();
  current->SetNameID(KXID_EV_PILOT_AVAILABLE_CURRENT);
  current->SetColorMode(cmAsSource);
  auto* state = static_cast<TKXDataOutputBase*>(InsertOutput(NewObject<TKXDataOutput>(this)));
  state->SetNameID(KXID_EV_PILOT_STATE);
  state->SetColorMode(cmAsSource);
}

void RegisterEVStateTexts() {
  // The static initialiser runs once per program, so calling the function again does not add a
  // second callback.
  static const bool registered = [] {
    // Read when shown, so that they follow the user-interface language.
    AddEnumItemAliasesCallback(TypeInfoOf<TEVState>()->enumeration, [](PTypeInfo) {
      QStringList aliases;
      // Id 0 gives an empty string instead of being skipped; otherwise evsA_NotConnected, value 1,
      // would show the text of state B.
      for (uint32_t id : kEVStateTexts) aliases << (id ? UIString(id) : QString());
      return aliases;
    });
    return true;
  }();
  (void)registered;
}
