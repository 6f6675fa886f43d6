/*
 * Binds a low and a high property to one slider whose positions are indexes into a shared list of
 * presets. Each side has its own sinks; their events refresh presets, captions, thumbs and the
 * row's state, while a moved thumb writes the preset at its index to its side's property. Presets
 * must be loaded before values are shown, because a value is placed by finding it in that list.
 * FIgnoreChanges keeps a refill from being written back, and the row hides and schedules its own
 * deletion when a bound object goes.
 */
#include "ui/editrows/range_slider_row.h"

#include "core/routines/variant_array.h"
#include "core/objects/object_references.h"
#include "coregui/uibase/dpi_scaling.h"
#include "objectmodel/items/control_state.h"
#include "objectmodel/items/item_events.h"
#include "objectmodel/items/item_interfaces.h"
#include "objectmodel/items/property_attributes.h"
#include "objectmodel/items/property_texts.h"
#include "objectmodel/values/number_texts.h"
#include "objectmodel/values/units.h"
#include "ui/editrows/range_slider.h"

#include <QLabel>

// The connections of one side of the pair. Item doubles as the record of which property is bound,
// so Disconnect must clear it along with the other sinks.
struct TRangeSliderEditRowFrame::TSideSinks {
  // Tells when the property's object goes; the sinks below hold counted references.
  std::unique_ptr<TObjectRef, void (*)(TObjectRef*)> Ref{new TObjectRef(nullptr, false), FreeReference};
  TKxInterfaceItemEventsSinkSingle Item;
  TKxChangedEventSinkSingle Value;
  TKxChangedEventSinkSingle Presets;
  TKxChangedEventSinkSingle Unit;
  TKxChangedEventSinkSingle ControlState;

  ComPtr<IKxProperty> Property() const {
    const ComPtr<IInterface> bound = Item.IFace();
    return bound ? QueryAs<IKxProperty>(bound.get()) : nullptr;
  }
  void Disconnect() {
    Ref->SetIFace(nullptr);
    Item.SetIFace(nullptr);
    Value.Disconnect();
    Presets.Disconnect();
    Unit.Disconnect();
    ControlState.Disconnect();
  }
};

TRangeSliderEditRowFrame::TRangeSliderEditRowFrame(QWidget* owner)
    : TCustomEditRowFrame(owner),
      lblName(new QLabel(this)),
      FLow(std::make_unique<TSideSinks>()),
      FHigh(std::make_unique<TSideSinks>()) {
  for (TSideSinks* side : {FLow.get(), FHigh.get()}) {
    const bool low = side == FLow.get();
    // A value or control-state event refreshes only its own side, whereas preset and unit events
    // below refresh the whole slider whichever side sends them.
    side->Value.OnChangedHandler = side->ControlState.OnChangedHandler = [this, low](auto*) {
      RunControlEvent([&] { low ? LowValueChanged() : HighValueChanged(); });
    };
    side->Presets.OnChangedHandler = [this](auto*) { RunControlEvent([this] { PresetsChanged(); }); };
    side->Unit.OnChangedHandler = [this](auto*) { RunControlEvent([this] { UnitChanged(); }); };
    side->Item.OnInterfaceItemEnabledChanged = [this](auto*, bool) { UpdateEnabledState(); };
    side->Item.OnInterfaceItemVisibleChanged = [this](auto*, bool) { UpdateVisibleState(); };
    side->Ref->OnObjectHiding = [this](TObjectRef*) { PropertiesGone(); };
  }
  lblName->move(8, 2);
  lblName->hide();
  FRangeSlider = new TRangeSlider(this);
  FRangeSlider->setGeometry(80, 2, 100, 50);
  // The property is looked up when the thumb moves, not captured here, so the handler stays valid
  // after a rebind and writes nothing while the side is unbound.
  FRangeSlider->OnLowChanged = [this](TRangeSlider* slider) {
    RunControlEvent([&] { SliderChanged(PropertyLow().get(), slider->Low()); });
  };
  FRangeSlider->OnHighChanged = [this](TRangeSlider* slider) {
    RunControlEvent([&] { SliderChanged(PropertyHigh().get(), slider->High()); });
  };
  resize(width(), FRangeSlider->minimumHeight() + 4);
}

