// SPDX-License-Identifier: GPL-3.0-or-later
// The demo channel's signal as interface items: what menus and property editors show and set.
#include "instruments/demo_channel.h"

#include "core/resources/text_ids.h"
#include "instruments/instruments_registration.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/ui_categories.h"
#include "objectmodel/values/unit_constants.h"

#include <algorithm>

namespace {

// The combined item is registered under the hidden category, so it can still be found by name and
// report changes.
constexpr TUICategory kCategoryDemoSignal = kUICategorySettings, kCategoryHidden = -1;

struct TSignalItem {
  const char* name;
  uint32_t textId;
};
constexpr TSignalItem kSignalItems[] = {
    {"SignalTypeDemo", KXID_SIGNAL_TYPE}, {"FrequencyDemo", KXID_FREQUENCY}, {"AmplitudeDemo", KXID_AMPLITUDE},
    {"OffsetDemo", KXID_OFFSET},          {"SymmetryDemo", KXID_SYMMETRY},   {"PhaseDemo", KXID_PHASE},
};

// Each value is multiplied out rather than summed, so rounding errors do not build up along the
// list.
QList<double> Steps(double step, int count) {
  QList<double> values;
  for (int i = 0; i < count; ++i) values << step * i;
  return values;
}

}  // namespace

// Built on the first call and shared by all channels afterwards, so nothing in it may depend on
// one particular channel. The getters read the fields, whereas the setters go through the
// channel's methods, which keeps the range checks, change notices and restarts in force for edits
// made through properties. DemoSignalTypeAndSources has no setter and is read-only here.
const TPublishedClass* TDemoChannel::PublishedClass() const {
  static const TPublishedClass cls = [this] {
    using T = TDemoChannel;
    TPublishedClass c(QStringLiteral("TDemoChannel"), TValidChannelKXData::PublishedClass());
    c.Publish<T>()
        .Property(
            "SignalTypeDemo", TypeInfoDemoSignalKind(), [](const T& t) { return t.FSig.Kind; },
            [](T& t, TDemoSignalKind v) { t.SetSignalTypeDemo(v); })
        .Property(
            "FrequencyDemo", [](const T& t) { return t.FSig.Frequency; }, [](T& t, double v) { t.SetFrequencyDemo(v); })
        .Property(
            "AmplitudeDemo", [](const T& t) { return t.FSig.Amplitude; }, [](T& t, double v) { t.SetAmplitudeDemo(v); })
        .Property(
            "OffsetDemo", [](const T& t) { return t.FSig.Offset; }, [](T& t, double v) { t.SetOffsetDemo(v); })
        .Property(
            "SymmetryDemo", TypeInfoPercentage(), [](const T& t) { return t.FSig.Symmetry; },
            [](T& t, double v) { t.SetSymmetryDemo(v); })
        .Property(
            "PhaseDemo", TypeInfoAngle(), [](const T& t) { return t.FSig.Phase; },
            [](T& t, double v) { t.SetPhaseDemo(v); })
        .Property(
            "DemoSignalSource", TypeInfoDemoSignalSource(), [](const T& t) { return t.FDemoSignalSource; },
            [](T& t, TDemoSignalSource v) { t.SetDemoSignalSource(v); })
        .Property(
            "DemoSignalTypeAndSource", TypeInfoDemoSignalTypeAndSource(),
            [](const T& t) { return t.DemoSignalTypeAndSource(); },
            [](T& t, TDemoSignalTypeAndSource v) { t.SetDemoSignalTypeAndSource(v); })
        .Property("DemoSignalTypeAndSources", TypeInfoDemoSignalTypeAndSources(),
                  [](const T& t) { return int32_t(t.FDemoSignalTypeAndSources); });
    return c;
  }();
  return &cls;
}

// Runs from CreateObjects after the base's part and does nothing without an item list. The names
// must equal the published property names and those passed to Changed, SetVisible and SetEnabled,
// since items are found by name.
void TDemoChannel::RegisterSignalItems() {
  TKxInterfaceItemListObject* items = InterfaceItems();
  if (!items) return;
  for (const TSignalItem& item : kSignalItems)
    items->RegisterInterfaceItem(this, item.name, item.textId, kCategoryDemoSignal);
  items->RegisterInterfaceItem(this, "DemoSignalSource", KXID_SIGNAL_SOURCE, kCategoryDemoSignal);
  // Hidden until GeneratorAvailabilityChanged reports a generator.
  items->SetVisible("DemoSignalSource", false);
  items->RegisterInterfaceItem(this, "DemoSignalTypeAndSource", KXID_DEMO_SIGNAL, kCategoryHidden);
  // Gives null when the item is not a property object; its limits and choices are then left out.
  auto property = [items](const char* name) {
    return dynamic_cast<TKxPropertyObject*>(items->InterfaceItemObjectOf(name));
  };
  // SetFrequencyDemo silently ignores anything beyond these limits, so an editor that allowed more
  // would seem to drop the input. The listed values are choices for the user; the setter itself
  // takes every value between the limits.
  if (auto* p = property("FrequencyDemo")) {
    p->AddAttributeFloatMin(0.01);
    p->AddAttributeFloatMax(5e8);
    p->AddAttributeKxUnit(UnitHertz);
    p->AddAttributeAllowedSet(QList<double>{1, 5, 10, 50, 100, 500, 1000, 5000, 10000, 50000, 100000});
  }
  // Negative amplitudes are accepted, since the setter checks only the magnitude.
  if (auto* p = property("AmplitudeDemo")) {
    p->AddAttributeFloatMin(-1000);
    p->AddAttributeFloatMax(1000);
    p->AddAttributeKxUnit(UnitVolt);
    p->AddAttributeAllowedSet(QList<double>{0, 0.1, 0.5, 1, 5, 10, 50, 100});
  }
  if (auto* p = property("OffsetDemo")) {
    p->AddAttributeFloatMin(-1000);
    p->AddAttributeFloatMax(1000);
    p->AddAttributeKxUnit(UnitVolt);
    p->AddAttributeAllowedSet(QList<double>{0, 0.1, 0.2, 0.4, 0.5, 1, 2, 4, 5, 10, 20, 40, 50});
  }
  if (auto* p = property("SymmetryDemo")) {
    p->AddAttributeFloatMin(0);
    p->AddAttributeFloatMax(1);
    // Eleven steps of 0.1 include both ends, 0 and 1.
    p->AddAttributeAllowedSet(Steps(0.1, 11));
    p->AddAttributeControlStepFloat(0.01);
  }
  // No minimum or maximum is needed because the setter folds any finite value into one period.
  // Eight steps of 0.125 are 45 degrees each and stop at 0.875, as a full period equals 0; the
  // control step of 1/72 is 5 degrees.
  if (auto* p = property("PhaseDemo")) {
    p->AddAttributeAllowedSet(Steps(0.125, 8));
    p->AddAttributeControlStepFloat(1.0 / 72);
  }
  UpdateSignalItems();
}

// Has to run after every change of the kind. InitObjects calls it itself because it writes FSig
// without the setter.
void TDemoChannel::UpdateSignalItems() {
  // Symmetry shapes only the square.
  if (TKxInterfaceItemListObject* items = InterfaceItems()) items->SetVisible("SymmetryDemo", FSig.Kind == dkBlock);
}
