/*
 * Checks the objects that put an extractor worker into the program: their identity, which settings
 * items they show, how they store and reload settings, and that the worker's values reach an
 * output. Tests change the worker through BusWorker() and then look at the object, whose items
 * must have followed. The later tests are about the element extractor, which wraps one of these
 * objects, chosen by its index in the signal registry, and offers only the ones that read the
 * connected data. They need the registry filled first, which their fixture does.
 */
#include "buselements/extractors/value_extractor_objects.h"

#include "buselements/extractors/element_value_extractor.h"
#include "buselements/extractors/frame_value_extractors.h"
#include "buselements/extractors/sent_value_extractor.h"
#include "buselements/extractors/stream_value_extractors.h"
#include "buselements/extractors/tests/bus_frames.h"
#include "buselements/extractors/value_extractor_classes.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/routines/stream_types.h"
#include "objectmodel/values/expression_evaluator.h"
#include "objectmodel/items/interface_item.h"
#include "objectmodel/items/item_list_object.h"
#include "objectmodel/items/property_attributes.h"
#include "objectmodel/items/property_object.h"
#include "processing/tests/chunk_round_trip.h"
#include "processing/tests/worker_block_test_helpers.h"
#include "signals/signal_registry.h"
#include "workers/bridges/source2.h"

#include <gtest/gtest.h>

