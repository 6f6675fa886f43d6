#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The channel of a valid instrument. Its settings and trigger settings live in the owner's
// settings table at the channel's index; the channel adds its connector and input kind from the
// capability description, its connection-test state, its Earthlock thresholds, the record length
// kept equal to the instrument's, and the translation of setting changes into the change flags
// of the signal graph.

#include "instruments/control_interfaces.h"
#include "instruments/custom_trigger_channel.h"

class TValidHW;
class TConTestChanIndependent;

class TValidChannel : public TCustomTriggerChannel {
 public:
  // Made only by the instrument, after the table has the channel's entry.
  static constexpr QUuid kClassGUID = KxGuid("{5B8E2D41-7C3A-4F19-A6D2-9E04B1C7F358}");
  static constexpr const char* kClassName = "TValidChannel";

  TValidChannel(TValidHW* owner, int32_t nChan);
  QUuid ClassGUID() const override { return kClassGUID; }
  const TSignalClass& SignalClass() const override;

  TValidHW* OwnerHW() const { return FOwnerHW; }
  // Null without a connection test.
  TConTestChanIndependent* ConnectionTestObject() const { return FConnectionTest; }
  // Interface of this area; no caller in the program yet.
  ComPtr<IChannelConnectionTest> GetConnectionTest();

  // Keeps the record length of the table's current level in step with the source's.
  void SetDataSize(int64_t value) override;
  // Announces the changed settings of one level (sgCur or sgNext) and, at sgCur, raises the
  // signal change flags they mean; bit 63 of flags is new data.
  void NotifySettingsChanged(TSettingsGroupEx level, TSettingMask flags, TSettingMask triggerFlags);
  // A completed measurement: its changes, then its data or, without new data, cleared data.
  virtual void MeasurementCompleted(TSettingMask flags, TSettingMask triggerFlags);
  // A completed measurement brought new data for the channel.
  virtual void MeasurementDataReady() {}

  void InitObjects() override;

 protected:
  ~TValidChannel() override;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  // Takes the table's record length through the descendants' DataSize setter.
  void AfterConstruction() override;

 private:
  TValidHW* FOwnerHW;                                  // not owned
  TConTestChanIndependent* FConnectionTest = nullptr;  // aggregated, freed here
};
