/*
 * Loads settings files into open devices and checks which device took what. The tests put demo
 * instruments and generators into the device list, write a small file, run the load and read the
 * devices back. List order matters, because load switches and the user's pick refer to positions
 * in it. One kind of generator records the loads it receives; the other takes real settings, which
 * a template without a generator container derives from the items of the demo instrument's first
 * channel. A further test watches the progress bar while the template index is built.
 */
#include "main/tests/loading_fixture.h"
#include "main/tests/fake_generator.h"
#include "main/tests/generator_window.h"

#include "binding/device_list_item_unknown_origin.h"
#include "binding/device_locations.h"
#include "core/objects/kx_object.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/progress.h"
#include "generator/valid_fg.h"
#include "instrumentmanager/dialogs/progress_form.h"
#include "main/device_settings_loading.h"
#include "objectmodel/items/item_interfaces.h"
#include "objectmodel/items/item_names.h"
#include "signals/function_generator_interfaces.h"
#include "signals/object_selection.h"
#include "sinks/templates/load_template_form.h"
#include "sinks/templates/quick_setup_index.h"

#include <QProgressBar>

#include <algorithm>

namespace {

// A generator that records what the loaders do with it, with an empty list of interface items.
class TStubGenerator : public TFakeGenerator, public virtual IKxInterfaceItemList {
 public:
  int32_t GetCount() override { return 0; }
  ComPtr<IKxInterfaceItem> GetInterfaceItem(int32_t) override { return nullptr; }

 protected:
  // Answers for the added interface and leaves every other request to the base class; without this
  // the item list could not be found by a query.
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IKxInterfaceItemList::IID) return Provide<IKxInterfaceItemList>(this, obj);
    return TFakeGenerator::GetOwnInterface(iid, obj);
  }
};

class DeviceSettingsTest : public LoadingTest {
 protected:
  void TearDown() override {
    // The callback a test installs captures that test's local variables, which are gone by now, so
    // it must not stay installed.
    SetObjectSelectionForm(nullptr);
    LoadingTest::TearDown();
  }
  ComPtr<TStubGenerator> OpenGenerator() {
    const ComPtr<TStubGenerator> generator(NewObject<TStubGenerator>());
    GetDeviceList().Items().Add(new TDeviceListItemUnknownOrigin(
        ComPtr<IInterface>(static_cast<IFunctionGenerator*>(generator.get())), DeviceLocationDemo()));
    return generator;
  }
  // Uses the real generator class, so values pass through its own settings and limits instead of
  // being recorded as in the stub.
  ComPtr<TValidFG> OpenValidatedGenerator() {
    const ComPtr<TValidFG> generator(NewObject<TValidFG>(QStringLiteral("QV5")));
    GetDeviceList().Items().Add(new TDeviceListItemUnknownOrigin(
        ComPtr<IInterface>(static_cast<IFunctionGenerator*>(generator.get())), DeviceLocationDemo()));
    return generator;
  }
  // The demo settings are properties found by name on channel 0, so a change there stands for the
  // whole instrument.
  ComPtr<IKxProperty> DemoItem(IInstrument* instrument, const char* name) {
    return QueryAs<IKxProperty>(
        FindInterfaceItem(QueryAs<IKxInterfaceItemList>(instrument->GetChannel(0).get()).get(), name).get());
  }
  // A template file with or without a generator container.
  QString WriteTemplate(const QString& name, bool withGenerator) {
    return WriteDesktop(name, [withGenerator](TIFFStream* file, PChunkItem desk) {
      if (withGenerator) file->AddStdChunkIn(desk, iffid::RIFF, iffid::AWG);
    });
  }
};

TEST_F(DeviceSettingsTest, WithTheLoadCommandTheUserPicksTheInstrumentsInListOrder) {
  const ComPtr<IInstrument> stored = CreateDemoScope(2);
  stored->GetNextInstrumentSettings()->SetSampleFrequency(4e6);
  const QString file = WriteInstrumentFile("pick.kxs", stored.get());
  // The instrument that wrote the file is set back as well. All three start at 1 kHz, so 4 MHz
  // afterwards can come only from the file.
  for (const ComPtr<IInstrument>& instrument : {stored, CreateDemoScope(2), CreateDemoScope(2)})
    instrument->GetNextInstrumentSettings()->SetSampleFrequency(1e3);
  std::vector<ComPtr<IInstrument>> open = GetOpenInstruments();
  QString caption;
  int offered = 0;
  SetObjectSelectionForm([&](const QString& c, const TInterfaceList& objects) {
    caption = c;
    offered = int(objects.size());
    // The third and the first are picked, in reverse order and with a gap, so loading into the
    // first two instruments would be noticed.
    return TInterfaceList{objects[2], objects[0]};
  });
  EXPECT_TRUE(Load(file));
  EXPECT_EQ(offered, 3);
  EXPECT_EQ(caption, UIString(KXID_INSTRUMENT_1000E4));
  EXPECT_EQ(SampleFrequency(open[0].get()), 4e6);
  EXPECT_EQ(SampleFrequency(open[1].get()), 1e3);
  EXPECT_EQ(SampleFrequency(open[2].get()), 4e6);
}

