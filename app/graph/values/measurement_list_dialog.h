#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The modal list of standard measurements with check boxes, through which a value table adds
// or selects its rows. Shown through the dialog presenter, so tests and console runs answer
// without a window.

#include "core/objects/shared_records.h"

#include <QDialog>

#include <vector>

class TKXNoHScrollListView;
class TKxImageList;

class TMeasurementListDialog : public QDialog {
 public:
  // offered in ordinal order; ticked ones start checked. A sizeable form grows with its list.
  TMeasurementListDialog(const QString& caption, TStdMeasurements offered, TStdMeasurements ticked, bool sizeable,
                         TKxImageList* images);
  TKXNoHScrollListView* List() const { return FList; }
  void SetTicked(TStdMeasurement m, bool ticked);
  // The ticked measurements, in list order.
  std::vector<TStdMeasurement> Ticked() const;

 private:
  TKXNoHScrollListView* FList;
};

// True when the user confirmed.
bool ShowMeasurementListDialog(TMeasurementListDialog& dialog);