TRangeSliderEditRowFrame::~TRangeSliderEditRowFrame() {
  // No property event may reach a half-destroyed row.
  FLow->Disconnect();
  FHigh->Disconnect();
}

TRangeSliderEditRowFrame* TRangeSliderEditRowFrame::CreateControl(IKxProperty* ALow, IKxProperty* AHigh,
                                                                  QWidget* parent) {
  auto* row = new TRangeSliderEditRowFrame(parent);
  row->setObjectName(RunTimeControlName(row));
  // After this first call the row is still hidden and without presets, as both need a complete
  // pair; binding the second side fills it.
  row->SetPropertyLow(ALow);
  row->SetPropertyHigh(AHigh);
  return row;
}

ComPtr<IKxProperty> TRangeSliderEditRowFrame::PropertyLow() const { return FLow->Property(); }
ComPtr<IKxProperty> TRangeSliderEditRowFrame::PropertyHigh() const { return FHigh->Property(); }
void TRangeSliderEditRowFrame::SetPropertyLow(IKxProperty* value) { SetProperty(*FLow, value); }
void TRangeSliderEditRowFrame::SetPropertyHigh(IKxProperty* value) { SetProperty(*FHigh, value); }

// Old connections are dropped before new ones are made, so a side follows one property at a time.
// Null leaves the side unbound, and the final update then empties and hides the row.
void TRangeSliderEditRowFrame::SetProperty(TSideSinks& side, IKxProperty* value) {
  if (side.Property().get() == value) return;
  side.Disconnect();
  if (value) {
    side.Ref->SetIFace(value);
    side.Item.SetIFace(value);
    side.Value.Connect(value);
    // The attributes are optional: a property lacking one is bound all the same, only without that
    // sink.
    if (ComPtr<IKxAttribute> presets = GetAttributeByName(value, QStringLiteral("s")))
      side.Presets.TryConnect(presets.get());
    if (ComPtr<IKxAttribute> unit = GetAttributeByName(value, QStringLiteral("Unit"))) side.Unit.TryConnect(unit.get());
    if (ComPtr<IKxAttribute> state = PropertyControlState(value, QStringLiteral("UserInput"), true))
      side.ControlState.TryConnect(state.get());
  }
  UpdateFromProperties();
}

void TRangeSliderEditRowFrame::PropertiesGone() {
  // A panel may outlive the object; the row must not keep it alive. It goes once the event has
  // been handled.
  FLow->Disconnect();
  // The surviving side is released too, since the row works only with a pair. Deletion is deferred
  // because the running handler belongs to a Ref that the row owns.
  FHigh->Disconnect();
  FPresets.clear();
  hide();
  deleteLater();
}

void TRangeSliderEditRowFrame::UpdateFromProperties() {
  UpdateEnabledState();
  UpdateVisibleState();
  // The unit and preset steps come before the values, which are located in FPresets.
  UnitChanged();
  PresetsChanged();
  LowValueChanged();
  HighValueChanged();
}

// Both end captions take their unit from the low property.
QString TRangeSliderEditRowFrame::PresetValueText(const QVariant& x) const {
  return ValueWithUnitToUIString(FloatToEngString(x.toDouble(), 6, 3, 0), PropertyUnit(PropertyLow().get()));
}

