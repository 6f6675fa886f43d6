/*
 * Supplies a one-input block that tests can register and a graph can then create by itself.
 * Register must run before a graph looks for the class; after that the preset is reached through
 * the interface item, the published property or the plain accessors, which share one field.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A block of the logarithmic converter's class, registered so that graphs can make it: its
// decibel preset is its "Preset" item, and its Float64 output answers as a logarithm.

#include "core/resources/text_ids.h"
#include "core/routines/raw_data_types.h"
#include "graph/trace_feeds.h"
#include "objectmodel/items/item_interfaces.h"
#include "objectmodel/items/ui_categories.h"
#include "signals/custom_mimo.h"
#include "signals/custom_source.h"
#include "signals/signal_interfaces.h"
#include "signals/signal_registry.h"

namespace graph_test {

class TFakeLog : public TCustomMIMO, public virtual ILog {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{6B0E646D-6742-4295-B5B5-CA1E45334F95}");
  static constexpr const char* kClassName = "TIOLog";
  explicit TFakeLog(IInterface* controller) : TCustomMIMO(controller) {
    // One source at most: the block stands between a single input and its output.
    SetMaxSourceCount(1);
    AddOutput(dtFloat64);
  }
  const TSignalClass& SignalClass() const override { return SignalClassOf<TFakeLog>(); }
  const TPublishedClass* PublishedClass() const override {
    static const TPublishedClass cls = [this] {
      TPublishedClass c(QStringLiteral("TFakeLog"), TCustomMIMO::PublishedClass());
      c.Publish<TFakeLog>().Property("Preset", &TFakeLog::Preset, &TFakeLog::SetPreset);
      return c;
    }();
    return &cls;
  }
  int32_t Preset() const { return FPreset; }
  void SetPreset(int32_t value) { FPreset = value; }
  static void Register() {
    // The entry goes into the registry shared by the process, so it remains for tests that run
    // later.
    AvailableSignals().AddLocalSignal(SignalClassOf<TFakeLog>(), "Log", signal_kind::InputOutput, 0);
  }

 protected:
  void CreateObjects() override {
    TCustomMIMO::CreateObjects();
    InterfaceItems()->RegisterInterfaceItem(this, "Preset", KXID_ABOUT, kUICategorySettings);
  }
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    // ILog is answered here, and other interfaces are left to the base class.
    if (iid == ILog::IID) return Provide<ILog>(this, obj);
    return TCustomMIMO::GetOwnInterface(iid, obj);
  }

 private:
  // A new block starts without a preset, so a different value shows that somebody has set it.
  int32_t FPreset = IOLogPreset_None;
};

}  // namespace graph_test
