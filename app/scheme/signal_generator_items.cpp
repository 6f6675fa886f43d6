#include "scheme/signal_generator_items.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/item_list_object.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/ui_categories.h"
#include "scheme/signal_generator_record.h"

namespace {}

void RegisterSignalGeneratorItems(TKxInterfaceItemListObject& items, TPublishedObject* generator,
                                  const TSignalGeneratorItemLimits& limits) {
  const auto property = [&](const char* name, uint32_t text, TUICategory category = kUICategorySettings) {
    return dynamic_cast<TKxPropertyObject*>(items.RegisterInterfaceItem(generator, name, text, category));
  };
  const auto fixedStep = [&](TKxPropertyObject* p, double step) {
    if (!limits.stepAttributes) return;
    p->AddAttributeControlStepAlgorithm(csaFixed);
    p->AddAttributeControlStepFloat(step);
  };
  property("SignalType", KXID_SIGNAL_TYPE);
  if (auto* p = property("Frequency", KXID_FREQUENCY)) {
    p->AddAttributeFloatMin(0.01);
    p->AddAttributeFloatMax(5e8);
    p->AddAttributeKxUnit(UIString(KXID_UNIT_HERTZ));
    p->AddAttributeAllowedSet(QList<double>{1, 5, 10, 50, 100, 500, 1000, 5000, 10000, 50000, 100000});
  }
  if (auto* p = property("Phase", KXID_PHASE)) {
    p->AddAttributeAllowedSet(QList<double>{0, 0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875});
    fixedStep(p, 1.0 / 72);
  }
  if (auto* p = property("Amplitude", KXID_AMPLITUDE)) {
    p->AddAttributeFloatMin(limits.amplitudeMin);
    p->AddAttributeFloatMax(1000);
    p->AddAttributeKxUnit(UIString(KXID_UNIT_VOLT));
    p->AddAttributeAllowedSet(QList<double>{0, 0.1, 0.5, 1, 5, 10, 50, 100});
  }
  if (auto* p = property("Offset", KXID_OFFSET)) {
    p->AddAttributeFloatMin(-1000);
    p->AddAttributeFloatMax(1000);
    p->AddAttributeKxUnit(UIString(KXID_UNIT_VOLT));
    p->AddAttributeAllowedSet(QList<double>{0, 0.1, 0.2, 0.4, 0.5, 1, 2, 4, 5, 10, 20, 40, 50});
  }
  if (auto* p = property("Symmetry", KXID_SYMMETRY)) {
    QList<double> tenths;
    for (int i = 0; i <= 10; ++i) tenths << i / 10.0;
    p->AddAttributeAllowedSet(tenths);
    fixedStep(p, 0.01);
  }
  if (limits.modulationMode) property("ModulationMode", KXID_MODULATION_MODE);
  if (auto* p = property("SampleFrequency", KXID_SAMPLE_FREQUENCY, 4700)) {
    p->AddAttributeFloatMin(limits.sampleFrequencyMin);
    p->AddAttributeFloatMax(1e9);
    p->AddAttributeKxUnit(UIString(KXID_UNIT_HERTZ));
    p->AddAttributeAllowedSet(GeneratorSampleFrequencyPresets());
    if (limits.stepAttributes) p->AddAttributeControlStepAlgorithm(csaSequence125);
  }
  if (auto* p = property("DataLength", KXID_ARBITRARY_DATA_SIZE, 4700)) {
    p->AddAttributeIntMin(2);
    p->AddAttributeIntMax(limits.dataLengthMax);
    if (limits.stepAttributes) p->AddAttributeControlStepAlgorithm(csaSequence125OrTwoPower);
  }
  if (auto* p = property("Resolution", KXID_RESOLUTION, 4700)) {
    p->AddAttributeIntMin(4);
    p->AddAttributeIntMax(52);
    p->AddAttributeKxUnit(UIString(KXID_UNIT_BIT));
    p->AddAttributeAllowedSet(QList<uint32_t>{8, 10, 12, 14, 16, 20, 24, 32});
  }
  items.SetVisible("Resolution", false);
}
