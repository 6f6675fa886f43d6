#pragma once
// Edit rows: a caption and a control bound to one published property of an object (an interface
// item). The row shows the property's display text and writes what the user enters through the
// property's text input, so units, aliases and ranges apply as everywhere else. The rows line up
// by a common caption width.

#include "core/objects/interfaces.h"
#include "objectmodel/items/property_object.h"

#include <QWidget>

#include <functional>
#include <memory>

class IKxInterfaceItem;
class IKxProperty;
class QLabel;
class QHBoxLayout;

class TKxChangedEventSinkMulti;

class TCustomEditRowFrame : public QWidget {
 public:
  explicit TCustomEditRowFrame(QWidget* owner);
  ~TCustomEditRowFrame() override;

  // Binds the row to an item, whose changes it then shows; a row without a property stays empty
  // and disabled.
  void SetItem(IKxInterfaceItem* item);
  IKxProperty* Property() const { return FProperty.get(); }
  // Shows the property's current value.
  virtual void Refresh() = 0;
  int CaptionWidth() const;
  void SetCaptionWidth(int width);
  // Runs after the user changed the value through the row.
  std::function<void()> OnChanged;

 protected:
  // Writes a text the user entered; a text the property refuses leaves the shown value.
  void Apply(const QString& text);
  // Writes a value the control chose.
  void ApplyValue(const QVariant& value);
  QHBoxLayout* Row() const { return FRow; }

 private:
  ComPtr<IKxProperty> FProperty;
  std::unique_ptr<TKxChangedEventSinkMulti> FItemEvents;
  QLabel* FCaption = nullptr;
  QHBoxLayout* FRow = nullptr;
};

class QComboBox;
class QLineEdit;
class QCheckBox;
class QButtonGroup;

// The value and the item's allowed set in an editable list.
class TKxPropertyEditRowFrameComboBox : public TCustomEditRowFrame {
 public:
  explicit TKxPropertyEditRowFrameComboBox(QWidget* owner);
  void Refresh() override;
  QComboBox* Combo() const { return FCombo; }

 private:
  QComboBox* FCombo;
};

// A text field with buttons that step the value: by Step with csaFixed, else through the
// allowed set or the 1-2-5 sequence.
class TKxPropertyEditRowFrameEditBoxDownUp : public TCustomEditRowFrame {
 public:
  explicit TKxPropertyEditRowFrameEditBoxDownUp(QWidget* owner);
  void Refresh() override;
  QLineEdit* Edit() const { return FEdit; }
  void StepBy(int direction);
  TControlStepAlgorithm StepAlgorithm = csaFixed;
  double Step = 1;

 private:
  QLineEdit* FEdit;
};

class TKxPropertyEditRowFrameCheckBox : public TCustomEditRowFrame {
 public:
  explicit TKxPropertyEditRowFrameCheckBox(QWidget* owner);
  void Refresh() override;
  // A sub-item is indented below the row it belongs to.
  void SetIsSub(bool value);
  QCheckBox* Check() const { return FCheck; }

 private:
  QCheckBox* FCheck;
};

// One button per value of an enumeration.
class TKxPropertyEditRowFrameButtonGroup : public TCustomEditRowFrame {
 public:
  explicit TKxPropertyEditRowFrameButtonGroup(QWidget* owner);
  // Creates, names, binds and parents a row for the item.
  static TKxPropertyEditRowFrameButtonGroup* CreateControl(IKxInterfaceItem* item, QWidget* parent,
                                                           int buttonsPerRow);
  void Refresh() override;
  QButtonGroup* Buttons() const { return FButtons; }

 private:
  QButtonGroup* FButtons;
  QWidget* FPanel;
  int FButtonsPerRow = -1;
};

// A range: the lower and upper value in two fields.
class TKxPropertyEditRowFrameEditBoxDualDownUp : public TCustomEditRowFrame {
 public:
  explicit TKxPropertyEditRowFrameEditBoxDualDownUp(QWidget* owner);
  void Refresh() override;

 private:
  QLineEdit* FLow;
  QLineEdit* FHigh;
};

// The row kind for an item: a check box for a Boolean, buttons for an enumeration, a combo box
// for a value with an allowed set, an edit box otherwise.
TCustomEditRowFrame* CreateInterfaceItemEditRowFrame(IKxInterfaceItem* item, QWidget* owner);
