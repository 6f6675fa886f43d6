/*
 * Gives tests a signal with a single double property, reachable by accessor and through its
 * published class, and a log that turns a signal's source events into strings. ChangeLog connects
 * its sink when built and disconnects it when destroyed, so it records only in between.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A concrete signal with one stored property, and a listener that records its change notices.

#include "objectmodel/items/property_object.h"
#include "signals/custom_signal.h"

#include <string>
#include <vector>

class TTestSignal : public TCustomSignal {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{5B1F3C0A-7E2D-4C55-9A61-2F4E8D0B6C17}");
  static constexpr const char* kClassName = "TTestSignal";

  explicit TTestSignal(IInterface* controller) : TCustomSignal(controller) {}
  const TSignalClass& SignalClass() const override { return SignalClassOf<TTestSignal>(); }
  TFourChars GetChunkTypeID() override { return "TSIG"; }
  const TPublishedClass* PublishedClass() const override {
    // Built at the first call and shared by all instances; this is captured only to call the
    // base's PublishedClass.
    static const TPublishedClass cls = [this] {
      TPublishedClass c(QStringLiteral("TTestSignal"), TCustomSignal::PublishedClass());
      c.Publish<TTestSignal>().Property("Level", &TTestSignal::Level, &TTestSignal::SetLevel);
      return c;
    }();
    return &cls;
  }
  double Level() const { return level; }
  // Sets the field and raises no notice itself.
  void SetLevel(double v) { level = v; }
  double level = 0;

 protected:
  void CreateObjects() override {
    TCustomSignal::CreateObjects();
    // The cast gives null when the registered item is of another class, and the attribute is then
    // left alone.
    if (auto* p = dynamic_cast<TKxPropertyObject*>(InterfaceItems()->RegisterInterfaceItem(this, "Level", "Level", 10)))
      p->AddAttributeIsStored(true);
  }
};

inline ComPtr<TTestSignal> MakeTestSignal() { return ComPtr<TTestSignal>(NewObject<TTestSignal>(nullptr)); }

struct ChangeLog {
  TSourceEventsSingleSink sink;
  std::vector<std::string> log;
  explicit ChangeLog(TCustomSignal* signal) {
    sink.OnChangingEvent = [this](void*, IInterface*) { log.push_back("changing"); };
    // An event whose last argument is 3 is logged as "changed 3".
    sink.OnChangedEvent = [this](void*, IInterface*, uint32_t c) { log.push_back("changed " + std::to_string(c)); };
    sink.Connect(signal->OwnUnknown());
  }
  // Members die in reverse order, log before sink, so the sink is disconnected here while the log
  // its callbacks write to still exists.
  ~ChangeLog() { sink.Disconnect(); }
};
