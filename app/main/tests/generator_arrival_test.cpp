// SPDX-License-Identifier: GPL-3.0-or-later
// Generators arriving in the main window: their button and its check mark, automatic start,
// arrival while a desktop loads, closing a device that only provides a generator, and the
// initialisation files of instruments and generators.

#include "main/tests/arrival_fixture.h"
#include "main/tests/fake_generator.h"
#include "main/tests/generator_window.h"

#include "binding/libkorvex_generator_creator.h"
#include "binding/libkorvex_routines.h"
#include "core/iff/iff_file_open.h"
#include "core/iff/iff_ids.h"
#include "core/objects/kx_object.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "main/object_panel.h"
#include "signals/function_generator_interfaces.h"
#include "signals/tests/graph_test_objects.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "generator/awg_form.h"
#include "generator/generator_registration.h"
#include "generator/libkorvex_fg.h"

#include <QToolBar>

namespace {

// A generator with a control window; the window goes by other means too.
class TWindowedGenerator : public TFakeGenerator, public virtual IFunctionGeneratorControlForm {
 public:
  // The init file test expects this value back, which shows that the result comes from the
  // generator's own load.
  TWindowedGenerator() { loadResult = 7; }
  void ShowControlForm() override { SetShown(true); }
  void CloseControlForm() override { SetShown(false); }
  TMultiCastEvent<IInterface*, bool>& OnControlFormShown() override { return shownEvent; }
  // There is no real window. Showing it, closing it and the user closing it all come down to this
  // event, so the tests can play the user by calling SetShown directly.
  void SetShown(bool shown) { shownEvent.Fire(static_cast<IFunctionGenerator*>(this), shown); }
  // Public so that tests can count the listeners and see whether a removed button or a destroyed
  // window has let go.
  TMultiCastEvent<IInterface*, bool> shownEvent;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    // Only the added interface is answered here. The rest must go on to the base class, or the
    // object would no longer be found as a generator.
    if (iid == IFunctionGeneratorControlForm::IID) return Provide<IFunctionGeneratorControlForm>(this, obj);
    return TFakeGenerator::GetOwnInterface(iid, obj);
  }
};

// A device that is no generator but hands one out.
class TFakeProvider : public TKXObject, public virtual IFunctionGeneratorProvider {
 public:
  TFakeProvider() : TKXObject(nullptr) {}
  ComPtr<IFunctionGenerator> GetFunctionGenerator() override {
    return ComPtr<IFunctionGenerator>(static_cast<IFunctionGenerator*>(generator.get()));
  }
  // Created with the provider and held by it for its whole life, so tests can still fire the
  // generator's event after the provider's list item is closed.
  ComPtr<TWindowedGenerator> generator{NewObject<TWindowedGenerator>()};

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    // IFunctionGenerator is not answered here, so the generator has to be fetched through
    // GetFunctionGenerator.
    if (iid == IFunctionGeneratorProvider::IID) return Provide<IFunctionGeneratorProvider>(this, obj);
    return TKXObject::GetOwnInterface(iid, obj);
  }
};

class TGeneratorItem : public TCustomDeviceListItem {
 public:
  explicit TGeneratorItem(ComPtr<IInterface> device) : FDevice(std::move(device)) {
    Kinds = DeviceKindBit(dkGenerator);
  }

 protected:
  // Hands out the object made by the test instead of creating one. The item and the test each hold
  // a reference, so the test can still examine the device after it is closed.
  ComPtr<IInterface> OpenDevice() override { return FDevice; }

 private:
  ComPtr<IInterface> FDevice;
};

// The instrument's settings as a settings file of its own.
void SaveSettingsFile(IInstrument* source, const QString& path) {
  // The settings chunk goes directly under the root, which is why the tests name it "?RIFF.INST0".
  // The stream is released on return, before a caller uses the file.
  const ComPtr<TIFFStream> file = OpenIFFFile(path, fmCreate);
  PChunkItem chunk = file->Root();
  bool asParent = true;
  source->SaveToIFFStream(file.get(), chunk, asParent, 0);
}

