#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The measurements of a standalone instrument (or of all monitored ones, with an instrument
// column): newest first, unviewed ones bold, with their download state. The popup deletes,
// marks, fetches and locates them.

#include "ui/editrows/list_view_row.h"

class IMeasurement;
class IMeasurements;

class TKxPropertyEditRowFrameMeasurements : public TKxPropertyEditRowFrameListView {
 public:
  explicit TKxPropertyEditRowFrameMeasurements(QWidget* owner, bool AInstrumentColomn);
  static TKxPropertyEditRowFrameMeasurements* CreateControl(IKxInterfaceItem* AItem, QWidget* AParent,
                                                            bool AInstrumentColomn);

  // The measurement shown at list row i; null outside the list.
  ComPtr<IMeasurement> MeasurementAt(int i) const;
  QString CellText(int row, int column) const;

  void MeasurementsDblClick();
  void MeasurementsPopup();
  void SetSelectedViewed(bool viewed);
  void DeleteSelectedMeasurements();
  void DeleteAllMeasurements();
  void SelectMeasurements();
  void OpenFileLocation();

  void SetAdvanced(bool value) override;

  QAction* FMenuItemOpenFileLocation = nullptr;

 protected:
  void UpdateValue() override;
  void PropertyChanged() override;

 private:
  QList<ComPtr<IMeasurement>> SelectedMeasurements() const;

  ComPtr<IMeasurements> FMeasurements;
  bool FInstrumentColomn;
};
