// SPDX-License-Identifier: GPL-3.0-or-later
// A demo model of the hardware library, opened as the Welcome page opens one: the first channel
// can measure the model's own generator, and a desktop made with the model comes back with the
// model, its channel signals and its generator once the model is gone.

#include "main/tests/loading_fixture.h"

#include "binding/device_list_searcher.h"
#include "binding/libkorvex_channel.h"
#include "binding/libkorvex_hw.h"
#include "binding/libkorvex_routines.h"
#include "generator/libkorvex_fg.h"
#include "main/desktop_writer.h"
#include "signals/function_generator_interfaces.h"

#include <libkorvex-hw.h>

namespace {

// Opens simulated devices of the hardware library and checks that a desktop saved with one brings
// back its oscilloscope, channel signals and generator. The fixture installs the library's
// searcher in the global device list; the tests add a demo device through it, change it by its
// channel or generator interface, and read the result back. For a round trip the desktop is saved,
// the devices are closed and removed from the library, and the desktop is loaded again. Other
// tests follow the link by which the first channel measures the model's own generator. The device
// list and the open instruments are global, so each test has to leave them empty.
constexpr uint32_t kDemoQV3 = 13;

class LibraryDemoDesktopTest : public LoadingTest {
 protected:
  void SetUp() override {
    LoadingTest::SetUp();
    RegisterLibKorvexGeneratorClass();
    SetClassicInstrumentTable(BuiltinClassicInstrumentRows());
    searcher_ = InstallLibKorvexSearcher(GetDeviceList());
    ASSERT_NE(searcher_, nullptr);
  }
  void TearDown() override {
    // The serial numbers are read from the list's items, so they are collected before the items
    // are cleared; the devices leave the library after that.
    const std::vector<uint32_t> serials = Serials();
    GetDeviceList().Items().Clear();
    GetDeviceList().Searchers().Clear();
    for (const uint32_t serial : serials) korvex_hw_devicelist_remove_device(serial, true);
    SetClassicInstrumentTable({});
    LoadingTest::TearDown();
  }

  // A demo model opened with its oscilloscope and generator, as the Welcome page leaves it.
  void OpenDemoModel(uint32_t product) {
    // Serial number 0 means that the library created no device. One serial then yields two items,
    // one opened as oscilloscope and one as generator.
    const uint32_t serial = korvex_hw_devicelist_create_demo_device(product);
    ASSERT_NE(serial, 0u);
    for (const TDeviceKind kind : {dkScope, dkGenerator}) searcher_->AddDevice(serial, kind)->Open();
  }
  // The serial numbers of the library's devices in the device list.
  static std::vector<uint32_t> Serials() {
    std::vector<uint32_t> serials;
    TComponentListEx<TCustomDeviceListItem>& items = GetDeviceList().Items();
    // The cast passes over items that are not the library's, such as the application's own demo
    // instruments. Duplicates stay: a serial held by two items is listed twice.
    for (int32_t i = 0; i < items.Count(); ++i)
      if (dynamic_cast<TDeviceListItemLibKorvex*>(items.Item(i))) serials.push_back(items.Item(i)->Number);
    return serials;
  }
  // Closes everything and lets the library forget its demo devices: the model is gone.
  void ForgetDevices() {
    const std::vector<uint32_t> serials = Serials();
    GetDeviceList().Items().Clear();
    // The searcher keeps items of its own, so both lists are emptied before the library drops the
    // devices.
    searcher_->Items().Clear();
    for (const uint32_t serial : serials) korvex_hw_devicelist_remove_device(serial, true);
    QCoreApplication::processEvents();
    ASSERT_TRUE(GetOpenInstruments().empty());
  }

