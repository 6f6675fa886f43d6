#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The scheme pages whose schemes are settings components: one component per list entry, an item
// list (the colours and switches of a scheme) edited one item at a time, a preview of the edited
// scheme, and each user scheme stored as the component's text. Edits never change a standard or
// a user scheme in place: they go to the unsaved scheme, which first copies the selected one.

#include "coregui/routines/colour_routines.h"
#include "services/settingspages/schemes_frame.h"

#include <QVector>

#include <memory>
#include <vector>

class QCheckBox;
class TColorButton;

class TAppearanceSchemesFrame : public TSchemesFrame {
  Q_OBJECT

 public:
  enum TItemType { itColor, itBoolean };
  struct TSchemeItem {
    uint32_t dwKXID;
    TItemType ItemType;
  };

  explicit TAppearanceSchemesFrame(QWidget* parent = nullptr);
  ~TAppearanceSchemesFrame() override;

  const QString& IniSchemeSection() const { return FIniSchemeSection; }
  const QString& IniSchemeUseSection() const { return FIniSchemeUseSection; }
  const QString& IniUsesItem() const { return FIniUsesItem; }

  QComboBox* ItemsBox() const { return cbItems; }
  TColorButton* ColorButton() const { return FColorBtn; }
  QCheckBox* CheckBox() const { return FCheckBox; }
  QWidget* VisibleModifyControl() const { return FVisibleModifyControl; }

  // The selected scheme; none for an index outside the list.
  QObject* CurrentScheme() const;

  void btSaveAsClick();
  void btDeleteClick();
  void cbItemsChange();
  // The item's new value, as the colour button and the check box report them.
  void ColorButtonColorChange(TColor color);
  void CheckBoxClick(bool checked);

  // Restores the scheme of the last load and applies it.
  void Cancel() override;

 protected:
  // A fresh scheme component with no owner.
  virtual std::unique_ptr<QObject> NewScheme() const = 0;
  // Target takes every value of source.
  virtual void CopyScheme(QObject& target, const QObject& source) const = 0;
  // Fills a fresh component with the standard scheme of that name; false when none has it.
  virtual bool InitStandardScheme(QObject& scheme, const QString& name) const = 0;
  // Shows the scheme on the preview and marks the page modified.
  virtual void ShowScheme(QObject& scheme);
  virtual void InitSchemeItems() {}
  virtual TColor GetItemColor(int32_t) const { return 0; }
  virtual void SetItemColor(int32_t, TColor) {}
  virtual bool GetItemChecked(int32_t) const { return false; }
  virtual void SetItemChecked(int32_t, bool) {}

  void SchemeChanged() override;
  void DoLoad(TMemIniFile& ini) override;
  void DoSave(TMemIniFile& ini) override;

  // The unsaved scheme, made from the selected one and selected unless it already is.
  QObject& ModifiableScheme();
  // Fills the item list from FSchemeItems; the concrete constructors call it.
  void FillItems();
  // A stored text that decodes whole, else the standard scheme of the name, else the default's.
  void LoadStoredScheme(QObject& scheme, const QString& name, const QString& text) const;

  QString FIniSchemeSection, FIniSchemeUseSection, FIniUsesItem;
  std::vector<std::unique_ptr<QObject>> FSchemes;
  QVector<TSchemeItem> FSchemeItems;
  std::unique_ptr<QObject> FOriginalScheme;

 private:
  QComboBox* cbItems;
  TColorButton* FColorBtn;
  QCheckBox* FCheckBox;
  QWidget* FVisibleModifyControl;
};
