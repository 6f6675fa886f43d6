#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The battery of a battery-powered instrument on its toolbar: the charge in percent as the
// caption and the time to empty, or to full while the charger is connected, as the hint. The
// item follows the battery's changes and hides while the instrument has no battery. A combined
// instrument with several batteries offers, on a click, a menu with the state of each member.

#include "toolbars/instrument_items.h"

#include <memory>

class QMenu;
class TCustomLibKorvexBattery;
class TObjectRef;

class QImage;

// The time text of a battery: "2h15m", "45m", "?" when unknown (negative).
QString BatteryTimeText(int32_t minutes);
// The icon image with the charge bar drawn under it: red when low without the charger, blue
// while charging below 95 %, green otherwise; nothing for a negative charge.
QImage BatteryIconImage(const QImage& image, int32_t charge, bool chargerConnected, bool multiple);

class TItemScopeBattery : public TCustomLabelItemScope {
  Q_OBJECT

 public:
  explicit TItemScopeBattery(QObject* owner = nullptr);
  ~TItemScopeBattery() override;

  // Follows the instrument's battery; demo models that stand for battery-powered instruments
  // show a full one.
  void Bind(IInterface* object) override;

  TCustomLibKorvexBattery* Battery() const { return FBattery; }
  // The battery is not owned; it is let go when the instrument goes.
  void SetBattery(TCustomLibKorvexBattery* battery);
  // The whole state in the caption and no hint (the entries of the member menu).
  bool StateInCaption() const { return FStateInCaption; }
  void SetStateInCaption(bool value) { FStateInCaption = value; }
  int32_t Charge() const { return FCharge; }

  // The member menu of a combined instrument with several batteries; nothing for others.
  void ShowInfo();
  // Null until first shown.
  QMenu* InfoMenu() const { return FInfoMenu.get(); }

 protected:
  void UpdateIcon() override;

 private:
  void BatteryChanged(TCustomLibKorvexBattery* battery);
  bool IsMultipleBattery() const;

  TCustomLibKorvexBattery* FBattery = nullptr;
  std::unique_ptr<TObjectRef, void (*)(TObjectRef*)> FDevice;
  int32_t FCharge = 0;
  bool FIsBatteryChargerConnected = false;
  bool FStateInCaption = false;
  std::unique_ptr<QMenu> FInfoMenu;
};