  // Saves a desktop with a changed demo model, lets the model go and loads the desktop.
  void CheckTheModelComesBack() {
    OpenDemoModel(kDemoQV3);
    ASSERT_EQ(GetOpenInstruments().size(), 1u);
    ASSERT_EQ(GetOpenFunctionGenerators().size(), 1u);
    auto* scope = dynamic_cast<TLibKorvexHW*>(GetOpenInstruments().front().get());
    ASSERT_NE(scope, nullptr);
    scope->LibKorvexChannel(0)->SetDemoSignal(hwdsTriangle);
    scope->LibKorvexChannel(0)->SetDemoFrequency(1234);
    const ComPtr<IFunctionGenerator> generator = QueryAs<IFunctionGenerator>(GetOpenFunctionGenerators().front().get());
    generator->GetCurrent()->SetFrequency(4321);
    // Read back instead of taken as 4321, since the generator may settle on a nearby frequency;
    // the loaded generator has to match that value exactly.
    const double kept = generator->GetCurrent()->GetFrequency();
    const QString path = Path("work/qv3.kxs");
    SaveDesktopToFile(*form, path, QStringLiteral("qv3"), 0, false);
    // With the model still present, the load could pick up the living device and the checks would
    // prove nothing about the file.
    ForgetDevices();

    ASSERT_TRUE(Load(path, QStringLiteral("d")));
    const std::vector<ComPtr<IInstrument>> instruments = GetOpenInstruments();
    ASSERT_EQ(instruments.size(), 1u);
    // The cast tells the library's instrument from a replacement of another class, which would
    // also make the count of one.
    auto* back = dynamic_cast<TLibKorvexHW*>(instruments.front().get());
    ASSERT_NE(back, nullptr) << "a stand-in came back: " << instruments.front()->GetName(0, 0).toStdString();
    EXPECT_EQ(back->GetKind(), kDemoQV3);
    EXPECT_EQ(back->LibKorvexChannel(0)->DemoSignal(), hwdsTriangle);
    EXPECT_DOUBLE_EQ(back->LibKorvexChannel(0)->DemoFrequency(), 1234);
    const std::vector<ComPtr<IInterface>> generators = GetOpenFunctionGenerators();
    ASSERT_EQ(generators.size(), 1u) << "the model's generator";
    EXPECT_DOUBLE_EQ(QueryAs<IFunctionGenerator>(generators.front().get())->GetCurrent()->GetFrequency(), kept);
  }

  // The pointer is borrowed: the local list gives up its references on return, so it holds only
  // while the instrument stays open. Null means that nothing is open or that the first instrument
  // is of another class.
  static TLibKorvexHW* Scope() {
    const std::vector<ComPtr<IInstrument>> open = GetOpenInstruments();
    return open.empty() ? nullptr : dynamic_cast<TLibKorvexHW*>(open.front().get());
  }
  static ComPtr<IFGSettings> GeneratorSettings() {
    const std::vector<ComPtr<IInterface>> open = GetOpenFunctionGenerators();
    const ComPtr<IFunctionGenerator> generator =
        open.empty() ? nullptr : QueryAs<IFunctionGenerator>(open.front().get());
    return generator ? generator->GetCurrent() : nullptr;
  }
  // DemoSignals is a bit mask indexed by the signal's enum value: a signal of value 3 is offered
  // when bit 3 is set, so a mask of 8 shifted right by 3 leaves 1.
  static bool Offers(TLibKorvexChannel* channel, TLibKorvexHWDemoSignal signal) {
    return (channel->DemoSignals() >> signal) & 1u;
  }