class GeneratorArrival : public ArrivalTest {
 protected:
  TCustomDeviceListItem* Open(IInterface* device) {
    auto* item = new TGeneratorItem(ComPtr<IInterface>(device));
    // The item joins the list before it is opened, so the window learns of the device through the
    // list. Tests close the returned item but never delete it.
    GetDeviceList().Items().Add(item);
    item->Open();
    return item;
  }
  TCustomDeviceListItem* OpenGenerator(const ComPtr<TWindowedGenerator>& generator) {
    return Open(static_cast<IFunctionGenerator*>(generator.get()));
  }
  QToolBar* Toolbar() const { return form->StdToolbar(5); }
  void SetGeneratorIni(const QString& key, const QString& value) { SetIni("Generator", key, value); }
  // A chunk file holding one "AWG " container; the location that names it.
  QString WriteGeneratorFile(const QString& name) {
    const QString path = Path("work/" + name);
    const ComPtr<TIFFStream> file = OpenIFFFile(path, fmCreate);
    PChunkItem chunk = file->AddStdChunkIn(file->Root(), iffid::RIFF, iffid::AWG);
    // A location is the file path, a "?" and the path of the chunk within the file. The stream
    // supplies the chunk path, so the tests need not know how it numbers chunks.
    return path + "?" + file->GetPath(chunk);
  }
};

}  // namespace

TEST_F(GeneratorArrival, AGeneratorGetsANodeAndAButtonWhoseCheckFollowsItsWindow) {
  const ComPtr<TWindowedGenerator> generator(NewObject<TWindowedGenerator>());
  TCustomDeviceListItem* item = OpenGenerator(generator);
  EXPECT_TRUE(IsInObjectTree(*form, static_cast<IFunctionGenerator*>(generator.get())));
  const std::vector<TKXAction*> actions = GeneratorActions(*form);
  ASSERT_EQ(actions.size(), 1u);
  TKXAction* button = actions[0];
  EXPECT_EQ(button->text(), UIString(KXID_GENERATOR) + ": " + generator->GetName(0, nfAliasIfAvailable));
  EXPECT_EQ(button->property("imageIndex").toInt(), 260);
  EXPECT_TRUE(Toolbar()->actions().contains(button));
  // The click only asks the generator to show its window. The check mark follows the event the
  // generator then fires, which is why it also changes when SetShown is called without a click.
  button->trigger();
  EXPECT_TRUE(button->isChecked());
  generator->SetShown(false);  // the user closed the window
  EXPECT_FALSE(button->isChecked());
  generator->SetShown(true);
  // With the window shown, the same button closes it.
  button->trigger();
  EXPECT_FALSE(button->isChecked());
  EXPECT_FALSE(generator->settings->started);  // not asked to start
  item->Close();
  EXPECT_TRUE(GeneratorActions(*form).empty());
  // The button may already be destroyed here, so its pointer is only compared and never followed.
  EXPECT_FALSE(Toolbar()->actions().contains(button));
  // Fired after the removal on purpose: a listener left behind would be called for a button that
  // is gone.
  generator->SetShown(true);  // nobody listens any more
}

// File > Exit: the window and its toolbars go while the generators are still open; their
// buttons go with the window, and no generator's removal reaches it afterwards.
TEST_F(GeneratorArrival, TheWindowClosesWhileItsGeneratorsAreStillOpen) {
  const ComPtr<TWindowedGenerator> generator(NewObject<TWindowedGenerator>());
  const ComPtr<TFakeProvider> provider(NewObject<TFakeProvider>());
  OpenGenerator(generator);
  // The provider's generator gets a button too, and the window has to let go of both events when
  // it is destroyed.
  Open(provider.get());
  ASSERT_EQ(GeneratorActions(*form).size(), 2u);
  generator->SetShown(true);
  form.reset();
  EXPECT_EQ(generator->shownEvent.Count(), 0);
  EXPECT_EQ(provider->generator->shownEvent.Count(), 0);
  generator->SetShown(false);  // nobody listens any more
  GetDeviceList().Items().Clear();
}

TEST_F(GeneratorArrival, StartAfterOpeningSwitchesTheOutputOnAndStarts) {
  // Written before the generator is opened, because the setting is applied when it arrives.
  SetGeneratorIni("Start after opening", "1");
  const ComPtr<TWindowedGenerator> generator(NewObject<TWindowedGenerator>());
  OpenGenerator(generator);
  EXPECT_TRUE(generator->settings->outputOn);
  EXPECT_TRUE(generator->settings->started);
}

