// The menu of creatable objects: its kinds and categories, the optional classes, the kind
// drop-downs and "Create all".

#include "services/available_signals_menu.h"

#include "core/resources/tests/app_environment.h"
#include "coregui/uibase/usage_trace.h"
#include "signals/active_signals.h"
#include "signals/signal_registry.h"
#include "signals/tests/graph_test_objects.h"

#include <QMenu>
#include <QWidget>

#include <stdexcept>

using namespace graph_test;

namespace {

class TProxySink : public TSink, public virtual IProxy {
 public:
  using TSink::TSink;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IProxy::IID) return Provide<IProxy>(this, obj);
    return TSink::GetOwnInterface(iid, obj);
  }
};

const QUuid kSourceA = KxGuid("{5B0E1C11-0000-4000-8000-00000000000A}");
const QUuid kSourceB = KxGuid("{5B0E1C11-0000-4000-8000-00000000000B}");
const QUuid kBroken = KxGuid("{5B0E1C11-0000-4000-8000-00000000000C}");
const QUuid kSink = KxGuid("{5B0E1C11-0000-4000-8000-00000000000D}");
const QUuid kProxy = KxGuid("{5B0E1C11-0000-4000-8000-00000000000E}");
const QUuid kBlockA = KxGuid("{5B0E1C11-0000-4000-8000-00000000000F}");
const QUuid kBlockB = KxGuid("{5B0E1C11-0000-4000-8000-000000000010}");
const QUuid kLowPass = KxGuid("{5B0E1C11-0000-4000-8000-000000000011}");
const QUuid kOther = KxGuid("{5B0E1C11-0000-4000-8000-000000000012}");
constexpr uint32_t kCategoryX = 0x100538, kCategoryY = 0x100539;

class AvailableSignalsMenu : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    TUsageStatistics::SetRecorder([this](TUsageTraceKind, const QString& name, const QVariant&) { traces << name; });
    SetOptionalMenuClass(kLowPass, TOptionalMenuClass::LowPassFilter);
    const auto source = [this](const QUuid&) { return Keep(Source().get()); };
    registry.AddSignal(kSourceA, source, "Source A", signal_kind::Source, -1, {kCategoryX});
    registry.AddSignal(kBroken, [](const QUuid&) -> ComPtr<ISignal> { throw std::runtime_error("no"); }, "Broken",
                       signal_kind::Source, -1, {});
    registry.AddSignal(kSourceB, source, "Source B", signal_kind::Source, -1, {});
    registry.AddSignal(kSink, [this](const QUuid&) { return Keep(Sink().get()); }, "Sink", signal_kind::Sink, -1, {});
    registry.AddSignal(
        kProxy, [this](const QUuid&) { return Keep(made(ComPtr<TProxySink>(NewObject<TProxySink>(nullptr))).get()); },
        "Proxy", signal_kind::Sink, -1, {});
    const auto block = [this](const QUuid&) { return Keep(Block().get()); };
    registry.AddSignal(kBlockA, block, "Block A", signal_kind::InputOutput, -1, {kCategoryX, kCategoryY});
    registry.AddSignal(kBlockB, block, "Block B", signal_kind::InputOutput, -1, {});
    registry.AddSignal(kLowPass, block, "Low pass", signal_kind::InputOutput, -1, {kCategoryY});
    registry.AddSignal(kOther, source, "Other", 7, -1, {});
  }
  void TearDown() override {
    ActiveSignals().Clear();
    made.HideAll();
    TUsageStatistics::SetRecorder(nullptr);
    AppEnvironmentTest::TearDown();
  }
  void Configure(const QByteArray& lines) { WriteFile(ConfigIni(), "[AppConfig]\n" + lines); }
  ComPtr<ISignal> Keep(ISignal* object) { return ComPtr<ISignal>(object); }
  ComPtr<TSource> Source() { return made(graph_test::Source()); }
  ComPtr<TSink> Sink() { return made(graph_test::Sink()); }
  ComPtr<TBlock> Block() { return made(graph_test::Block()); }
  // The texts of a menu's entries; sub-menus as "name[...]", separators as "-".
  static QStringList Entries(QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator())
        texts << "-";
      else if (action->menu())
        texts << action->menu()->objectName() + "[" + Entries(action->menu()).join(',') + "]";
      else
        texts << (action->objectName().isEmpty() ? action->text() : action->objectName());
    }
    return texts;
  }
  static QMenu* Sub(QMenu* menu, const QString& name) { return menu->findChild<QMenu*>(name); }
  static QAction* Named(QMenu* menu, const QString& name) {
    for (QAction* action : menu->actions())
      if (action->objectName() == name) return action;
    return nullptr;
  }

  QWidget window;
  TAvailableSignals registry;
  THideAtEnd made;
  QStringList traces;
};

