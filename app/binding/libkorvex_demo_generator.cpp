/*
 * Makes the first channel of a demo scope follow the settings of a function generator.
 * SetGenerator attaches a change handler to those settings; a change then reaches SettingsChanged,
 * which has Apply pass the settings to channel 0. An object reference tells when the generator
 * goes away and ends the link. PairLibKorvexDemoGenerator makes the link once both items of a demo
 * device are open.
 */
#include "binding/libkorvex_demo_generator.h"

#include "binding/device_list_searcher.h"
#include "binding/libkorvex_channel.h"
#include "binding/libkorvex_hw.h"
#include "core/objects/object_references.h"
#include "signals/devices/device_list.h"
#include "signals/function_generator_interfaces.h"

#include <utility>

namespace {

// Changes that leave the signal as it is.
constexpr uint64_t kIgnoredMask = 0x80551C;

}  // namespace

TLibKorvexDemoGenerator::TLibKorvexDemoGenerator(TLibKorvexHW& owner)
    : FOwner(owner), FReference(new TObjectRef(), FreeReference) {
  FReference->OnObjectHiding = [this](TObjectRef*) { SetGenerator(nullptr); };
}

TLibKorvexDemoGenerator::~TLibKorvexDemoGenerator() {
  // The handler carries this object's address, so it has to be detached before the object is gone.
  if (FSettings) FSettings->RemoveChangeHandler({this, &SettingsChanged});
}

void TLibKorvexDemoGenerator::SetGenerator(IFunctionGenerator* generator) {
  if (generator == FGenerator.get()) return;
  if (FSettings) std::exchange(FSettings, nullptr)->RemoveChangeHandler({this, &SettingsChanged});
  FReference->SetIFace(generator);
  FGenerator = ComPtr<IFunctionGenerator>(generator);
  if (FGenerator) {
    FSettings = FGenerator->GetCurrent();
    if (FSettings) FSettings->AddChangeHandler({this, &SettingsChanged});
  }
  // Also runs when a generator is let go, so that channel 0 learns there is nothing left to
  // follow.
  if (TLibKorvexChannel* first = FOwner.LibKorvexChannel(0)) first->GeneratorAvailabilityChanged(bool(FSettings));
}

void TLibKorvexDemoGenerator::Apply() {
  if (TLibKorvexChannel* first = FOwner.LibKorvexChannel(0); first && FSettings)
    first->ApplyGeneratorSettings(*FSettings);
}

void TLibKorvexDemoGenerator::SettingsChanged(void* data, IInterface*, uint64_t mask) {
  if (mask != kIgnoredMask) static_cast<TLibKorvexDemoGenerator*>(data)->Apply();
}

void PairLibKorvexDemoGenerator(TCustomDeviceListItem& opened) {
  if (!opened.IsDemo || !opened.IsOpen()) return;
  TLibKorvexHW* scope = nullptr;
  ComPtr<IFunctionGenerator> generator;
  TComponentListEx<TCustomDeviceListItem>& items = GetDeviceList().Items();
  for (int32_t i = 0; i < items.Count(); ++i) {
    TCustomDeviceListItem* item = items.Item(i);
    // The scope and the generator of one device are separate list items that share a Number.
    if (item->Number != opened.Number || !item->IsOpen() || !dynamic_cast<TDeviceListItemLibKorvex*>(item)) continue;
    const ComPtr<IInterface> device = item->Device();
    if (item->Kinds & DeviceKindBit(dkScope)) {
      if (auto* instrument = dynamic_cast<TLibKorvexHW*>(QueryAs<IInstrument>(device.get()).get())) scope = instrument;
    } else if (item->Kinds & DeviceKindBit(dkGenerator)) {
      generator = QueryAs<IFunctionGenerator>(device.get());
    }
  }
  // A scope that already follows a generator keeps it, so an item opened later does not replace an
  // earlier choice.
  if (scope && generator && !scope->DemoGenerator()) scope->SetDemoGenerator(generator.get());
}