TEST_F(DeviceSettingsTest, GeneratorSettingsGoToTheGeneratorTheSwitchNames) {
  const ComPtr<TStubGenerator> first = OpenGenerator(), second = OpenGenerator();
  const QString desktop = WriteDesktop("gens.kxs", [](TIFFStream* file, PChunkItem desk) {
    file->AddStdChunkIn(desk, iffid::RIFF, iffid::AWG);
    file->AddStdChunkIn(desk, iffid::RIFF, iffid::AWG);
  });
  // The number counts from zero: "g1" names the second of the two generators. One of the file's
  // two containers reaches it, and the first generator gets nothing.
  EXPECT_TRUE(Load(desktop, QStringLiteral("g1")));
  EXPECT_TRUE(first->loaded.empty());
  EXPECT_EQ(second->loaded.size(), 1);
  // The load still reports success, and the count of 1 left from the previous load must not grow.
  EXPECT_TRUE(Load(desktop, QStringLiteral("g2")));
  EXPECT_EQ(second->loaded.size(), 1) << "no generator 2: nothing is loaded";
}

// The values the bar of each progress window takes, from the moment it shows.
class TProgressBarWatch : public QObject {
 public:
  // Installed on the application, because the progress window is created inside the call under
  // test and cannot be reached beforehand.
  TProgressBarWatch() { qApp->installEventFilter(this); }
  ~TProgressBarWatch() override { qApp->removeEventFilter(this); }
  std::vector<int> values;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The bar is connected when its window shows, so values set earlier are not recorded.
    if (event->type() == QEvent::Show)
      if (auto* window = qobject_cast<TProgressForm*>(watched))
        connect(window->pbProgressBar, &QProgressBar::valueChanged, this, [this](int v) { values.push_back(v); });
    // The filter just watches; returning true would keep the window from getting the event.
    return false;
  }
};

// Building the template index reads every folder of the templates: the bar moves as each one is
// read, not only once the whole index stands.
TEST_F(DeviceSettingsTest, TheTemplateIndexBarMovesWithEveryFolderRead) {
  const QString templates = Path("data/templates");
  const QStringList folders{"a", "b", "c", "d"};
  for (const QString& folder : folders) WriteFile(templates + u'/' + folder + "/t.kxf", "x");
  WriteFile(ConfigIni(), "[Paths]\nMeasurementTemplates=" + templates.toUtf8() + "\n");
  Reset();
  // A cached index would be used without reading a folder, and the bar would have nothing to
  // report. It is cleared again after the call so that later tests do not see these folders.
  ClearQuickSetupIndexCache();
  int templateWindows = 0;
  presenter->OnDialog = [&templateWindows](QDialog& dialog) {
    templateWindows += dynamic_cast<TLoadMeasurementTemplateForm*>(&dialog) != nullptr;
    return false;
  };
  TProgressBarWatch watch;
  AcLoadMeasurementTemplateExecute(*form, false);
  // The handler refers to a local counter, so it is removed before the test ends.
  presenter->OnDialog = nullptr;
  ClearQuickSetupIndexCache();

  EXPECT_EQ(templateWindows, 1);
  ASSERT_FALSE(watch.values.empty()) << "no progress window";
  // The first time the bar is full ends the stretch under test; what comes later may belong to
  // another step.
  const auto full = std::find(watch.values.begin(), watch.values.end(), TProgressForm::kBarMaximum);
  ASSERT_NE(full, watch.values.end()) << "the bar never filled";
  const std::vector<int> before(watch.values.begin(), full);
  // Four folders must give at least three positive values before the bar is full, since the last
  // folder may be the one that fills it.
  EXPECT_GE(std::count_if(before.begin(), before.end(), [](int v) { return v > 0; }), folders.size() - 1)
      << "the bar moved only as a whole index was done";
  EXPECT_TRUE(std::is_sorted(before.begin(), before.end()));
  EXPECT_EQ(GetThreadProgressStack(), nullptr) << "the stack closes with the window";
}