  // As a member it is constructed before SetUp and destroyed after TearDown, so it spans the
  // library calls in both.
  TLibKorvexHwUse library_;
  // Not deleted here; TearDown clears the list's searchers, after which the pointer must not be
  // used.
  TDeviceListItemSearcherLibKorvex* searcher_ = nullptr;
};

// Opens every item as it arrives in the device list, as the program's device openers do.
struct TOpensArrivals {
  // The flag decides both registration and removal, so an instance that is off leaves the global
  // event alone.
  explicit TOpensArrivals(bool on) : on(on) {
    if (on) GetDeviceList().OnItemAdded.Add(this, &TOpensArrivals::Arrived);
  }
  // The list outlives this object, and a handler left behind would be called on a destroyed one.
  ~TOpensArrivals() {
    if (on) GetDeviceList().OnItemAdded.Remove(this, &TOpensArrivals::Arrived);
  }
  void Arrived(TCustomDeviceList*, TCustomDeviceListItem* item) { item->Open(); }
  bool on;
};

TEST_F(LibraryDemoDesktopTest, TheModelItsChannelSignalsAndItsGeneratorComeBack) {
  // In the second pass, items are opened as they arrive, also during the load; the counts of one
  // instrument and one generator then show that nothing was opened twice.
  for (const bool opensArrivals : {false, true}) {
    SCOPED_TRACE(opensArrivals ? "items opened as they arrive" : "items left closed");
    const TOpensArrivals opener(opensArrivals);
    CheckTheModelComesBack();
    // The next pass expects exactly one open instrument after adding its model, so the one just
    // loaded has to go first.
    ForgetDevices();
  }
}

TEST_F(LibraryDemoDesktopTest, AStoredInstrumentTheLibraryCannotSimulateBecomesTheOwnDemoInstrument) {
  // Three channels serve as the mark by which the loaded instrument is recognised below.
  const ComPtr<IInstrument> own = CreateDemoScope(3);
  const QString path =
      WriteDesktop("own.kxs", [&](TIFFStream* file, PChunkItem desk) { SaveInstrument(own.get(), file, desk); });
  GetDeviceList().Items().Clear();
  ASSERT_TRUE(Load(path, QStringLiteral("d")));
  const std::vector<ComPtr<IInstrument>> instruments = GetOpenInstruments();
  ASSERT_EQ(instruments.size(), 1u);
  // A null interface shows that the instrument does not belong to the hardware library.
  EXPECT_EQ(QueryAs<ILibKorvexDevice>(instruments.front().get()), nullptr);
  EXPECT_EQ(instruments.front()->GetChannelCount(), 3u);
  EXPECT_TRUE(GetOpenFunctionGenerators().empty());
}

TEST_F(LibraryDemoDesktopTest, TheFirstChannelOffersAndFollowsTheGeneratorOfItsModel) {
  OpenDemoModel(kDemoQV3);
  TLibKorvexHW* scope = Scope();
  ASSERT_NE(scope, nullptr);
  ASSERT_NE(scope->DemoGenerator(), nullptr) << "the generator of the same demo device";
  TLibKorvexChannel* first = scope->LibKorvexChannel(0);
  TLibKorvexChannel* second = scope->LibKorvexChannel(1);
  EXPECT_TRUE(Offers(first, hwdsDemoGenerator));
  EXPECT_TRUE(Offers(first, hwdsSquare));
  EXPECT_FALSE(Offers(second, hwdsDemoGenerator));
  // Asking for a signal the channel does not offer must not set up the link.
  second->SetDemoSignal(hwdsDemoGenerator);
  EXPECT_NE(second->DemoSignal(), hwdsDemoGenerator) << "only the first channel follows";

  const ComPtr<IFGSettings> generator = GeneratorSettings();
  ASSERT_TRUE(generator);
  generator->SetSignalType(gstTriangle);
  generator->SetFrequency(2500);
  generator->SetAmplitude(1.5);
  generator->SetOffset(0.5);
  generator->SetOutputOn(true);
  generator->Start();
  first->SetDemoSignal(hwdsDemoGenerator);
  EXPECT_EQ(first->DemoSignal(), hwdsDemoGenerator);
  // Asks the library directly at each call. The channel reports that it follows the generator,
  // while the library has to be given a concrete signal, here the triangle.
  const auto library = [&] { return korvex_hw_oscilloscope_channel_demo_get_signal(scope->DeviceHandle(), 0); };
  EXPECT_EQ(library(), DemoSignalToLibrary(hwdsTriangle));
  // Compared exactly with the generator's own reading, and within 5 Hz of the 2500 requested,
  // which leaves room for rounding.
  EXPECT_DOUBLE_EQ(first->DemoFrequency(), generator->GetFrequency());
  EXPECT_NEAR(first->DemoFrequency(), 2500, 5);
  EXPECT_DOUBLE_EQ(first->DemoAmplitude(), 1.5);
  EXPECT_DOUBLE_EQ(first->DemoOffset(), 0.5);

  // A change on the generator reaches the channel at once; the output off shows no signal.
  generator->SetSignalType(gstSquare);
  generator->SetFrequency(800);
  EXPECT_EQ(library(), DemoSignalToLibrary(hwdsSquare));
  const double squareFrequency = generator->GetFrequency();
  EXPECT_NEAR(squareFrequency, 800, 5);
  EXPECT_DOUBLE_EQ(first->DemoFrequency(), squareFrequency);
  generator->SetOutputOn(false);
  // The output being off shows as amplitude 0, although the generator was set to 1.5.
  EXPECT_DOUBLE_EQ(first->DemoAmplitude(), 0);

  // Back to a signal of its own, the channel lets the generator be.
  first->SetDemoSignal(hwdsSine);
  generator->SetFrequency(300);
  EXPECT_EQ(first->DemoSignal(), hwdsSine);
  // The channel keeps the last frequency it followed, about 800 Hz, and the generator's move to
  // 300 no longer reaches it.
  EXPECT_DOUBLE_EQ(first->DemoFrequency(), squareFrequency);
}

TEST_F(LibraryDemoDesktopTest, WhenTheGeneratorGoesTheChannelKeepsItsLastSignalAndStopsOfferingIt) {
  OpenDemoModel(kDemoQV3);
  TLibKorvexHW* scope = Scope();
  ASSERT_NE(scope, nullptr);
  TLibKorvexChannel* first = scope->LibKorvexChannel(0);
  const ComPtr<IFGSettings> generator = GeneratorSettings();
  generator->SetSignalType(gstSine);
  generator->SetFrequency(1000);
  first->SetDemoSignal(hwdsDemoGenerator);
  // Taken while the generator is still open, as the value the channel must hold afterwards.
  const double followed = generator->GetFrequency();
  TComponentListEx<TCustomDeviceListItem>& items = GetDeviceList().Items();
  // Kinds is a bit mask, so this closes the generator's item and leaves the oscilloscope of the
  // same device open.
  for (int32_t i = 0; i < items.Count(); ++i)
    if (items.Item(i)->Kinds & DeviceKindBit(dkGenerator)) items.Item(i)->Close();
  QCoreApplication::processEvents();
  EXPECT_EQ(scope->DemoGenerator(), nullptr);
  EXPECT_FALSE(Offers(first, hwdsDemoGenerator));
  // The link gives way to the concrete signal last followed: a sine at the same frequency, now the
  // channel's own.
  EXPECT_EQ(first->DemoSignal(), hwdsSine);
  EXPECT_DOUBLE_EQ(first->DemoFrequency(), followed);
}

TEST_F(LibraryDemoDesktopTest, AChannelThatFollowsTheGeneratorStillDoesAfterTheDesktopComesBack) {
  OpenDemoModel(kDemoQV3);
  const ComPtr<IFGSettings> generator = GeneratorSettings();
  generator->SetSignalType(gstTriangle);
  generator->SetFrequency(5000);
  generator->SetAmplitude(2);
  generator->SetOutputOn(true);
  generator->Start();
  Scope()->LibKorvexChannel(0)->SetDemoSignal(hwdsDemoGenerator);
  const double followed = generator->GetFrequency();
  const QString path = Path("work/follows.kxs");
  SaveDesktopToFile(*form, path, QStringLiteral("follows"), 0, false);
  ForgetDevices();

  ASSERT_TRUE(Load(path, QStringLiteral("d")));
  TLibKorvexHW* scope = Scope();
  ASSERT_NE(scope, nullptr) << GetOpenInstruments().size();
  // The desktop has to restore the link itself; a channel that came back as a plain triangle would
  // fail here, even with the right frequency.
  EXPECT_EQ(scope->LibKorvexChannel(0)->DemoSignal(), hwdsDemoGenerator);
  EXPECT_EQ(korvex_hw_oscilloscope_channel_demo_get_signal(scope->DeviceHandle(), 0),
            DemoSignalToLibrary(hwdsTriangle));
  EXPECT_DOUBLE_EQ(scope->LibKorvexChannel(0)->DemoFrequency(), followed);
  // A change made after the load tells a live link from values merely copied out of the file.
  GeneratorSettings()->SetFrequency(700);
  EXPECT_DOUBLE_EQ(scope->LibKorvexChannel(0)->DemoFrequency(), GeneratorSettings()->GetFrequency());
}

}  // namespace
