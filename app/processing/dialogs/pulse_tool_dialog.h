#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The shared design of the RPM and duty-cycle tool windows: a source list with an entry for no
// source and one per channel of the instrument, edit rows of the bound block's items and a
// description panel. Choosing a channel creates the block if needed, shows its output in the
// main graph and connects it (moving it from another channel); choosing no source detaches it,
// which deletes a block the dialog created. The dialog closes when its instrument or its block
// goes away.

#include "coregui/uibase/own_dialog.h"
#include "core/objects/interfaces.h"

#include <QList>

#include <memory>

class IInstrument;
class IToolGraph;
class TCustomEditRowFrame;
class TCustomMIMO;
class TObjectRef;
class QComboBox;
class QLabel;
class QVBoxLayout;

class TPulseToolDialog : public TOwnDialog {
 public:
  ~TPulseToolDialog() override;

  TCustomMIMO* IO() const { return FIO; }
  QComboBox* cbSource = nullptr;
  QLabel* lblSource = nullptr;
  QWidget* pnlSource = nullptr;
  QWidget* pnlProperties = nullptr;
  QWidget* pnlRight = nullptr;
  const QList<TCustomEditRowFrame*>& Rows() const { return FRows; }

 protected:
  TPulseToolDialog(IInstrument* instrument, QWidget* owner);
  // Binds an existing block and fills the source list; derived constructors call it last.
  void FormCreate(const QUuid& blockClass, uint32_t caption, int32_t helpContext, uint32_t sourceCaption);

  // The block behind a live object of the block's class; null for another object.
  virtual TCustomMIMO* BlockOf(IInterface* object) = 0;
  virtual ComPtr<TCustomMIMO> NewBlock() = 0;
  virtual void BuildRows() = 0;
  virtual void UpdateDescription() {}
  // Before the block is detached by the entry for no source.
  virtual void NoSourceChosen() {}
  // A block the dialog made, before it is bound.
  virtual void BlockCreated(TCustomMIMO*) {}
  // The bound block was connected to a channel.
  virtual void ChannelConnected() {}
  IInstrument* Instrument() const { return FInstrument.get(); }

  void SetIO(TCustomMIMO* block);
  // Adds a row named "__frame_<position>" unless named is false.
  void AddRow(TCustomEditRowFrame* row, bool named = true);
  // Stacks the rows top-aligned with the widest caption.
  void LayoutRows();
  QVBoxLayout* PropertiesLayout() const { return FPropertiesLayout; }
  // Asked for at each use: the dialog may outlive the window whose graph it showed.
  IToolGraph* Graph() const;

 private:
  void SourceChanged(int index);
  void IOHiding();
  void ClearRows();

  ComPtr<IInstrument> FInstrument;
  std::unique_ptr<TObjectRef, void (*)(TObjectRef*)> FInstrumentRef;
  TCustomMIMO* FIO = nullptr;  // belongs to the live objects; FIORef tells when it goes
  std::unique_ptr<TObjectRef, void (*)(TObjectRef*)> FIORef;
  QVBoxLayout* FPropertiesLayout = nullptr;
  QList<TCustomEditRowFrame*> FRows;
  int FNamedRows = 0;
};