// The generator makes the signal that the demo instrument showed, and the instrument follows it.
TEST_F(DeviceSettingsTest, ATemplateWithoutGeneratorLetsTheGeneratorMakeTheDemoSignal) {
  const ComPtr<IInstrument> demo = CreateDemoScope(2);
  const ComPtr<TValidFG> generator = OpenValidatedGenerator();
  const ComPtr<IFGSettings> settings = generator->GetCurrent();
  // Set to something other than the expected result, so the later check proves that the load
  // switched the burst off.
  settings->SetBurstMode(bmCount);
  DemoItem(demo.get(), "AmplitudeDemo")->SetValue(2.0);
  DemoItem(demo.get(), "OffsetDemo")->SetValue(1.0);
  DemoItem(demo.get(), "SignalTypeDemo")->SetValue(1);  // triangle
  DemoItem(demo.get(), "SymmetryDemo")->SetValue(0.25);

  // Refused by the desktop loader ("s" finds no instrument container), still set up.
  EXPECT_FALSE(Load(WriteTemplate("first.kxf", false), QStringLiteral("s0")));
  EXPECT_DOUBLE_EQ(settings->GetAmplitude(), 2);
  EXPECT_DOUBLE_EQ(settings->GetOffset(), 1);
  EXPECT_EQ(int(settings->GetSignalType()), int(gstTriangle));
  EXPECT_DOUBLE_EQ(settings->GetSymmetry(), 0.25);
  EXPECT_EQ(int(settings->GetBurstMode()), int(bmDisabled));
  EXPECT_TRUE(settings->GetOutputOn());
  EXPECT_TRUE(settings->GetEnabled()) << "the generator runs";
  EXPECT_TRUE(GeneratorWindowShown(generator.get()));

  // Beyond the generator's output range, or with generator settings of its own, the template
  // leaves the generator alone.
  DemoItem(demo.get(), "AmplitudeDemo")->SetValue(settings->GetOutputValueMax());
  EXPECT_TRUE(Load(WriteTemplate("second.kxf", false)));
  EXPECT_DOUBLE_EQ(settings->GetAmplitude(), 2);
  // 3 plus an offset of 1 is less than the 5 plus 1 that the next test gets accepted, so the range
  // is no reason to refuse it; the generator container in the template is.
  DemoItem(demo.get(), "AmplitudeDemo")->SetValue(3.0);
  EXPECT_TRUE(Load(WriteTemplate("third.kxf", true)));
  EXPECT_DOUBLE_EQ(settings->GetAmplitude(), 2) << "the template brings its own generator settings";
  generator->HideNotify();
}

// The values that the demo instrument has, and only those, reach the generator.
TEST_F(DeviceSettingsTest, ATemplateWithoutGeneratorSetsUpAValidatedGenerator) {
  const ComPtr<IInstrument> demo = CreateDemoScope(2);
  const ComPtr<TValidFG> generator = OpenValidatedGenerator();
  DemoItem(demo.get(), "AmplitudeDemo")->SetValue(5.0);
  DemoItem(demo.get(), "OffsetDemo")->SetValue(1.0);
  DemoItem(demo.get(), "FrequencyDemo")->SetValue(250.0);
  // Both sides count the phase in periods, so a quarter period arrives as 0.25 without conversion.
  DemoItem(demo.get(), "PhaseDemo")->SetValue(0.25);  // of a period

  EXPECT_TRUE(Load(WriteTemplate("validated.kxf", false)));
  const ComPtr<IFGSettings> settings = generator->GetCurrent();
  EXPECT_DOUBLE_EQ(settings->GetAmplitude(), 5);
  EXPECT_DOUBLE_EQ(settings->GetOffset(), 1);
  EXPECT_DOUBLE_EQ(settings->GetFrequency(), 250);
  EXPECT_DOUBLE_EQ(settings->GetPhase(), 0.25);
  // The signal type was not set on the demo instrument, so its default has to arrive.
  EXPECT_EQ(int(settings->GetSignalType()), int(gstSine)) << "the demo's sine";
  generator->HideNotify();
}

}  // namespace