TEST_F(GeneratorArrival, AGeneratorOpenedWhileADesktopLoadsGetsNoInitFileAndNoStart) {
  SetGeneratorIni("Start after opening", "1");
  SetGeneratorIni("Init with file", "1");
  SetGeneratorIni("Init file", WriteGeneratorFile("gen.kxs"));
  const ComPtr<TWindowedGenerator> generator(NewObject<TWindowedGenerator>());
  // The flag is raised by hand in place of a real desktop load. Init file and automatic start are
  // both switched on and would act otherwise, so it is the flag alone that holds them back. The
  // button is still made.
  LoadState(*form).FLoadingDeskTop = true;
  OpenGenerator(generator);
  LoadState(*form).FLoadingDeskTop = false;
  EXPECT_EQ(GeneratorActions(*form).size(), 1u);
  EXPECT_TRUE(generator->loaded.isEmpty());
  EXPECT_FALSE(generator->settings->started);
}

TEST_F(GeneratorArrival, ClosingADeviceThatProvidesAGeneratorRemovesItsButton) {
  const ComPtr<TFakeProvider> provider(NewObject<TFakeProvider>());
  TCustomDeviceListItem* item = Open(provider.get());
  ASSERT_EQ(GeneratorActions(*form).size(), 1u);
  TKXAction* button = GeneratorActions(*form)[0];
  // The button listens to the generator that was handed out, not to the device in the list, so
  // closing the device has to end a connection to another object.
  provider->generator->SetShown(true);
  EXPECT_TRUE(button->isChecked());
  item->Close();
  EXPECT_TRUE(GeneratorActions(*form).empty());
  EXPECT_EQ(provider->generator->shownEvent.Count(), 0);
  provider->generator->SetShown(false);  // no stale button hears it
}

TEST_F(GeneratorArrival, InitFilesLoadTheNamedChunkOrNothing) {
  const QString good = WriteGeneratorFile("gen.kxs");
  const QString file = good.section('?', 0, 0);
  WriteFile(Path("work/plain.txt"), "no chunks here");
  struct Case {
    const char* with;
    QString location;
    uint32_t result;
  };
  // In order: switched off, no location, a missing file, a file without chunks, a chunk the file
  // does not hold, no chunk path, and a chunk path that cannot be found. Only the last case has
  // everything in place and returns the generator's 7.
  const Case cases[] = {
      {"0", good, kInitFileNothingLoaded},
      {"1", "", kInitFileNothingLoaded},
      {"1", Path("work/missing.kxs") + "?RIFF.AWG 0", kInitFileNothingLoaded},
      {"1", Path("work/plain.txt") + "?RIFF.AWG 0", kInitFileNothingLoaded},
      {"1", file + "?RIFF.INST0", kInitFileNothingLoaded},
      {"1", file, kInitFileNothingLoaded},
      {"1", file + "?x", kInitFileNothingLoaded},
      {"1", good, 7},
  };
  const ComPtr<TWindowedGenerator> generator(NewObject<TWindowedGenerator>());
  for (const Case& c : cases) {
    SetGeneratorIni("Init with file", c.with);
    SetGeneratorIni("Init file", c.location);
    EXPECT_EQ(ApplyGeneratorInitFile(static_cast<IFunctionGenerator*>(generator.get())), c.result)
        << c.with << " " << c.location.toStdString();
  }
  // One generator serves all the cases and its record is never cleared, so a single entry proves
  // that the seven cases before the last did not reach it.
  EXPECT_EQ(generator->loaded, QStringList{"AWG /0"});
  // A generator that cannot load itself loads nothing.
  const ComPtr<TFakeProvider> provider(NewObject<TFakeProvider>());
  EXPECT_EQ(ApplyGeneratorInitFile(provider.get()), kInitFileNothingLoaded);
}

TEST_F(GeneratorArrival, AnInstrumentInitFileIsLoadedWhenTheInstrumentOpens) {
  const ComPtr<IInstrument> source = OpenDemo("QV3");
  // Taken from the instrument's own list, so that it can be set exactly and compared without a
  // tolerance after loading.
  const double frequency = source->GetNextInstrumentSettings()->GetSampleFrequencies(1);
  source->GetNextInstrumentSettings()->SetSampleFrequency(frequency);
  const QString path = Path("work/scope.kxs");
  SaveSettingsFile(source.get(), path);
  // The source is closed before the settings are written, so that the instrument opened below is a
  // new one and gets its frequency from the init file.
  DeviceListItemOf(source.get())->Close();
  SetIni("Instrument", "Init with file", "1");
  SetIni("Instrument", "Init file", path + "?RIFF.INST0");
  SetIni("Instrument", "Start after opening", "0");
  const ComPtr<IInstrument> scope = OpenDemo("QV3");
  EXPECT_EQ(scope->GetNextInstrumentSettings()->GetSampleFrequency(), frequency);
  // Opening does not show the result of the load, so the function is called once more directly.
  EXPECT_NE(ApplyInstrumentInitFile(scope.get()), kInitFileNothingLoaded);
}

