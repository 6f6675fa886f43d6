/*
 * Ties a display row to a property: changes of the property update digits, prefix and unit, and
 * steps made on the display are written back. Values pass through in scaled form, as the user sees
 * them. If a step leaves the property at its old value, a search looks for another value that is
 * accepted, using a dry run where one answers and real writes otherwise. During trial writes
 * FHoldChanges keeps the change events from updating the display.
 */
#include "generator/generator_property_row_connected.h"

#include "coregui/uibase/property_user_value.h"
#include "generator/fg_settings.h"
#include "generator/generator_digit_layout.h"
#include "generator/generator_step_search.h"
#include "core/objects/object_references.h"
#include "objectmodel/items/item_events.h"
#include "objectmodel/items/property_attributes.h"
#include "objectmodel/items/property_scaling.h"
#include "objectmodel/values/number_texts.h"
#include "ui/up_down_segment_display.h"

#include <QPointer>

// Asks the settings what they would make of a value, without writing it. With gain 1000 and offset
// 0, a scaled 2500 is tried as 2.5 and the answer is scaled back. An empty function is returned
// when there is nothing to ask or the gain is 0, which could not be divided by.
TGeneratorRowDryRun GeneratorSettingsDryRun(TFGSettings* settings, IKxProperty* property) {
  if (!settings || !property) return {};
  const double gain = PropertyGain(property), offset = PropertyOffset(property);
  if (gain == 0) return {};
  // The function holds a reference to the settings and a copy of the name, so it does not depend
  // on the property object staying alive.
  return [keep = ComPtr<TFGSettings>(settings), name = property->GetItemName(), gain, offset](double value,
                                                                                              double& answer) {
    double native = 0;
    if (!keep->DryRunProperty(name, (value - offset) / gain, native)) return false;
    answer = native * gain + offset;
    return true;
  };
}

TGeneratorPropertyRowConnected::TGeneratorPropertyRowConnected(QWidget* parent)
    : TGeneratorPropertyRow(parent),
      FPropertyRef(new TObjectRef(nullptr, true), FreeReference),
      FPropertyEventsSink(std::make_unique<TKxInterfaceItemEventsSinkSingle>()),
      FChangedEventSink(std::make_unique<TKxChangedEventSinkMulti>()) {
  QPointer<TGeneratorPropertyRowConnected> self(this);
  FPropertyRef->OnObjectHiding = [self](TObjectRef*) {
    // Deletion is deferred, since the call comes from within the hiding of the object. The guarded
    // pointer covers a row that is already gone.
    if (self) self->deleteLater();
  };
  FPropertyEventsSink->OnInterfaceItemEnabledChanged = [this](auto*, bool b) { setEnabled(b); };
  FPropertyEventsSink->OnInterfaceItemVisibleChanged = [this](auto*, bool b) { setVisible(b); };
  FChangedEventSink->OnChangedHandler = [this](auto*, IInterface*) {
    if (!FHoldChanges) UpdateFromProperty();
  };
  Display()->OnValueUpdateRequest = [this](TUpDownSegmentDisplay*, double q) { RequestValue(q); };
  Display()->OnValueIsInRange = [this](TValueSegmentDisplay*, double q, bool& inRange) {
    const ComPtr<IKxProperty> property = KxProperty();
    if (!property) return;
    double min = 0, max = 0;
    PropertyRangeScaled(property.get(), min, max);
    // The tolerance lets rounding pass at the limits: with a maximum of 10, 10.0000000004 is in
    // range and 10.000000001 is not.
    if (q < min - 5e-10 || q > max + 5e-10) inRange = false;
  };
}

TGeneratorPropertyRowConnected::~TGeneratorPropertyRowConnected() {
  // The handler uses a bare this, so the events are cut off before the members go.
  FChangedEventSink->DisconnectAll();
  FPropertyRef->OnObjectHiding = nullptr;
}

ComPtr<IKxProperty> TGeneratorPropertyRowConnected::KxProperty() const {
  const ComPtr<IInterface> object = FPropertyRef->IFace();
  return object ? QueryAs<IKxProperty>(object.get()) : nullptr;
}

void TGeneratorPropertyRowConnected::SetKxProperty(IKxProperty* property) {
  // The sink can hold several connections, so the old property must be released or its changes
  // would still update the row.
  FChangedEventSink->DisconnectAll();
  FPropertyRef->SetIFace(property);
  FPropertyEventsSink->SetIFace(property);
  if (!property) {
    SetDescription(QString());
    return;
  }
  SetDescription(property->GetItemDisplayName());
  setProperty("Category", int(property->GetCategory()));
  setEnabled(property->GetEnabled());
  setVisible(property->GetVisible());
  FChangedEventSink->Connect(property);
  UpdateFromProperty();
}