void TRangeSliderEditRowFrame::PresetsChanged() {
  const ComPtr<IKxProperty> low = PropertyLow();
  if (!low || !PropertyHigh()) {
    // Cleared before SetMax, which pushes the thumbs to 0 and so calls the slider's handlers; with
    // an empty list SliderChanged has nothing to write.
    FPresets.clear();
    FRangeSlider->SetMax(0);
    UpdateEnabledState();
    return;
  }
  // The low property's list serves both sides and is reversed: allowed values 100, 10, 1 become
  // positions 0, 1, 2 for 1, 10, 100.
  const QVariantList values = PropertyAllowedValues(low.get());
  FPresets = QVariantList(values.rbegin(), values.rend());
  const int32_t n = int32_t(FPresets.size());
  // Shrinking the range moves thumbs. Going from five presets to three with High at 4, SetMax(2)
  // reports High as 2, and without this flag that preset would be written to the property.
  FIgnoreChanges = true;
  try {
    FRangeSlider->SetMin(0);
    // Without presets the range stays the single position 0, without captions.
    FRangeSlider->SetCaptionMin(n > 0 ? PresetValueText(FPresets.first()) : QString());
    FRangeSlider->SetMax(n - 1);
    FRangeSlider->SetCaptionMax(n > 0 ? PresetValueText(FPresets.last()) : QString());
    // The same value may have another index in the new list, so both thumbs are placed again while
    // writes are still held back.
    LowValueChanged();
    HighValueChanged();
  } catch (...) {
    // Left set, the flag would make SliderChanged ignore the user's later moves.
    FIgnoreChanges = false;
    throw;
  }
  FIgnoreChanges = false;
  UpdateEnabledState();
}

// Captions contain the unit: the first call renews those of the range ends, the other two those
// under the thumbs.
void TRangeSliderEditRowFrame::UnitChanged() {
  PresetsChanged();
  LowValueChanged();
  HighValueChanged();
}

// Serves both sides through the member pointers. The first equal preset gives the position, so 10
// in 1, 10, 100 moves the thumb to 1; a value equal to none leaves thumb and caption as they were.
void TRangeSliderEditRowFrame::ValueChanged(IKxProperty* property, void (TRangeSlider::*setPosition)(int32_t),
                                            void (TRangeSlider::*setCaption)(const QString&)) {
  if (!property) return;
  const QVariant value = property->GetValue();
  for (int32_t i = 0; i < int32_t(FPresets.size()); ++i) {
    bool equal = false;
    try {
      equal = VarEquals(value, FPresets[i]);
    } catch (const std::exception&) {
      // A preset that does not compare with the value is not it.
    }
    if (!equal) continue;
    (FRangeSlider->*setPosition)(i);
    (FRangeSlider->*setCaption)(PropertyToUIString(property, 0));
    return;
  }
}

void TRangeSliderEditRowFrame::LowValueChanged() {
  ValueChanged(PropertyLow().get(), &TRangeSlider::SetLow, &TRangeSlider::SetCaptionLow);
}

void TRangeSliderEditRowFrame::HighValueChanged() {
  ValueChanged(PropertyHigh().get(), &TRangeSlider::SetHigh, &TRangeSlider::SetCaptionHigh);
}

// Writes the preset, not the index: position 2 of 1, 10, 100 sets 100. The caption is not touched
// here; ValueChanged sets it.
void TRangeSliderEditRowFrame::SliderChanged(IKxProperty* property, int32_t position) {
  if (FIgnoreChanges || !property) return;
  if (position >= 0 && position < int32_t(FPresets.size())) property->SetValue(FPresets[position]);
}

// Depends on FPresets, so PresetsChanged calls it again after changing the list.
void TRangeSliderEditRowFrame::UpdateEnabledState() {
  const ComPtr<IKxProperty> low = PropertyLow(), high = PropertyHigh();
  // A pair without presets has nothing to choose from.
  const bool enabled = low && high && low->GetEnabled() && high->GetEnabled() && !FPresets.isEmpty();
  lblName->setEnabled(enabled);
  FRangeSlider->setEnabled(enabled);
}

void TRangeSliderEditRowFrame::UpdateVisibleState() {
  const ComPtr<IKxProperty> low = PropertyLow(), high = PropertyHigh();
  setVisible(low && high && low->GetVisible() && high->GetVisible());
}

int TRangeSliderEditRowFrame::GetLeftWidthNeeded() {
  // isHidden() reports the label's own hidden flag, so the width is also right while the row
  // itself is not on screen.
  if (lblName->isHidden()) return 0;
  return ScaleForDpi(8) + lblName->width() + ScaleForDpi(8);
}

void TRangeSliderEditRowFrame::SetLeftWidth(int value) {
  TCustomEditRowFrame::SetLeftWidth(value);
  // Keeps 8 pixels free on the right: a row 300 wide with value 80 gives the slider 212.
  FRangeSlider->setGeometry(value, FRangeSlider->y(), width() - value - 8, FRangeSlider->height());
}