namespace {

// A missing item and a hidden one both give false, so an item renamed in the program must be
// renamed in these tests too, or the checks for hidden items say nothing.
bool ItemShown(TKxObjectEx* object, const char* item) {
  TKxInterfaceItemObject* entry = object->InterfaceItems()->InterfaceItemObjectOf(item);
  return entry && entry->GetVisible();
}

// The value extractors in the program's registry, as its start-up puts them there.
void RegisterValueExtractorsForTest() {
  // The catalogue has to be filled first, since the loop takes the classes to register from it.
  CatalogueBusValueExtractorClasses();
  for (const TValueExtractorClass& c : ValueExtractorClasses())
    AvailableSignals().AddLocalSignal(*c.SignalClass, c.SignalClass->ClassName, 3, 262);
}

// Gives the first entry with this class, so one entered more than once still has a single index.
// The result -1 for an unknown class is also the element extractor's index for no choice.
int32_t RegistryIndexOf(const QUuid& guid) {
  for (int32_t i = 0; i < AvailableSignals().SignalCount(); ++i)
    if (AvailableSignals().GetSignalInfo(i).ClassGUID == guid) return i;
  return -1;
}

template <class T>
int32_t RegistryIndexOf() {
  return RegistryIndexOf(T::kClassGUID);
}

TEST(ValueExtractorObjects, IdentifyThemselvesAndReadTheirBussesFrames) {
  struct Case {
    ComPtr<TCustomValueExtractorIO> object;
    const char* guid;
    uint32_t name;
    const TKxElementTypeInfo* reads;
  };
  const Case cases[] = {
      {MakeForThisTest<TIOCANValueExtractor>(nullptr), "{D804B473-A0BA-4BCA-9F75-F7F73B2B9BEA}",
       KXID_CAN_VALUE_EXTRACTOR, TypeInfoOf<TCANMessage>()},
      {MakeForThisTest<TIOCANOpenValueExtractor>(nullptr), "{8BF28F92-8D9F-4413-BACF-6C2E4AEDE9AF}",
       KXID_CANOPEN_VALUE_EXTRACTOR, TypeInfoOf<TCANMessage>()},
      {MakeForThisTest<TIOI2CValueExtractor>(nullptr), "{ADE54BD3-A63A-4AC2-B0D3-7A7FD14177F5}",
       KXID_I2C_VALUE_EXTRACTOR, TypeInfoOf<TI2CMessage>()},
      {MakeForThisTest<TIOLINValueExtractor>(nullptr), "{BDAF6524-3F25-4640-BA26-1FB6CBF81F38}",
       KXID_LIN_VALUE_EXTRACTOR, TypeInfoOf<TLINMessage>()},
      {MakeForThisTest<TIODMX512ValueExtractor>(nullptr), "{1EF0B48E-78E6-434D-8586-7E4C9DD872EF}",
       KXID_DMX512_VALUE_EXTRACTOR, TypeInfoOf<TDMX512Message>()},
      {MakeForThisTest<TIOFlexRayValueExtractor>(nullptr), "{4CE7D04E-75EB-4C27-AB2F-0C37CC760072}",
       KXID_FLEXRAY_VALUE_EXTRACTOR, TypeInfoOf<TFlexRayMessage>()},
      {MakeForThisTest<TIOUARTValueExtractor>(nullptr), "{D797465A-D782-4BD2-ADA1-AE2CC5AA929C}",
       KXID_UART_VALUE_EXTRACTOR, TypeInfoOf<TUARTMessage>()},
      {MakeForThisTest<TIOSPIValueExtractor>(nullptr), "{30DF8C8C-4B3E-4F5C-9158-029F731DE975}",
       KXID_SPI_VALUE_EXTRACTOR, TypeInfoOf<TSPIMessage>()},
      {MakeForThisTest<TIOSENTValueExtractor>(nullptr), "{D54E502E-FBD6-4BB2-86D7-4A15512AFE8B}",
       KXID_SENT_VALUE_EXTRACTOR, TypeInfoOf<TSENTMessage>()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.guid);
    EXPECT_EQ(c.object->ClassGUID(), QUuid(QString::fromLatin1(c.guid)));
    EXPECT_EQ(c.object->GetName(), UIString(c.name));
    // The description's text ID is expected right after the name's, so the two must stay
    // neighbours in the list of texts.
    EXPECT_EQ(c.object->GetDescription(), UIString(c.name + 1));
    EXPECT_FALSE(c.object->GetDescription().isEmpty());
    EXPECT_EQ(c.object->GetImageIndex(), 262);
    EXPECT_TRUE(c.object->SupportsInputElementType(c.reads));
    EXPECT_FALSE(c.object->SupportsInputElementType(TypeInfoOf<TProfibusMessage>()));
    // The comma operator fills the catalogue before the lookup, because this test runs without the
    // fixture.
    const TValueExtractorClass* listed =
        (CatalogueBusValueExtractorClasses(), FindValueExtractorClass(c.object->ClassGUID()));
    ASSERT_TRUE(listed);
    EXPECT_TRUE(listed->SupportsInputElementType(c.reads));
    EXPECT_EQ(FindCataloguedSignalClass(listed->SignalClass->ClassName), listed->SignalClass);
  }
}

TEST(ValueExtractorObjects, ShowTheItemsOfTheChosenFilter) {
  const auto canopen = MakeForThisTest<TIOCANOpenValueExtractor>(nullptr);
  EXPECT_TRUE(ItemShown(canopen.get(), "NodeID"));
  EXPECT_FALSE(ItemShown(canopen.get(), "ID"));
  EXPECT_FALSE(ItemShown(canopen.get(), "ObjectIndex"));
  EXPECT_FALSE(ItemShown(canopen.get(), "Endianness")) << "CANopen data are least significant byte first";
  // Without the default ID the plain ID takes the place of the node ID; the SDO filter adds the
  // object sub-index.
  canopen->BusWorker()->SetDefaultID(false);
  canopen->BusWorker()->SetFilter(cofSDODownload);
  EXPECT_TRUE(ItemShown(canopen.get(), "ID"));
  EXPECT_FALSE(ItemShown(canopen.get(), "NodeID"));
  EXPECT_TRUE(ItemShown(canopen.get(), "ObjectSubIndex"));

  const auto i2c = MakeForThisTest<TIOI2CValueExtractor>(nullptr);
  EXPECT_FALSE(ItemShown(i2c.get(), "CommandExpression"));
  i2c->BusWorker()->SetFilter(i2cfWriteCommand);
  EXPECT_TRUE(ItemShown(i2c.get(), "CommandExpression"));

  const auto uart = MakeForThisTest<TIOUARTValueExtractor>(nullptr);
  struct UARTStep {
    TUARTFilter filter;
    bool address, match;
  };
  // One object goes through all the steps, so a step also shows that items of the filter before it
  // disappear again: after uartfMatch the address filter has to hide the expression.
  for (const UARTStep& s : {UARTStep{uartfAfterBreak, false, false}, UARTStep{uartfMatchAfterBreak, false, true},
                            UARTStep{uartfMatch, false, true}, UARTStep{uartfAddress, true, false},
                            UARTStep{uartfAddressPlusMatch, true, true}}) {
    uart->BusWorker()->SetFilter(s.filter);
    EXPECT_EQ(ItemShown(uart.get(), "Address"), s.address) << int(s.filter);
    EXPECT_EQ(ItemShown(uart.get(), "MatchExpression"), s.match) << int(s.filter);
  }
  const auto spi = MakeForThisTest<TIOSPIValueExtractor>(nullptr);
  EXPECT_FALSE(ItemShown(spi.get(), "MatchExpression"));
  spi->BusWorker()->SetFilter(spifMatch);
  EXPECT_TRUE(ItemShown(spi.get(), "MatchExpression"));
}

TEST(ValueExtractorObjects, SENTShowsTheSettingsOfItsFilterExtractorAndConverter) {
  const auto sent = MakeForThisTest<TIOSENTValueExtractor>(nullptr);
  TWorkerSENTValueExtractor* w = sent->BusWorker();
  // Names come back in the order asked for, so the expected lists below follow the order of all,
  // not the order of the items in the object.
  const auto shown = [&](std::initializer_list<const char*> items) {
    QStringList names;
    for (const char* item : items)
      if (ItemShown(sent.get(), item)) names << item;
    return names;
  };
  const std::initializer_list<const char*> all = {"SerialEnhancedConfig1", "SerialID", "FrameControl", "X1",       "Y2",
                                                  "BitsToExtract",         "Gain",     "Extractor",    "Converter"};
  // A new extractor reads a fixed channel without conversion, so neither the free width nor a
  // conversion's numbers apply.
  EXPECT_EQ(shown(all), (QStringList{"Extractor", "Converter"}));
  w->SetFilter(sfSerialEnhanced);
  w->SetSENTConverter(scX1Y1X2Y2);
  EXPECT_EQ(shown(all), (QStringList{"SerialEnhancedConfig1", "SerialID", "X1", "Y2", "Extractor", "Converter"}));
  // Three settings change before the next check: the filter swaps the serial items for
  // FrameControl, the free type brings the width, and the converter swaps the line's points for
  // the gain.
  w->SetFilter(sfFastMux);
  w->SetSENTExtractor(seFloat);
  w->SetSENTConverter(scGainOffset);
  EXPECT_EQ(shown(all), (QStringList{"FrameControl", "BitsToExtract", "Gain", "Extractor", "Converter"}));
  TKxInterfaceItemObject* config = sent->InterfaceItems()->InterfaceItemObjectOf("SerialEnhancedConfig1");
  ASSERT_TRUE(config);
  EXPECT_EQ(config->GetItemDisplayName(), UIString(KXID_CONFIG) + " 1");
}

TEST(ValueExtractorObjects, DMX512NamesItsOffsetBySlots) {
  const auto dmx = MakeForThisTest<TIODMX512ValueExtractor>(nullptr);
  TKxInterfaceItemObject* offset = dmx->InterfaceItems()->InterfaceItemObjectOf("ByteOffset");
  ASSERT_TRUE(offset);
  EXPECT_EQ(offset->GetItemDisplayName(), UIString(KXID_DMX512_SLOT));
  auto* bits = dynamic_cast<TKxPropertyObject*>(dmx->InterfaceItems()->InterfaceItemObjectOf("BitsToExtract"));
  ASSERT_TRUE(bits);
  const QStringList texts = PropertyEnumValueUIStrings(bits);
  ASSERT_EQ(texts.size(), 10);
  EXPECT_TRUE(texts[2].endsWith(UIString(KXID_DMX512_SLOT))) << texts[2].toStdString();
  EXPECT_FALSE(texts[2].contains(UIString(KXID_BYTE_OFFSET)));
  // The CAN object guards against the new name reaching the other extractors, which have a setting
  // of the same name.
  const auto can = MakeForThisTest<TIOCANValueExtractor>(nullptr);
  EXPECT_NE(can->InterfaceItems()->InterfaceItemObjectOf("ByteOffset")->GetItemDisplayName(),
            UIString(KXID_DMX512_SLOT));
}

TEST(ValueExtractorObjects, SettingsAreStoredAsItems) {
  const auto uart = MakeForThisTest<TIOUARTValueExtractor>(nullptr);
  // The values differ from a new worker's, which has uartfAfterBreak and 8 bits, so a setting that
  // was not stored would show.
  uart->BusWorker()->SetFilter(uartfAddressPlusMatch);
  uart->BusWorker()->SetAddress(7);
  uart->BusWorker()->SetMatchExpression("1 0x2");
  uart->BusWorker()->SetBitsToExtract(bte24Bits);
  const auto loaded = RoundTrip(uart.get());
  EXPECT_EQ(loaded->BusWorker()->GetFilter(), uartfAddressPlusMatch);
  EXPECT_EQ(loaded->BusWorker()->GetAddress(), 7);
  EXPECT_EQ(loaded->BusWorker()->GetMatchExpression(), "1 0x2");
  EXPECT_EQ(loaded->BusWorker()->GetBitsToExtract(), bte24Bits);
  // bteAll is not among the widths a UART worker offers, yet loading must not replace it by an
  // offered one.
  uart->BusWorker()->SetBitsToExtract(bteAll);
  EXPECT_EQ(RoundTrip(uart.get())->BusWorker()->GetBitsToExtract(), bteAll)
      << "a stored whole selection loads as stored";
}

// Expressions stored by an SPI extractor (words up to 64 bits) do not compile for UART words:
// each keeps its previous value, and the settings after them still load.
TEST(ValueExtractorObjects, StoredExpressionsThatDoNotCompileKeepThePreviousOnes) {
  const auto spi = MakeForThisTest<TIOSPIValueExtractor>(nullptr);
  TWorkerSPIValueExtractor* stored = spi->BusWorker();
  stored->SetFilter(spifMatch);
  // 600 is above 511, the largest value of a nine-bit UART word, and the formula below reads up to
  // bit 40.
  stored->SetMatchExpression("600");
  stored->SetBitsToExtract(bteExpression);
  stored->SetExtractionFormula("1[40..0]");
  stored->SetConverter(cvcGainOffset);
  stored->SetGain(2.5);
  auto* memory = new TMemoryStream;
  const ComPtr<TIFFStream> iff(NewObject<TIFFStream>(memory, true, false));
  PChunkItem chunk = iff->Root();
  bool parent = true;
  spi->SaveToIFFStream(iff.get(), chunk, parent, 0);
  const auto uart = MakeForThisTest<TIOUARTValueExtractor>(nullptr);
  // Setting an expression first tells keeping the previous one apart from clearing it.
  uart->BusWorker()->SetMatchExpression("7 8");
  ASSERT_NO_THROW(uart->LoadFromIFFStream(iff.get(), chunk, 0));
  TWorkerUARTValueExtractor* loaded = uart->BusWorker();
  EXPECT_EQ(loaded->GetMatchExpression(), "7 8");
  EXPECT_EQ(loaded->GetExtractionFormula(), "");
  EXPECT_EQ(loaded->GetGain(), 2.5);
  EXPECT_EQ(loaded->GetFilter(), uartfAfterBreak) << "a value the filter type does not name keeps the default";
  // The text that loading passed over still throws when set directly, so the tolerance belongs to
  // loading alone.
  EXPECT_THROW(loaded->SetMatchExpression("600"), EExpressionError) << "a user's change still raises";
}

TEST(ValueExtractorObjects, ProduceTheWorkersValuesInAGraph) {
  // Bytes 3 and 4 of the first frame, high byte first, give 0x1234 at position 10; the second
  // frame has another ID.
  const auto feeder = Feeder(Frames({CanData(0x123, {1, 2, 0x12, 0x34}), CanData(0x124, {0, 0, 9, 9})}));
  const auto can = MakeForThisTest<TIOCANValueExtractor>(nullptr);
  can->BusWorker()->SetID(0x123);
  can->BusWorker()->SetBitsToExtract(bte16Bits);
  can->BusWorker()->SetByteOffset(3);
  can->BusWorker()->SetEndianness(enMSB);
  ASSERT_EQ(can->ConnectSource(feeder->Source()), S_OK);
  const ComPtr<ISource2> output = QueryAs<ISource2>(can->GetOutput(0).get());
  // The feeder already holds its frames, so the data must be there once the connection is made,
  // with no further feed.
  ASSERT_TRUE(output && output->GetData());
  EXPECT_EQ(Extracted(output->GetData()), (TExtracted{{0x1234}, {10}}));
}

// Choices are indexes into the registry, so the classes are registered before each test.
class ElementValueExtractor : public testing::Test {
 protected:
  void SetUp() override { RegisterValueExtractorsForTest(); }
};

TEST_F(ElementValueExtractor, WithoutDataOffersEveryExtractorAndNone) {
  const auto element = MakeForThisTest<TIOElementValueExtractor>(nullptr);
  EXPECT_EQ(element->GetElementIndex(), -1);
  EXPECT_FALSE(element->Wrapped());
  EXPECT_EQ(element->ElementIndexes(), element->AllElementIndexes());
  EXPECT_EQ(element->ElementIndexes().front(), -1);
  // One more than the classes, for -1, which stands for no extractor and comes first.
  EXPECT_EQ(element->ElementIndexes().size(), ValueExtractorClasses().size() + 1);
  EXPECT_EQ(element->GetImageIndex(), 277);
  EXPECT_EQ(element->GetName(), UIString(KXID_ELEMENT_VALUE_EXTRACTOR));
}

TEST_F(ElementValueExtractor, CANDataOffersTheCANExtractorsAndReplacesAnotherChoice) {
  const auto element = MakeForThisTest<TIOElementValueExtractor>(nullptr);
  // The choice is one that cannot read CAN frames, so connecting the CAN feeder below has to
  // replace it.
  element->SetElementIndex(RegistryIndexOf<TIOI2CValueExtractor>());
  ASSERT_TRUE(dynamic_cast<TIOI2CValueExtractor*>(element->Wrapped().get()));
  EXPECT_EQ(element->GetDescription(), UIString(KXID_I2C_VALUE_EXTRACTOR_DESCRIPTION));
  const auto feeder = Feeder(Frames({CanData(0x10, {5, 6})}));
  ASSERT_EQ(element->ConnectSource(feeder->Source()), S_OK);
  std::vector<int32_t> can;
  // The expected list is worked out from the registered classes, so it stays right when another
  // extractor for CAN frames is added. It does not contain -1: readable data leaves no empty
  // choice.
  for (const TValueExtractorClass& c : ValueExtractorClasses())
    if (c.SupportsInputElementType(TypeInfoOf<TCANMessage>())) can.push_back(RegistryIndexOf(c.SignalClass->ClassGUID));
  std::sort(can.begin(), can.end());
  EXPECT_EQ(element->ElementIndexes(), can);
  EXPECT_TRUE(std::find(can.begin(), can.end(), RegistryIndexOf<TIOCANValueExtractor>()) != can.end());
  EXPECT_TRUE(std::find(can.begin(), can.end(), RegistryIndexOf<TIOCANOpenValueExtractor>()) != can.end());
  // The replacement is the offered extractor with the lowest registry index.
  EXPECT_EQ(element->GetElementIndex(), can.front());
  EXPECT_TRUE(dynamic_cast<TCustomValueExtractorIO*>(element->Wrapped().get()));
  EXPECT_TRUE(ItemShown(element.get(), "ElementIndex"));

  // The wrapped extractor's values reach the element extractor's output.
  element->SetElementIndex(RegistryIndexOf<TIOCANValueExtractor>());
  auto* wrappedCAN = dynamic_cast<TIOCANValueExtractor*>(element->Wrapped().get());
  ASSERT_TRUE(wrappedCAN);
  wrappedCAN->BusWorker()->SetID(0x10);
  // The frames are fed again after the ID is set. With the default selection the bytes 5 and 6
  // form one value, low byte first: 0x0605.
  feeder->Feed(Frames({CanData(0x10, {5, 6})}));
  const ComPtr<ISource2> output = QueryAs<ISource2>(element->GetOutput(0).get());
  ASSERT_TRUE(output && output->GetData());
  EXPECT_EQ(Values(output->GetData()), std::vector<double>{0x0605});

  // Data nothing reads leaves only "none".
  feeder->Feed(CustomOf(ArrayOf(vtUInt8, std::vector<uint8_t>{1}), LinearBase()));
  // With nothing to choose the item itself is hidden and the element shows its own description
  // again.
  EXPECT_EQ(element->ElementIndexes(), std::vector<int32_t>{-1});
  EXPECT_FALSE(element->Wrapped());
  EXPECT_FALSE(ItemShown(element.get(), "ElementIndex"));
  EXPECT_EQ(element->GetDescription(), UIString(KXID_ELEMENT_VALUE_EXTRACTOR_DESCRIPTION));
}

TEST_F(ElementValueExtractor, ReloadingFindsTheChoiceFromTheWrappedClass) {
  const auto element = MakeForThisTest<TIOElementValueExtractor>(nullptr);
  // A registry index depends on the order of registration, so after loading it is found from the
  // class of the wrapped object. The expression shows that the wrapped object's settings are
  // stored with it.
  element->SetElementIndex(RegistryIndexOf<TIOSPIValueExtractor>());
  dynamic_cast<TIOSPIValueExtractor*>(element->Wrapped().get())->BusWorker()->SetMatchExpression("0xA5");
  const auto loaded = RoundTrip(element.get());
  EXPECT_EQ(loaded->GetElementIndex(), RegistryIndexOf<TIOSPIValueExtractor>());
  auto* spi = dynamic_cast<TIOSPIValueExtractor*>(loaded->Wrapped().get());
  ASSERT_TRUE(spi);
  EXPECT_EQ(spi->BusWorker()->GetMatchExpression(), "0xA5");
  EXPECT_EQ(RoundTrip(MakeForThisTest<TIOElementValueExtractor>(nullptr).get())->GetElementIndex(), -1);
}

TEST_F(ElementValueExtractor, ShowsTheWrappedAliasAsItsName) {
  const auto element = MakeForThisTest<TIOElementValueExtractor>(nullptr);
  element->SetElementIndex(RegistryIndexOf<TIOLINValueExtractor>());
  // The name before any alias is kept for the last check, which makes sure that the later match
  // comes from the alias.
  const QString plain = element->GetName(0, nfAliasIfAvailable);
  QueryAs<IKXObject>(element->Wrapped().get())->SetAlias("Engine speed");
  // The wrapped alias counts only when the flag asks for aliases, and an alias of the element
  // itself goes before it.
  EXPECT_EQ(element->GetName(0, nfAliasIfAvailable), "Engine speed");
  EXPECT_NE(element->GetName(0, 0), "Engine speed");
  element->SetAlias("Own");
  EXPECT_EQ(element->GetName(0, nfAliasIfAvailable), "Own");
  EXPECT_NE(plain, "Engine speed");
}

}  // namespace
