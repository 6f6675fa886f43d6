#pragma once
// The modal list of standard measurements with check boxes, through which a value table adds
// or selects its rows. Shown through an installable presenter, so tests and console runs answer
// without a window.

#include "core/objects/shared_records.h"

#include <QDialog>

#include <functional>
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

using TMeasurementListPresenter = std::function<bool(TMeasurementListDialog& dialog)>;
// Installs a presenter (none restores the modal window) and returns the one it replaces.
TMeasurementListPresenter SetMeasurementListPresenter(TMeasurementListPresenter presenter);
// True when the user confirmed.
bool ShowMeasurementListDialog(TMeasurementListDialog& dialog);