TEST_F(AvailableSignalsMenu, ByDefaultOnlyProcessingIsGroupedAndOptionalClassesAreLeftOut) {
  TAvailableSignalsMenu menu(registry, &window);
  QMenu* popup = menu.Popup();
  EXPECT_EQ(Entries(popup).mid(0, 3),
            (QStringList{"AddSource[Source A,Broken,Source B]", "AddMIMO[Category1049912[Block A],Category1049913[Block A],Block B]",
                         "AddSink[Sink,Proxy]"}));
  EXPECT_EQ(Entries(popup).last(), "AddUnknown[Other]");
  EXPECT_EQ(Named(popup, "CreateAll"), nullptr);
  EXPECT_FALSE(menu.SortItem()->isEnabled());

  // A kind's drop-down shows only its classes; a class registered later is there at once.
  registry.AddSignal(KxGuid("{5B0E1C11-0000-4000-8000-000000000013}"), [](const QUuid&) { return ComPtr<ISignal>(); },
                     "Late sink", signal_kind::Sink, -1, {});
  menu.DropDown(10, 20, TAvailableSignalsMenu::kSinks);
  ASSERT_NE(menu.LastDropDown(), nullptr);
  EXPECT_EQ(Entries(menu.LastDropDown()), (QStringList{"Sink", "Proxy", "Late sink"}));
  EXPECT_EQ(menu.DropDownX(), 10);
  menu.DropDown(0, 0, 9);
  EXPECT_EQ(Entries(menu.LastDropDown()), QStringList{"Other"});
  menu.LastDropDown()->hide();
}

TEST_F(AvailableSignalsMenu, ClassesMadeByClassAloneAreOfferedInNoMenu) {
  registry.AddSignal(KxGuid("{5B0E1C11-0000-4000-8000-000000000014}"), [this](const QUuid&) { return Keep(Block().get()); },
                     "Class only", 0, -1, {});
  TAvailableSignalsMenu menu(registry, &window);
  EXPECT_EQ(Entries(menu.Popup()).last(), "AddUnknown[Other]");
  menu.DropDown(0, 0, 0);
  EXPECT_EQ(Entries(menu.LastDropDown()), QStringList{"Other"});
  menu.LastDropDown()->hide();
  // Without other unknown kinds there is no entry for them at all.
  TAvailableSignals only;
  only.AddSignal(KxGuid("{5B0E1C11-0000-4000-8000-000000000015}"), [this](const QUuid&) { return Keep(Block().get()); },
                 "Class only", 0, -1, {});
  TAvailableSignalsMenu bare(only, &window);
  EXPECT_EQ(Named(bare.Popup(), "AddUnknown"), nullptr);
  EXPECT_EQ(bare.Popup()->findChild<QMenu*>("AddUnknown"), nullptr);
  QMenu target;
  const ComPtr<TSource> source = Source();
  AddConnectNewObjectMenuItems(0, &target, static_cast<ISource*>(source.get()), only, nullptr);
  for (QMenu* sub : target.findChildren<QMenu*>()) EXPECT_TRUE(sub->isEmpty()) << sub->objectName().toStdString();
}

TEST_F(AvailableSignalsMenu, TheConfigurationGroupsKindsAndOffersOptionalClasses) {
  Configure("ObjectTree.PopupMenu.Sources.UseCategories=1\nObjectTree.PopupMenu.IOs.UseCategories=0\n"
            "ObjectTree.PopupMenu.IOs.LowPassFilter=1\n");
  TAvailableSignalsMenu menu(registry, &window);
  EXPECT_EQ(Entries(menu.Popup()).mid(0, 2),
            (QStringList{"AddSource[Category1049912[Source A],Broken,Source B]", "AddMIMO[Block A,Block B,Low pass]"}));
  EXPECT_FALSE(IsClassHiddenFromMenus(kLowPass));
}

TEST_F(AvailableSignalsMenu, CreateAllMakesOneObjectOfEachClassOfItsKind) {
  Configure("ObjectTree.PopupMenu.CreateAll=1\n");
  TAvailableSignalsMenu menu(registry, &window);
  QStringList added;
  menu.OnSignalAdded = [&](TAvailableSignalsMenu* sender, ISignal* object) {
    EXPECT_EQ(sender, &menu);
    added << object->GetTraceName();
  };
  // The whole menu's entry follows the kinds; each kind ends with its own.
  EXPECT_EQ(Entries(menu.Popup()).mid(3, 2), (QStringList{"-", "CreateAll"}));
  for (const char* kind : {"AddSource", "AddMIMO", "AddSink"}) {
    const QStringList entries = Entries(Sub(menu.Popup(), kind));
    EXPECT_EQ(entries.mid(entries.size() - 2), (QStringList{"-", "CreateAll"})) << kind;
  }
  // The broken class is skipped, the others made and announced.
  Named(Sub(menu.Popup(), "AddSource"), "CreateAll")->trigger();
  EXPECT_EQ(added, (QStringList{"Source", "Source"}));
  EXPECT_EQ(traces, (QStringList{"SignalsMenu.Create(Source)", "SignalsMenu.Create(Source)"}));
  EXPECT_EQ(ActiveSignals().Count(), 2);
  // A proxy is announced but does not join the active objects.
  added.clear();
  Named(Sub(menu.Popup(), "AddSink"), "CreateAll")->trigger();
  EXPECT_EQ(added, (QStringList{"Sink", "Sink"}));
  EXPECT_EQ(ActiveSignals().Count(), 3);
  // Every kind at once, the optional low-pass class included.
  added.clear();
  Named(menu.Popup(), "CreateAll")->trigger();
  EXPECT_EQ(added.size(), 8);
}

}  // namespace