TEST_F(GeneratorArrival, ASettingsFileOnTheCommandLineTakesThePlaceOfTheInitFileAtStartUp) {
  // The start-up itself is tested, so the fixture's window goes and a new one is built once
  // instruments, settings and parameters are ready.
  form.reset();
  // Two settings files of one instrument that differ in the sample frequency.
  const ComPtr<IInstrument> source = OpenDemo("QV3");
  ComPtr<IInstrumentSettings> next = source->GetNextInstrumentSettings();
  const double initFrequency = next->GetSampleFrequencies(1), lineFrequency = next->GetSampleFrequencies(2);
  // With equal frequencies the final checks could not tell which file was loaded.
  ASSERT_NE(initFrequency, lineFrequency);
  auto save = [&](const QString& path, double frequency) {
    next->SetSampleFrequency(frequency);
    SaveSettingsFile(source.get(), path);
  };
  const QString initPath = Path("work/init.kxs"), linePath = Path("work/line.kxs");
  save(initPath, initFrequency);
  save(linePath, lineFrequency);
  // The reference to the settings is dropped before their instrument is closed.
  next = nullptr;
  DeviceListItemOf(source.get())->Close();
  SetIni("Instrument", "Init with file", "1");
  SetIni("Instrument", "Init file", initPath + "?RIFF.INST0");
  SetIni("Instrument", "Start after opening", "0");

  // Both are open before the window exists, so it meets them during its start-up. Indexes count
  // from 0, so "-s1" means the second.
  const ComPtr<IInstrument> first = OpenDemo("QV3"), second = OpenDemo("QV3");
  InitAppParamStrings({Path("work/lumetra"), "-s1", linePath});
  form = std::make_unique<TLMSMainForm>();
  // Start-up goes on in the event loop after the constructor returns, so events are processed
  // until it ends. The limit of 10 seconds lets a start-up that hangs fail the checks instead of
  // blocking the run.
  QElapsedTimer clock;
  clock.start();
  while (form->Initializing() && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // The first instrument has no switch and takes the init file; for the second the file on the
  // command line wins.
  EXPECT_EQ(first->GetNextInstrumentSettings()->GetSampleFrequency(), initFrequency);
  EXPECT_EQ(second->GetNextInstrumentSettings()->GetSampleFrequency(), lineFrequency);
  // A switch that has been carried out is removed from the parameters.
  EXPECT_EQ(GetAppParamStrings().IndexOfSwitch("s1"), -1);
}

TEST_F(GeneratorArrival, WithNoInstrumentOpenACommandLineSettingsFileBringsItsOwn) {
  form.reset();
  const ComPtr<IInstrument> source = OpenDemo("QV3");
  const QString path = Path("work/scope.kxs");
  SaveSettingsFile(source.get(), path);
  DeviceListItemOf(source.get())->Close();
  ASSERT_TRUE(GetOpenInstruments().empty());
  // With no instrument open, 0 is the index of the next one, so the load creates it instead of
  // finding nothing.
  InitAppParamStrings({Path("work/lumetra"), "-s0", path});
  form = std::make_unique<TLMSMainForm>();
  QElapsedTimer clock;
  clock.start();
  while (form->Initializing() && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(GetOpenInstruments().size(), 1u);  // a demo instrument of the file's kind
  EXPECT_EQ(GetAppParamStrings().IndexOfSwitch("s0"), -1);
}

TEST_F(GeneratorArrival, NewLiveObjectsAndNewGraphsJoinTheTree) {
  EXPECT_TRUE(IsInObjectTree(*form, form->View()->GetGraph(0)->SinkProxy()));  // the first graph
  TDXGraph* graph = form->View()->CreateEmptyGraph(-1);
  ASSERT_TRUE(graph);
  EXPECT_TRUE(IsInObjectTree(*form, graph->SinkProxy()));
  // The test keeps its own reference, so the block still exists when the tree is asked for it
  // after the signals are cleared.
  const ComPtr<graph_test::TBlock> block(NewObject<graph_test::TBlock>(nullptr));
  ActiveSignals().Add(block.get());
  EXPECT_TRUE(IsInObjectTree(*form, block.get()));
  ActiveSignals().Clear();
  EXPECT_FALSE(IsInObjectTree(*form, block.get()));
}

TEST_F(GeneratorArrival, AHardwareLibraryDemoGeneratorArrivesBesideTheStandIn) {
  SetGeneratorIni("Start after opening", "1");
  // Declared first and therefore released last: the library is called up to the final line of the
  // test.
  const TLibKorvexHwUse library;
  RegisterLibKorvexGeneratorClass();
  const ComPtr<TWindowedGenerator> standIn(NewObject<TWindowedGenerator>());
  OpenGenerator(standIn);
  const uint32_t serial = korvex_hw_devicelist_create_demo_device(22);
  // The serial number returned by the library becomes part of the path by which the creator finds
  // the device: serial 5 would give "/LibKorvex/Gen5".
  auto* item = new TDeviceListItemPath(CreateLibKorvexGenerator, QStringLiteral("/LibKorvex/Gen%1").arg(serial));
  item->Kinds = DeviceKindBit(dkGenerator);
  GetDeviceList().Items().Add(item);
  item->Open();
  {
    // The references live in a block of their own so that they are released before the item is
    // closed.
    const ComPtr<IInterface> device = item->Device();
    const auto generator = QueryAs<IFunctionGenerator>(device.get());
    ASSERT_TRUE(generator);
    EXPECT_TRUE(IsInObjectTree(*form, generator.get()));
    EXPECT_EQ(GeneratorActions(*form).size(), 2u);
    const korvex_hw_handle handle = QueryAs<ILibKorvexDevice>(device.get())->Handle();
    // The library is asked through the handle, so this shows that the start reached the device and
    // not just the object that represents it.
    EXPECT_TRUE(korvex_hw_generator_get_output_enable(handle)) << "started after opening";
    EXPECT_TRUE(korvex_hw_generator_is_running(handle));
  }
  item->Close();
  ASSERT_EQ(GeneratorActions(*form).size(), 1u) << "the stand-in keeps its place";
  EXPECT_TRUE(IsInObjectTree(*form, static_cast<IFunctionGenerator*>(standIn.get())));
  // The list lets go of its items before the library removes the device behind them.
  GetDeviceList().Items().Clear();
  korvex_hw_devicelist_remove_device(serial, true);
}

TEST_F(GeneratorArrival, TheGeneratorButtonOpensAndClosesTheGeneratorWindow) {
  const TLibKorvexHwUse library;
  // Without this registration there is no factory for the control window, and the button would
  // have nothing to show.
  RegisterGeneratorClasses();  // the control window factory, as the program starts
  const uint32_t serial = korvex_hw_devicelist_create_demo_device(22);
  auto* item = new TDeviceListItemPath(CreateLibKorvexGenerator, QStringLiteral("/LibKorvex/Gen%1").arg(serial));
  item->Kinds = DeviceKindBit(dkGenerator);
  GetDeviceList().Items().Add(item);
  item->Open();
  {
    const ComPtr<IInterface> device = item->Device();
    const auto generator = QueryAs<IFunctionGenerator>(device.get());
    ASSERT_TRUE(generator);
    // The window is looked up anew after each click, because closing may hide it or destroy it.
    // Both are accepted below, and an old pointer could be dangling.
    const auto windowOf = [&generator] { return GeneratorWindowOf(generator.get()); };
    const std::vector<TKXAction*> buttons = GeneratorActions(*form);
    ASSERT_EQ(buttons.size(), 1u);
    ASSERT_TRUE(Toolbar()->actions().contains(buttons[0]));
    buttons[0]->trigger();
    QCoreApplication::processEvents();
    TAWGForm* window = windowOf();
    ASSERT_NE(window, nullptr) << "no generator window";
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(buttons[0]->isChecked());
    buttons[0]->trigger();
    QCoreApplication::processEvents();
    window = windowOf();
    EXPECT_TRUE(window == nullptr || !window->isVisible());
    EXPECT_FALSE(buttons[0]->isChecked());
  }
  item->Close();
  // processEvents called from a test does not carry out deleteLater for objects outside a running
  // event loop. The pending deletions are forced here, before the list is cleared and the library
  // removes the device.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  GetDeviceList().Items().Clear();
  korvex_hw_devicelist_remove_device(serial, true);
}