double TGeneratorPropertyRowConnected::ReadScaled() const {
  const ComPtr<IKxProperty> property = KxProperty();
  return property ? GetPropertyValueScaled(property.get()).toDouble() : 0;
}

void TGeneratorPropertyRowConnected::WriteScaled(double value) const {
  if (const ComPtr<IKxProperty> property = KxProperty()) SetPropertyValueScaled(property.get(), QVariant(value));
}

void TGeneratorPropertyRowConnected::UpdateFromProperty() {
  const ComPtr<IKxProperty> property = KxProperty();
  if (!property) return;
  const bool prefixes = PropertyUnitPrefixAllowed(property.get());
  double min = 0, max = 0;
  // The digit layout uses the native range, while steps and the range check use
  // PropertyRangeScaled.
  PropertyNativeRangeScaled(property.get(), min, max);
  const double value = ReadScaled();
  const TGeneratorDigitLayout layout =
      GeneratorDigitLayout(value, min, max, PropertyDecimalCountDef(property.get()), prefixes);
  TUpDownSegmentDisplay* display = Display();
  // Value, power and digit counts belong together; the bracket keeps the text from being rebuilt
  // from a half-changed set.
  display->BeginUpdateValueText();
  display->SetValue(value);
  display->SetValuePower(int8_t(layout.valuePower));
  display->SetDigitCount(layout.digitCount);
  display->SetDecimalCount(layout.decimalCount);
  display->EndUpdateValueText();
  SetUnitPrefix(layout.exponentGroup != 0 ? SIPrefixForExponentGroup(layout.exponentGroup) : QString());
  SetUnitPrefixPossible(prefixes);
  SetUnit(PropertyUnit(property.get()));
}

void TGeneratorPropertyRowConnected::RequestValue(double q) {
  const ComPtr<IKxProperty> property = KxProperty();
  if (!property) return;
  const double old = ReadScaled();
  double min = 0, max = 0;
  PropertyRangeScaled(property.get(), min, max);
  double answer = 0;
  // This call only finds out whether the dry run can answer for q; a refusal leads to real writes.
  if (FDryRun && FDryRun(q, answer))
    StepWithDryRun(old, q, min, max);
  else
    StepWithWrites(old, q, min, max);
}

void TGeneratorPropertyRowConnected::StepWithDryRun(double old, double q, double min, double max) {
  double first = old;
  FDryRun(q, first);
  // Write q directly if it would move the property, or if it equals the old value and there is
  // nothing to search for.
  if (!SameStepValue(first, old) || SameStepValue(q, old)) {
    WriteScaled(q);
    return;
  }
  const auto answer = [this, old](double value) {
    double result = old;
    // A refused value counts as no movement, so the search goes on past it.
    return FDryRun(value, result) ? result : old;
  };
  // If nothing is accepted, nothing is written and the property keeps its value.
  if (const std::optional<double> found = SearchAcceptedStep(old, q, min, max, answer)) WriteScaled(*found);
}

void TGeneratorPropertyRowConnected::StepWithWrites(double old, double q, double min, double max) {
  // This first write is not held back, so a step that succeeds updates the display through the
  // usual change event.
  WriteScaled(q);
  if (!SameStepValue(ReadScaled(), old) || SameStepValue(q, old)) return;
  // The search writes its trial values to the property, and the display should not follow each of
  // them.
  FHoldChanges = true;
  try {
    const auto answer = [this](double value) {
      WriteScaled(value);
      return ReadScaled();
    };
    if (const std::optional<double> found = SearchAcceptedStep(old, q, min, max, answer)) WriteScaled(*found);
  } catch (...) {
    // The flag must be cleared on this path too, or the row would ignore later changes for good.
    FHoldChanges = false;
    UpdateFromProperty();
    throw;
  }
  FHoldChanges = false;
  // The events during the search were dropped, so the display is brought up to date once here.
  UpdateFromProperty();
}

// Opens the editor for a typed value instead of calling OnDescriptionClick as the base row does.
void TGeneratorPropertyRowConnected::DescriptionClick() {
  if (!isEnabled()) return;
  if (const ComPtr<IKxProperty> property = KxProperty()) EditPropertyUserDefinedValue(property.get(), parentWidget());
}
