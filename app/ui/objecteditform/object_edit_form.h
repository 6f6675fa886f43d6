#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The small settings window of one graph object: its icon, name and description, the rows that
// wire it into the graph, its own edit rows, and the advanced and always-on-top switches. The
// window follows the object's name, icon and set of items, and goes when the object goes.

#include "coregui/uibase/own_form.h"
#include "core/objects/interfaces.h"

#include <QList>

#include <cstdint>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class TKxObjectEditRows;
class TMessageWindow;
class TObjectRef;
class TSourceEventsSingleSink;
class ILibKorvexDevice;
class ILibKorvexWCMI;

// Posted by the form to itself when the object's set of items changed.
constexpr uint32_t kMsgObjectEditFormRebuild = 1049;

class TKxObjectEditForm : public TOwnForm {
  Q_OBJECT

 public:
  TKxObjectEditForm(IInterface* AObject, QWidget* AOwner);
  ~TKxObjectEditForm() override;

  // The edited object; null once it went away.
  ComPtr<IInterface> Object_() const;
  TKxObjectEditRows* Rows() const { return FRows; }

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  void Rebuild();
  void UpdateClientHeight();
  void ApplyAdvanced();

  QLabel* lblName;
  QLabel* lblDescription;
  QLabel* imgIcons;
  QWidget* pnlTop;
  QWidget* pnlBottom;
  QCheckBox* chkAlwaysOnTop;
  QCheckBox* chkAdvanced;
  QPushButton* btHelp;
  QPushButton* btClose;

 protected:
  int32_t GetHelpContext() const override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void SetObject(IInterface* AObject);
  void ObjectGone();
  void ObjectChanged(uint32_t changes);
  void UpdateCaption();
  void UpdateIcon();
  void UpdateDescription();
  void SubscribeWireless();
  void UnsubscribeWireless();
  void RSSIChanged(ILibKorvexDevice* device, uint32_t serialNumber);
  void ClockSynchronizedChanged(IInterface* sender);
  void chkAdvancedClick();
  intptr_t HandleMessage(uint32_t msg);

  TKxObjectEditRows* FRows;
  std::unique_ptr<TObjectRef, void (*)(TObjectRef*)> FObjectRef;
  std::unique_ptr<TSourceEventsSingleSink> FSourceEventsSink;
  std::unique_ptr<TMessageWindow> FMessages;
  ILibKorvexWCMI* FWireless = nullptr;  // subscribed to while the object lives
  int32_t FUpdateCount = 0;
  bool FUpdateNeeded = false;
  bool FApplyingAdvanced = false;
};
