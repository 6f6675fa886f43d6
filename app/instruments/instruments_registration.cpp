/*
 * Builds the type descriptions of the demo signal enumerations, gives demo instruments their
 * number range and installs the clone factory. The descriptions sit in one function-local static,
 * so the accessors also work before the registration call and keep returning the same addresses.
 */
#include "instruments/instruments_registration.h"

#include "core/objects/object_numbers.h"
#include "core/resources/text_ids.h"
#include "instruments/demo_hw.h"
#include "objectmodel/items/enum_texts.h"

namespace {

// Demo instruments keep their numbers apart from those of real devices.
constexpr int32_t kFirstDemoNumber = 1000, kLastDemoNumber = 2000;

struct TDemoEnumTypes {
  TKxTypeInfo SignalKind = TKxTypeInfo::Enumeration("TDemoSignalKind", {"dkSine", "dkTriangle", "dkBlock"});
  TKxTypeInfo SignalSource = TKxTypeInfo::Enumeration("TDemoSignalSource", {"dssInternal", "dssFunctionGenerator"});
  TKxTypeInfo SignalTypeAndSource =
      TKxTypeInfo::Enumeration("TDemoSignalTypeAndSource", {"dkSine", "dkTriangle", "dkBlock", "dkDemoGenerator"});
  // The set keeps the address of the member above it, so that member must be declared first and
  // the struct must not be copied or moved.
  TKxTypeInfo SignalTypeAndSources = TKxTypeInfo::Set("TDemoSignalTypeAndSources", &SignalTypeAndSource);

  TDemoEnumTypes() {
    // Texts pair with the enumeration items by position; a new item needs its text at the same
    // place.
    AddEnumItemStringIDs(&SignalKind, {KXID_SINE, KXID_TRIANGLE, KXID_SQUARE});
    AddEnumItemStringIDs(&SignalSource, {KXID_INTERNAL, KXID_GENERATOR});
    AddEnumItemStringIDs(&SignalTypeAndSource, {KXID_SINE, KXID_TRIANGLE, KXID_SQUARE, KXID_GENERATOR});
  }
};

const TDemoEnumTypes& Types() {
  static const TDemoEnumTypes types;  // registers the texts once
  return types;
}

}  // namespace

PTypeInfo TypeInfoDemoSignalKind() { return &Types().SignalKind; }
PTypeInfo TypeInfoDemoSignalSource() { return &Types().SignalSource; }
PTypeInfo TypeInfoDemoSignalTypeAndSource() { return &Types().SignalTypeAndSource; }
PTypeInfo TypeInfoDemoSignalTypeAndSources() { return &Types().SignalTypeAndSources; }

// Repeated calls skip the lambda and only install the clone factory again.
void RegisterInstrumentsClasses() {
  static const bool registered = [] {
    Types();
    ObjectNumbers().SetRange(TDemoHW::kClassGUID, kFirstDemoNumber, kLastDemoNumber);
    return true;
  }();
  (void)registered;
  // The templates' compatibility test and the combined instruments measure on such copies.
  InstallDemoCloneFactory();
}
