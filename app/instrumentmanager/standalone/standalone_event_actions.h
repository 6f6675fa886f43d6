#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Event actions of standalone instruments: the events each action reacts to, the parameters that
// describe the instrument and the measurement an action fires for, the stored list of such
// actions and the context they fire with. The monitor decides when an action fires.

#include "core/objects/hide_object.h"
#include "instrumentmanager/actions/event_actions.h"
#include "instrumentmanager/standalone/standalone_instrument_types.h"

#include <functional>

// Bit n stands for the event of value n.
using TStandaloneInstrumentEvents = uint32_t;
constexpr TStandaloneInstrumentEvents StandaloneEventBit(TStandaloneInstrumentEvent event) { return 1u << event; }
QString StandaloneInstrumentEventText(TStandaloneInstrumentEvent event);
// The lowest event of the set; sieMeasurement for an empty set.
TStandaloneInstrumentEvent LowestEventIndex(TStandaloneInstrumentEvents events);

// What an action fires with: the measurement or the instrument the event is about.
class TEventActionStandaloneInstrumentsContext : public TInterfacedObject {
 public:
  ComPtr<IInterface> Context;
  TStandaloneInstrumentEvent Event = sieMeasurement;
  // Objects made only for a test, alive while the test runs; empty when firing for real.
  ComPtr<IInterface> TestObject;
};

class TEventActionStandaloneInstruments : public TEventAction {
 public:
  explicit TEventActionStandaloneInstruments(IInterface* AController);

  const TPublishedClass* PublishedClass() const override;
  TFourChars GetChunkTypeID() override { return "EASI"; }
  QString GetEventDescription() override;

  TStandaloneInstrumentEvents Triggers() const { return FTriggers; }
  void SetTriggers(TStandaloneInstrumentEvents value);
  // A measurement action waits while two or more measurements are unviewed.
  bool HoldOffOnUnviewed() const { return FHoldOffOnUnviewed; }
  void SetHoldOffOnUnviewed(bool value);

 protected:
  void CreateObjects() override;
  ComPtr<IInterface> CreateTestContext() override;
  // Only an action on finished downloads has a file to attach.
  bool SupportsAttachment() override;
  void UpdateItemVisibility() override;
  QString GetAttachmentFileName(IInterface* AContext) override;
  QStringList GetParameterNames(const QString& APropertyName) override;
  std::optional<QString> ResolveParameter(const QString& AName, IInterface* AContext) override;

 private:
  TStandaloneInstrumentEvents FTriggers = 0;
  bool FHoldOffOnUnviewed = false;
};

class TEventActionsStandaloneInstruments : public TCustomEventActions {
 public:
  using TGetTestContext = std::function<ComPtr<IInterface>(TEventActionStandaloneInstruments* AAction)>;
  using TCustomEventActions::TCustomEventActions;

  TFourChars GetChunkTypeID() override { return "EASM"; }
  TGetTestContext OnGetTestContext;

 protected:
  TFourChars GetItemChunkTypeID() override { return "EASI"; }
  ComPtr<IInterface> CreateItem() override;
};

// The name of the sample measurement that tests fire with.
inline constexpr char16_t kSampleMeasurementName[] = u"2023-11-05T13:15:30Z_123456.kxs";

// The test context of an instrument's action: the lowest trigger, and for the two measurement
// events the first measurement of the list, or in an empty list a sample measurement in a list
// of the instrument's own that the context keeps alive. Other events are about the instrument.
ComPtr<TEventActionStandaloneInstrumentsContext> NewStandaloneTestContext(IStandaloneInstrument* instrument,
                                                                          IMeasurements* measurements,
                                                                          TStandaloneInstrumentEvents triggers);

// The test context of a monitor's action: the first instrument's own, else one about a
// temporary instrument, made by newInstrument, which the context keeps alive.
ComPtr<IInterface> MonitorTestContext(IStandaloneInstrumentsMonitor* monitor, TEventActionStandaloneInstruments* action,
                                      const std::function<ComPtr<IStandaloneInstrument>()>& newInstrument);
