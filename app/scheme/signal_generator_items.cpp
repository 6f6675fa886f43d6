#include "scheme/signal_generator_items.h"

#include "core/resources/kx_strings.h"
#include "objectmodel/items/item_list_object.h"
#include "objectmodel/items/property_object.h"
#include "scheme/signal_generator_record.h"

namespace {
constexpr uint32_t kTextGeneratorFrequencyUnit = 0x001000A3, kTextGeneratorVoltageUnit = 0x001000A4,
                   kTextGeneratorBitUnit = 0x001000A0;
}

void RegisterSignalGeneratorItems(TKxInterfaceItemListObject& items, TPublishedObject* generator,
                                  const TSignalGeneratorItemLimits& limits) {
  const auto property = [&](const char* name, uint32_t text, TUICategory category = 5500) {
    return dynamic_cast<TKxPropertyObject*>(items.RegisterInterfaceItem(generator, name, text, category));
  };
  const auto fixedStep = [&](TKxPropertyObject* p, double step) {
    if (!limits.stepAttributes) return;
    p->AddAttributeControlStepAlgorithm(csaFixed);
    p->AddAttributeControlStepFloat(step);
  };
  property("SignalType", 0x001000FF);
  if (auto* p = property("Frequency", 0x00100103)) {
    p->AddAttributeFloatMin(0.01);
    p->AddAttributeFloatMax(5e8);
    p->AddAttributeKxUnit(UIString(kTextGeneratorFrequencyUnit));
    p->AddAttributeAllowedSet(QList<double>{1, 5, 10, 50, 100, 500, 1000, 5000, 10000, 50000, 100000});
  }
  if (auto* p = property("Phase", 0x00100104)) {
    p->AddAttributeAllowedSet(QList<double>{0, 0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875});
    fixedStep(p, 1.0 / 72);
  }
  if (auto* p = property("Amplitude", 0x00100100)) {
    p->AddAttributeFloatMin(limits.amplitudeMin);
    p->AddAttributeFloatMax(1000);
    p->AddAttributeKxUnit(UIString(kTextGeneratorVoltageUnit));
    p->AddAttributeAllowedSet(QList<double>{0, 0.1, 0.5, 1, 5, 10, 50, 100});
  }
  if (auto* p = property("Offset", 0x00100101)) {
    p->AddAttributeFloatMin(-1000);
    p->AddAttributeFloatMax(1000);
    p->AddAttributeKxUnit(UIString(kTextGeneratorVoltageUnit));
    p->AddAttributeAllowedSet(QList<double>{0, 0.1, 0.2, 0.4, 0.5, 1, 2, 4, 5, 10, 20, 40, 50});
  }
  if (auto* p = property("Symmetry", 0x001000FE)) {
    QList<double> tenths;
    for (int i = 0; i <= 10; ++i) tenths << i / 10.0;
    p->AddAttributeAllowedSet(tenths);
    fixedStep(p, 0.01);
  }
  if (limits.modulationMode) property("ModulationMode", 0x001002DD);
  if (auto* p = property("SampleFrequency", 0x0010006B, 4700)) {
    p->AddAttributeFloatMin(limits.sampleFrequencyMin);
    p->AddAttributeFloatMax(1e9);
    p->AddAttributeKxUnit(UIString(kTextGeneratorFrequencyUnit));
    p->AddAttributeAllowedSet(GeneratorSampleFrequencyPresets());
    if (limits.stepAttributes) p->AddAttributeControlStepAlgorithm(csaSequence125);
  }
  if (auto* p = property("DataLength", 0x0010006D, 4700)) {
    p->AddAttributeIntMin(2);
    p->AddAttributeIntMax(limits.dataLengthMax);
    if (limits.stepAttributes) p->AddAttributeControlStepAlgorithm(csaSequence125OrTwoPower);
  }
  if (auto* p = property("Resolution", 0x00100105, 4700)) {
    p->AddAttributeIntMin(4);
    p->AddAttributeIntMax(52);
    p->AddAttributeKxUnit(UIString(kTextGeneratorBitUnit));
    p->AddAttributeAllowedSet(QList<uint32_t>{8, 10, 12, 14, 16, 20, 24, 32});
  }
  items.SetVisible("Resolution", false);
}
