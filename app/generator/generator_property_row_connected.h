#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A generator value row bound to one property: it shows the value with digits laid out for the
// property's range, and turns the display's step requests into writes that always move the value
// when the device can move at all. Where the generator answers dry runs, the row searches the
// next accepted value over those answers and writes only that value, so a connected circuit
// never sees the trial values. The row frees itself when its property goes away.

#include "generator/generator_property_row.h"
#include "objectmodel/items/item_interfaces.h"

#include <memory>

class TFGSettings;
class TKxChangedEventSinkMulti;
class TKxInterfaceItemEventsSinkSingle;
class TObjectRef;

// What writing a value (scaled, as the row shows it) would give, without writing; false when no
// answer is possible now.
using TGeneratorRowDryRun = std::function<bool(double value, double& answer)>;

// The dry runs of the generator's settings for one of its value properties.
TGeneratorRowDryRun GeneratorSettingsDryRun(TFGSettings* settings, IKxProperty* property);

class TGeneratorPropertyRowConnected : public TGeneratorPropertyRow {
  Q_OBJECT

 public:
  explicit TGeneratorPropertyRowConnected(QWidget* parent = nullptr);
  ~TGeneratorPropertyRowConnected() override;

  ComPtr<IKxProperty> KxProperty() const;
  void SetKxProperty(IKxProperty* property);
  void SetDryRun(TGeneratorRowDryRun dryRun) { FDryRun = std::move(dryRun); }

  // The display's step request: the value q, or the nearest accepted one beyond the present
  // value in q's direction.
  void RequestValue(double q);
  void UpdateFromProperty();

 protected:
  // Opens the property's value dialog.
  void DescriptionClick() override;

 private:
  double ReadScaled() const;
  void WriteScaled(double value) const;
  void StepWithDryRun(double old, double q, double min, double max);
  void StepWithWrites(double old, double q, double min, double max);

  std::unique_ptr<TObjectRef, void (*)(TObjectRef*)> FPropertyRef;
  std::unique_ptr<TKxInterfaceItemEventsSinkSingle> FPropertyEventsSink;
  std::unique_ptr<TKxChangedEventSinkMulti> FChangedEventSink;
  TGeneratorRowDryRun FDryRun;
  bool FHoldChanges = false;
};
