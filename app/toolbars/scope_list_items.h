#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The channel toolbar's selectors: drop-down lists of the bandwidths, ranges and couplings, and
// the up/down buttons that step the bandwidth or the range to the neighbouring entry. Each
// toolbar that shows an item gets a control of its own; every control shows the same list and
// selection and writes the choice to the channel's next settings.

#include "toolbars/scope_item_bases.h"

#include <QList>
#include <QPointer>

class TImageList;
class TKxSpTBXComboBox;

// The shared images of the coupling box, ScaleImageSize(16) pixels high.
const TImageList& CouplingImages();
// The image of a coupling ordinal in CouplingImages; -1 outside 0 .. 4.
int CouplingImageIndex(int64_t coupling);

class TCustomItemScopeListBox : public TCustomControlItemScopeNext {
  Q_OBJECT

 public:
  // relevantBits: the changes kept for a box that has no window yet.
  TCustomItemScopeListBox(QObject* owner, uint32_t hintID, TSettingMask relevantBits);

  // The boxes whose window exists, in the order they were made.
  QList<TKxSpTBXComboBox*> Boxes() const;
  TSettingMask PendingNextChanges() const { return FPendingNextChanges; }

 protected:
  QWidget* createWidget(QWidget* parent) override;
  virtual TKxSpTBXComboBox* NewBox(QWidget* parent);
  virtual bool EnabledNow() const = 0;
  // Fills the list, keeping list and selection when a read fails.
  virtual void Fill(TKxSpTBXComboBox& box) = 0;
  virtual void ApplyChanges(TKxSpTBXComboBox& box, TSettingMask changes) = 0;
  // object: the entry's setting index.
  virtual void Choose(int64_t object) = 0;
  // The widest entry text + 25, or the font size x 60 / 8 for an empty list.
  virtual void FitWidth(TKxSpTBXComboBox& box);
  int ScopeHWNextChanged(TSettingMask changes) override;

 private:
  void BoxReady(TKxSpTBXComboBox* box);
  void BoxCreated(TKxSpTBXComboBox* box);

  TSettingMask FRelevantBits;
  TSettingMask FPendingNextChanges = 0;
  QList<QPointer<TKxSpTBXComboBox>> FReadyBoxes;
};

// From the highest bandwidth (the full one) down; filled once, the selection follows.
class TItemScopeBandwidths : public TCustomItemScopeListBox {
  Q_OBJECT
 public:
  explicit TItemScopeBandwidths(QObject* owner = nullptr);

 protected:
  void SetScopeHWNext(ISettings* settings) override;
  bool EnabledNow() const override;
  void Fill(TKxSpTBXComboBox& box) override;
  void ApplyChanges(TKxSpTBXComboBox& box, TSettingMask changes) override;
  void Choose(int64_t object) override;
};

// From the largest range down, in the unit of the coupling.
class TItemScopeRanges : public TCustomItemScopeListBox {
  Q_OBJECT
 public:
  explicit TItemScopeRanges(QObject* owner = nullptr);

 protected:
  void SetScopeHWNext(ISettings* settings) override;
  bool EnabledNow() const override;
  void Fill(TKxSpTBXComboBox& box) override;
  void ApplyChanges(TKxSpTBXComboBox& box, TSettingMask changes) override;
  void Choose(int64_t object) override;
};

// The available couplings as images; as wide as an image and the arrow.
class TItemScopeCouplings : public TCustomItemScopeListBox {
  Q_OBJECT
 public:
  explicit TItemScopeCouplings(QObject* owner = nullptr);

 protected:
  void SetScopeHWNext(ISettings* settings) override;
  TKxSpTBXComboBox* NewBox(QWidget* parent) override;
  bool EnabledNow() const override;
  void Fill(TKxSpTBXComboBox& box) override;
  void ApplyChanges(TKxSpTBXComboBox& box, TSettingMask changes) override;
  void Choose(int64_t object) override;
  void FitWidth(TKxSpTBXComboBox&) override {}
};

// Steps a list setting to the neighbouring entry; scans stop at the first failed read and never
// go beyond the count.
class TCustomItemScopeUpDown : public TCustomControlItemScopeNext {
  Q_OBJECT
 public:
  TCustomItemScopeUpDown(QObject* owner, uint32_t hintID, TSettingIndex setting);
  // Does nothing without settings or when a read fails.
  virtual void Step(bool up) = 0;

 protected:
  QWidget* createWidget(QWidget* parent) override;
  int ScopeHWNextChanged(TSettingMask changes) override;
  virtual bool EnabledNow() const = 0;

 private:
  TSettingIndex FSetting;
};

class TItemScopeBandwidthUpDown : public TCustomItemScopeUpDown {
  Q_OBJECT
 public:
  explicit TItemScopeBandwidthUpDown(QObject* owner = nullptr);
  void Step(bool up) override;

 protected:
  void SetScopeHWNext(ISettings* settings) override;
  bool EnabledNow() const override;
};

class TItemScopeRangeUpDown : public TCustomItemScopeUpDown {
  Q_OBJECT
 public:
  explicit TItemScopeRangeUpDown(QObject* owner = nullptr);
  void Step(bool up) override;

 protected:
  void SetScopeHWNext(ISettings* settings) override;
  bool EnabledNow() const override;
};
