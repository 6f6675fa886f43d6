/*
 * Adds published properties of further types to the common test target and gives tests short ways
 * to reach their items. Reads and writes through an item end in the accessors here, which work on
 * public fields. Tests may also set those fields directly, but then have to report the change
 * through the item list themselves.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A test target with a few more property kinds, whose property items are registered on first
// use and seen as IKxProperty.

#include "objectmodel/items/tests/item_test_objects.h"
#include "objectmodel/values/unit_constants.h"

#include <gtest/gtest.h>

class TPropsTarget : public TTestTarget {
 public:
  const TPublishedClass* PublishedClass() const override {
    // Built once, on the first call, and shared by all instances. The qualified base call bypasses
    // virtual dispatch; an unqualified one would call this method again.
    static const TPublishedClass cls = [this] {
      TPublishedClass c(QStringLiteral("TPropsTarget"), TTestTarget::PublishedClass());
      c.Publish<TPropsTarget>()
          .Property("Active", &TPropsTarget::Active, &TPropsTarget::SetActive)
          .Property("Trigger", TypeInfoTestMode(), &TPropsTarget::Trigger, &TPropsTarget::SetTrigger)
          .Property("Size", TypeInfoDataSize(), &TPropsTarget::Size, &TPropsTarget::SetSize)
          .Property("Phase", TypeInfoAngle(), &TPropsTarget::Phase, &TPropsTarget::SetPhase)
          .Property("Any", &TPropsTarget::Any, &TPropsTarget::SetAny)
          .Property("Voltage", &TPropsTarget::Voltage, &TPropsTarget::SetVoltage)
          .Property("Samples", &TPropsTarget::Samples, &TPropsTarget::SetSamples);
      return c;
    }();
    return &cls;
  }

  bool Active() const { return active; }
  void SetActive(bool v) { active = v; }
  TTestMode Trigger() const { return trigger; }
  void SetTrigger(TTestMode v) { trigger = v; }
  int64_t Size() const { return size; }
  void SetSize(int64_t v) { size = v; }
  double Phase() const { return phase; }
  void SetPhase(double v) { phase = v; }
  QVariant Any() const { return any; }
  void SetAny(const QVariant& v) { any = v; }
  double Voltage() const { return voltage; }
  // Both failures are thrown before the assignment, so a failed write leaves the old voltage in
  // place.
  void SetVoltage(double v) {
    if (failVoltage == 1) throw EConvertError(QStringLiteral("cannot take this voltage"));
    if (failVoltage == 2) throw std::runtime_error("hardware gone");
    voltage = v;
  }
  int32_t Samples() const { return samples; }
  void SetSamples(int32_t v) { samples = v; }

  bool active = false;
  TTestMode trigger = TTestMode::tmSingle;
  int64_t size = 1024;
  double phase = 0.25;
  QVariant any;
  double voltage = 1;
  int32_t samples = 1;
  int failVoltage = 0;  // 1: a conversion error, 2: any other failure
};

// The target is created with the fixture object, before SetUp runs.
class PropertyFixture : public ::testing::Test {
 protected:
  void SetUp() override { InitUnitTexts(); }

  ComPtr<TPropsTarget> target{NewObject<TPropsTarget>()};

  // Gives null when the registered item is no TKxPropertyObject, as with an action. The result is
  // a raw pointer and does not keep the target alive.
  static TKxPropertyObject* Item(TTestTarget* t, const QString& name) {
    t->items->RegisterInterfaceItem(t, name, QString(), -1);
    return dynamic_cast<TKxPropertyObject*>(t->items->InterfaceItemObjectOf(name));
  }
  TKxPropertyObject* Item(const QString& name) { return Item(target.get(), name); }
  // Selects the IKxProperty side of the item and takes no reference.
  static IKxProperty* P(TKxPropertyObject* item) { return static_cast<IKxProperty*>(item); }
  IKxProperty* P(const QString& name) { return P(Item(name)); }
};
