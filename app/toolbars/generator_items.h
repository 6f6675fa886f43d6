#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Generator toolbar items that are controls rather than actions: the bases of the four kinds of
// toolbar item bound to a generator, and the burst-mode selector. Items are never refused: one
// that its generator cannot serve hides its control.

#include "coregui/uibase/label_item.h"
#include "coregui/uibase/panel_item.h"
#include "coregui/uibase/toolbar_item.h"
#include "signals/function_generator_interfaces.h"
#include "toolbars/followed_settings.h"

#include <QList>
#include <QPointer>
#include <QWidgetAction>

class TImageList;
class TKxSpTBXComboBox;
class TTBItemContainer;

// What every generator item holds: its generator and that generator's current settings, whose
// changes reach ItemChanged (once with every bit at binding).
class TGeneratorItemBinding {
 public:
  TGeneratorItemBinding();
  virtual ~TGeneratorItemBinding();

  IFunctionGenerator* Generator() const { return FGenerator.get(); }
  virtual void SetGenerator(IFunctionGenerator* generator);
  virtual void SetGeneratorCurrent(IFGSettings* settings);
  IFGSettings* GeneratorCurrent() const { return FGeneratorCurrent.get(); }

 protected:
  virtual void ItemChanged(TSettingMask) {}
  const TFollowedSettings& Current() const { return FCurrent; }

 private:
  ComPtr<IFunctionGenerator> FGenerator;
  ComPtr<IFGSettings> FGeneratorCurrent;
  TFollowedSettings FCurrent;
};

class TCustomItemGenerator : public TToolbarItem, public TGeneratorItemBinding {
  Q_OBJECT
 public:
  using TToolbarItem::TToolbarItem;
};

class TCustomControlItemGenerator : public QWidgetAction, public TGeneratorItemBinding {
  Q_OBJECT
 public:
  using QWidgetAction::QWidgetAction;
  // The image the customizer lists the item with.
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value) { FImageIndex = value; }

 private:
  int FImageIndex = -1;
};

class TCustomPanelItemGenerator : public TCustomPanelItem, public TGeneratorItemBinding {
  Q_OBJECT
 public:
  using TCustomPanelItem::TCustomPanelItem;
};

class TCustomLabelItemGenerator : public TKxSpTBXLabelItem, public TGeneratorItemBinding {
  Q_OBJECT
 public:
  using TKxSpTBXLabelItem::TKxSpTBXLabelItem;
};

// The burst modes in the order the selector lists them.
const QList<TBurstMode>& GeneratorBurstModeListOrder();
// The burst pictures, three times as wide as high.
TImageList& GeneratorModeImages();
// The image of a burst mode in GeneratorModeImages.
int GeneratorBurstModeImageIndex(TBurstMode mode);

// Lists the burst modes the generator offers now, with their pictures, and writes the chosen one.
class TItemGeneratorBurstMode : public TCustomControlItemGenerator {
  Q_OBJECT

 public:
  explicit TItemGeneratorBurstMode(QObject* owner = nullptr);
  void SetGeneratorCurrent(IFGSettings* settings) override;
  // The boxes of the toolbars that show the item.
  QList<TKxSpTBXComboBox*> Boxes() const;
  // The selector's choice of an entry of a box, as the user makes it.
  void Choose(TKxSpTBXComboBox& box, int index);

 protected:
  QWidget* createWidget(QWidget* parent) override;
  void ItemChanged(TSettingMask changes) override;

 private:
  void Fill(TKxSpTBXComboBox& box);
  void Select(TKxSpTBXComboBox& box, int64_t modeMask);
  void UpdateBoxStates();

  TBurstModes FBurstModes = 0;
  QList<QPointer<TKxSpTBXComboBox>> FBoxes;
};

// One item of every registered class, owned by and added to the container, bound to the
// generator and named after its class.
void CreateGeneratorItems(TTBItemContainer& container, IFunctionGenerator* generator);
