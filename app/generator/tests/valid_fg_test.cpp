// SPDX-License-Identifier: GPL-3.0-or-later
// The validated generator's creation: the model named in the path, names, the settings that the
// record leaves readable and writable, the initial values, and its trigger inputs and outputs
// with their refusals.
#include "generator/tests/test_valid_generator.h"

#include "generator/fg_fixed_point.h"
#include "instruments/owner_triggers.h"
#include "instruments/trigger_inputs.h"
#include "instruments/trigger_outputs.h"
#include "instruments/trigger_settings.h"
#include "objectmodel/items/item_list_object.h"

#include <gtest/gtest.h>

namespace ts = trigger_setting;

namespace {

// The cast lets the test work on unsigned bits, so a setting in the top bit counts like any other.
bool Has(int64_t mask, TSettingIndex setting) { return (uint64_t(mask) & SettingBit(setting)) != 0; }

// Text behind the model name does not disturb the match: QV5-12345 still gives gtQV5. An unknown
// path has no model names, so they fall back to Custom and CSTM, and names written in the record
// win over either.
TEST(ValidGenerator, ThePathChoosesTheRecordAndTheNames) {
  const auto qv5 = MakeTestValidFG(QStringLiteral("QV5-12345"));
  EXPECT_EQ(qv5->GeneratorType(), gtQV5);
  EXPECT_EQ(qv5->GetNameShort(), QStringLiteral("QV5"));
  const auto custom = MakeTestValidFG(QStringLiteral("/somewhere/else"));
  EXPECT_EQ(custom->GeneratorType(), gtNone);
  EXPECT_EQ(custom->GetName(0, nfNoNumber), QStringLiteral("Custom"));
  EXPECT_EQ(custom->GetNameShort(), QStringLiteral("CSTM"));
  const auto named = MakeTestValidFG(QString(), QStringLiteral("[Generator]\nName=Bench\nNameShort=BN\n"));
  EXPECT_EQ(named->GetNameShort(), QStringLiteral("BN"));
}

// The initial state after creation (and the defaults the generator base writes).
TEST(ValidGenerator, InitialValuesFollowTheRecord) {
  // The expected signalType is the position of the type, while the stored setting is a bit mask,
  // hence the shift in the comparison below: position 3 would be stored as 8.
  struct Case {
    const char* name;
    QString path, record;
    TGeneratorSignalType signalType;
    double frequency, amplitude, amplitudeMin;
    uint32_t dataSizeCurrent, burstModes;
  } const cases[] = {
      {"QV5", QStringLiteral("QV5"), {}, gstSine, 1000, 1, 0, 51472, 0xFF},
      {"defaults", QString(), {}, gstSine, 1000, 1, 0, 65536, 0x3},
      // DC shows neither amplitude nor burst mode.
      {"DC only", QString(), QStringLiteral("[Generator]\nSignalTypes=DC\n"), gstDC, 1000, 0, 0, 2, 0},
      {"symmetric amplitude", QString(), QStringLiteral("[Generator]\nAmplitudeMin=-12\nAmplitudeMax=12\n"), gstSine,
       1000, 1, -12, 65536, 0x3},
  };
  for (const Case& c : cases) {
    const auto generator = MakeTestValidFG(c.path, c.record);
    TFGSettings* settings = generator->CurrentSettings();
    EXPECT_EQ(settings->GetSignalType(), c.signalType) << c.name;
    EXPECT_EQ(generator->GeneratorValue(fgs::SignalType), int64_t(1) << c.signalType)
        << c.name << ": exactly one type bit";
    EXPECT_DOUBLE_EQ(settings->GetFrequency(), c.frequency) << c.name;
    // SetInitialValues stores 5 limited by the maximum, and the symmetric record with its maximum
    // of 12 would keep that. The expected 1 therefore comes from a write later in the creation.
    EXPECT_DOUBLE_EQ(settings->GetAmplitude(), c.amplitude) << c.name;
    EXPECT_DOUBLE_EQ(settings->GetAmplitudeMin(), c.amplitudeMin) << c.name;
    EXPECT_EQ(settings->GetDataSizeCurrent(), c.dataSizeCurrent) << c.name;
    EXPECT_EQ(settings->GetBurstModes(), c.burstModes) << c.name;
    // SetInitialValues stores 0 for OutputOn, and no later step of the creation may switch it on.
    EXPECT_FALSE(settings->GetOutputOn()) << c.name;
    EXPECT_FALSE(settings->GetEnabled()) << c.name;
  }
}

TEST(ValidGenerator, TheRecordDecidesWhatCanBeReadAndWritten) {
  const auto dc = MakeTestValidFG(QString(), QStringLiteral("[Generator]\nSignalTypes=DC\n"));
  // A record with one type leaves nothing to choose, so SignalType is refused along with the
  // settings that shape a wave.
  for (TSettingIndex s : {fgs::Frequency, fgs::Amplitude, fgs::Symmetry, fgs::Phase, fgs::Width, fgs::LeadingEdgeTime,
                          fgs::TrailingEdgeTime, fgs::SignalType})
    EXPECT_FALSE(Has(dc->CurrentSettings()->GetSupportsSet(), s)) << "DC only, setting " << s;
  // E_NOTIMPL reports a setting that cannot be written, as opposed to E_INVALIDARG for a malformed
  // value.
  EXPECT_EQ(dc->CurrentSettings()->Put(fgs::Amplitude, int64_t(2) << 32), E_NOTIMPL);

  const auto none = MakeTestValidFG(QString(), QStringLiteral("[Generator]\nSignalTypes=\n"));
  // With an empty type set InitialSignalType falls back to the sine and stores its bit directly,
  // so the setting is not left at zero.
  EXPECT_EQ(none->GeneratorValue(fgs::SignalType), int64_t(1) << gstSine) << "no type: the bit of a sine";

  const auto noCount = MakeTestValidFG(QString(), QStringLiteral("[Generator]\nBurstCountMax=0\n"));
  // A maximum of 0 takes away both the count and its maximum, and the burst mode that needs them:
  // the 0x3 of the default record shrinks to 0x1.
  EXPECT_FALSE(Has(noCount->CurrentSettings()->GetSupportsGet(), fgs::BurstCount));
  EXPECT_FALSE(Has(noCount->CurrentSettings()->GetSupportsGet(), fgs::BurstCountMax));
  EXPECT_EQ(noCount->CurrentSettings()->GetBurstModes(), 0x1u) << "no bmCount";

  const auto qv5 = MakeTestValidFG(QStringLiteral("QV5"));
  TFGSettings* settings = qv5->CurrentSettings();
  EXPECT_TRUE(Has(settings->GetSupportsSet(), fgs::Frequency));
  // Even where the stored mask has Start, DoGetCurrent strips Start and Stop from SupportsSet as
  // long as OutputOn is 0.
  EXPECT_FALSE(Has(settings->GetSupportsSet(), fgs::Start)) << "the output is off";
  EXPECT_FALSE(Has(settings->GetSupportsGet(), fgs::Width)) << "a sine has no pulse width";
  // A change of type has to move the readable and writable sets and the frequency limit with it,
  // so Width is checked on both sides of this call.
  settings->SetSignalType(gstPulse);
  EXPECT_TRUE(Has(settings->GetSupportsGet(), fgs::Width));
  EXPECT_TRUE(Has(settings->GetSupportsSet(), fgs::LeadingEdgeTime));
  EXPECT_DOUBLE_EQ(settings->GetFrequencyMax(), 10e6) << "the pulse maximum";
}

TEST(ValidGenerator, WithoutTriggerInputsOrOutputsOnlyItsOwnTriggerExists) {
  const auto custom = MakeTestValidFG(QString());
  EXPECT_NE(QueryAs<ITrigger>(custom.get()), nullptr);
  EXPECT_EQ(QueryAs<ITriggerInputs>(custom.get()), nullptr);
  EXPECT_EQ(QueryAs<ITriggerOutputs>(custom.get()), nullptr);
  int64_t n = 5;
  // SetInitialValues fills trigger masks for the input entries alone. Entry 0 keeps empty ones, so
  // the generator's own trigger exists but refuses reads and writes.
  EXPECT_EQ(custom->Trig()->Current()->Put(ts::TimeOut, 1), E_NOTIMPL) << "the own trigger supports nothing";
  EXPECT_EQ(custom->Trig()->Current()->Get(ts::TimeOut, n), E_NOTIMPL);
}

TEST(ValidGenerator, TriggerInputsOfTheRecordWithTheirItemsAndRefusals) {
  const auto qv5 = MakeTestValidFG(QStringLiteral("QV5"));
  // Asserted rather than expected, because the lines below dereference the list and index its
  // inputs.
  ASSERT_NE(qv5->TriggerInputs(), nullptr);
  ASSERT_EQ(qv5->TriggerInputs()->GetCount(), 3);
  ASSERT_EQ(qv5->TriggerOutputs()->GetCount(), 3);
  EXPECT_EQ(qv5->TriggerOutputs()->GetOutputObject(0)->GetEvents(), 0x7);
  TKxInterfaceItemListObject* items = qv5->InterfaceItems();
  for (int32_t k = 0; k < 3; ++k) {
    EXPECT_NE(items->InterfaceItemObjectOf(qv5->TriggerInputItemName(k, "Used")), nullptr) << k;
    EXPECT_NE(items->InterfaceItemObjectOf(qv5->TriggerInputItemName(k, "Kind")), nullptr) << k;
  }
  // 1048715 is 0x10008B, the trigger text ID that TriggerInputItemName puts at the head of the
  // path.
  EXPECT_TRUE(qv5->TriggerInputItemName(0, "Used").startsWith(QStringLiteral("1048715.")));

  TCachedSettings* input = qv5->TriggerInputs()->GetInputObject(0)->Current();
  int64_t kind = 0;
  ASSERT_EQ(input->Get(ts::Kind, kind), S_OK);
  EXPECT_EQ(kind, 1) << "the lowest kind";
  // Kind 3 has two bits and fails before the input's own kinds are looked at, while 4 is a single
  // bit that is not among them. Inputs count from 0 here, so with three of them index 3 is already
  // outside.
  const struct {
    const char* what;
    int32_t index;
    TSettingIndex setting;
    int64_t n;
    HRESULT expected;
  } writes[] = {
      {"two kinds at once", 0, ts::Kind, 3, E_INVALIDARG},
      {"a kind the input lacks", 0, ts::Kind, 4, E_NOTIMPL},
      {"falling", 0, ts::Kind, 2, S_OK},
      {"a setting inputs do not have", 0, ts::Level, 1, E_NOTIMPL},
      {"below the generator's own trigger", -2, ts::Used, 1, E_INVALIDARG},
      {"one past the last input", 3, ts::Used, 1, E_INVALIDARG},
  };
  for (const auto& w : writes) EXPECT_EQ(qv5->PutTriggerInputCurrent(w.setting, w.index, w.n), w.expected) << w.what;
  ASSERT_EQ(input->Get(ts::Kind, kind), S_OK);
  // The one successful write of Kind has to last, and the refused ones around it must leave the
  // value alone.
  EXPECT_EQ(kind, 2);
  int64_t n = 7;
  // A refused index also clears the result, so the 7 must not survive.
  EXPECT_EQ(qv5->GetTriggerInputCurrent(ts::Used, 3, n), E_INVALIDARG);
  EXPECT_EQ(n, 0);
}

TEST(ValidGenerator, AnInputWithASingleKindHasOnlyItsUsedItem) {
  const auto generator = MakeTestValidFG(
      QString(),
      QStringLiteral("[Generator]\nTriggerInputCount=1\n[TriggerInput1]\nID=$300100\nTriggerKinds=RISING\n"));
  ASSERT_NE(generator->TriggerInputs(), nullptr);
  TKxInterfaceItemListObject* items = generator->InterfaceItems();
  EXPECT_NE(items->InterfaceItemObjectOf(generator->TriggerInputItemName(0, "Used")), nullptr);
  // With a single kind the write mask loses Kind, and RegisterTriggerInputItems then registers no
  // item for it.
  EXPECT_EQ(items->InterfaceItemObjectOf(generator->TriggerInputItemName(0, "Kind")), nullptr);
  EXPECT_EQ(generator->TriggerInputs()->GetInputObject(0)->Current()->Put(ts::Kind, 1), E_NOTIMPL);
}

}  // namespace
