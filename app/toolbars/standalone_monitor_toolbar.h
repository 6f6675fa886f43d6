#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The toolbar that steps through the measurements of the standalone instruments' monitor: first,
// previous, next and last measurement, clearing the selection and the settings of the selected
// group. It works on the measurement list of the group last selected (the monitor's own list of
// every measurement when none is), ordered by name.

#include "core/objects/interfaces.h"
#include "toolbars/kx_toolbar.h"

#include <QString>

#include <memory>

class IMeasurements;
class IStandaloneInstrumentsMonitor;
class TImageList;
class TKXAction;
class TKxChangedEventSinkSingle;

class TStandaloneInstrumentsMonitorToolbar : public TKxSpTBXToolbar {
  Q_OBJECT

 public:
  explicit TStandaloneInstrumentsMonitorToolbar(QWidget* parent = nullptr);
  ~TStandaloneInstrumentsMonitorToolbar() override;

  IStandaloneInstrumentsMonitor* StandaloneInstrumentsMonitor() const { return FMonitor.get(); }
  void SetStandaloneInstrumentsMonitor(IStandaloneInstrumentsMonitor* value);
  void SetImages(const TImageList* images);

  TKXAction* AcFirst() const { return FAcFirst; }
  TKXAction* AcPrevious() const { return FAcPrevious; }
  TKXAction* AcNext() const { return FAcNext; }
  TKXAction* AcLast() const { return FAcLast; }
  TKXAction* AcClear() const { return FAcClear; }
  TKXAction* AcSettings() const { return FAcSettings; }

  // The monitor's list of measurements changed: the buttons follow a change of the count only.
  void MeasurementsChanged();

 private:
  ComPtr<IMeasurements> Measurements() const;
  // The index of the last selected name, or where it would stand; found tells which.
  int32_t IndexOfLastSelected(IMeasurements& list, bool& found) const;
  void Select(int32_t index);
  void UpdateNavigation(bool force);
  void UpdateClear();
  void LastSelectedMeasurementChanged(IStandaloneInstrumentsMonitor* monitor);
  void StandaloneMeasurementsChanged(IStandaloneInstrumentsMonitor* monitor);
  void First();
  void Previous();
  void Next();
  void Last();

  ComPtr<IStandaloneInstrumentsMonitor> FMonitor;
  std::unique_ptr<TKxChangedEventSinkSingle> FMeasurementsChangedEventSink;
  int32_t FCurrentMeasurementCountPrev = -1;
  QString FLastSelectedMeasurementName;
  TKXAction* FAcFirst;
  TKXAction* FAcPrevious;
  TKXAction* FAcNext;
  TKXAction* FAcLast;
  TKXAction* FAcClear;
  TKXAction* FAcSettings;
};
