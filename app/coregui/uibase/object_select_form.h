#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The modal check-list form on which the user picks some of a set of objects. A row does not
// keep its object alive: an object that goes away while the form is open loses its row.

#include "coregui/routines/widget_routines.h"

#include <QDialog>

#include <memory>

class IKXObject;
class TKXNoHScrollListView;
class TObjectReferences;

class TObjectSelectFrm : public QDialog {
  Q_OBJECT

 public:
  explicit TObjectSelectFrm(QWidget* parent = nullptr);
  ~TObjectSelectFrm() override;

  // Appends a row with the object's display name and image, unticked.
  void Add(IKXObject* AItem);
  TKXNoHScrollListView* ListView() const { return FListView; }
  // The objects of the ticked rows, in row order.
  QList<IKXObject*> CheckedObjects() const;
  // Rows added afterwards have no check box: the user picks by selecting a row.
  void SetCheckBoxes(bool shown) { FCheckBoxes = shown; }
  // The objects of the selected rows, in row order.
  QList<IKXObject*> SelectedObjects() const;

 private:
  void RemoveRowOf(IInterface* object);

  TKXNoHScrollListView* FListView;
  bool FCheckBoxes = true;
  std::unique_ptr<TObjectReferences, void (*)(TObjectReferences*)> FObjectReferences;
};

// The selection as the user interface offers it (installed with SetObjectSelectionForm): the
// objects with a name are shown under caption through the dialog presenter; after OK the ticked
// ones come back in their order, after Cancel, or when there is nothing to show, none.
TInterfaceList SelectObjectsOnForm(const QString& caption, const TInterfaceList& objects);
