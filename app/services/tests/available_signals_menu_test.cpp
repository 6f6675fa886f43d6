// SPDX-License-Identifier: GPL-3.0-or-later
// The menu of creatable objects: its kinds and categories, the optional classes, the kind
// drop-downs and "Create all".

#include "services/available_signals_menu.h"

#include "core/resources/kx_strings.h"
#include "core/resources/tests/app_environment.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/usage_trace.h"
#include "objectmodel/values/text_format.h"
#include "signals/active_signals.h"
#include "signals/signal_registry.h"
#include "signals/source_sink.h"
#include "signals/tests/graph_test_objects.h"

#include <QMenu>
#include <QWidget>

#include <stdexcept>

using namespace graph_test;

namespace {

// The tests fill a registry with source, sink, block and proxy factories, build menus over it and
// compare the entries as text, or trigger them and look at what was made. A triggered entry calls
// the factory of its class; the new object is then traced, announced to a callback and, unless it
// is a proxy, added to the active objects. Connect menus also wire the new object to a target
// before it is announced. The active objects, the usage recorder and the message presenter are
// global, so they have to be reset when a test ends. Settings are written before the menu is
// constructed.
class TProxySink : public TSink, public virtual IProxy {
 public:
  using TSink::TSink;

 protected:
  // Answers for the proxy interface and passes other ids to TSink, so the object is still a
  // complete sink to code that does not ask for a proxy.
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IProxy::IID) return Provide<IProxy>(this, obj);
    return TSink::GetOwnInterface(iid, obj);
  }
};

// A block that takes no source, as an EMI block refuses a channel of an instrument without EMI.
class TRefusingBlock : public TBlock {
 public:
  using TBlock::TBlock;
  // Refusing whatever source is offered makes the wiring step fail for any target, after the
  // object itself was made successfully.
  bool Compatible(ISource*) override { return false; }
};

// An id has to be unique only within one registry. The late sink of the first test has the same
// value as kRefusing, which is harmless because each test gets a fresh fixture and the two are
// never registered together.
const QUuid kSourceA = KxGuid("{5B0E1C11-0000-4000-8000-00000000000A}");
const QUuid kSourceB = KxGuid("{5B0E1C11-0000-4000-8000-00000000000B}");
const QUuid kBroken = KxGuid("{5B0E1C11-0000-4000-8000-00000000000C}");
const QUuid kSink = KxGuid("{5B0E1C11-0000-4000-8000-00000000000D}");
const QUuid kProxy = KxGuid("{5B0E1C11-0000-4000-8000-00000000000E}");
const QUuid kBlockA = KxGuid("{5B0E1C11-0000-4000-8000-00000000000F}");
const QUuid kBlockB = KxGuid("{5B0E1C11-0000-4000-8000-000000000010}");
const QUuid kLowPass = KxGuid("{5B0E1C11-0000-4000-8000-000000000011}");
const QUuid kOther = KxGuid("{5B0E1C11-0000-4000-8000-000000000012}");
const QUuid kRefusing = KxGuid("{5B0E1C11-0000-4000-8000-000000000013}");

class AvailableSignalsMenu : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    // The recorder captures this fixture, so TearDown has to take it away before the fixture is
    // gone. It keeps the names alone, in the order they were recorded.
    TUsageStatistics::SetRecorder([this](TUsageTraceKind, const QString& name, const QVariant&) { traces << name; });
    // The optional mark is set by a free function and is not part of the registration, so the
    // registry entry of this class looks like that of any other block.
    SetOptionalMenuClass(kLowPass, TOptionalMenuClass::LowPassFilter);
    const auto source = [this](const QUuid&) { return Keep(Source().get()); };
    // The order of these registrations is the order in which the tests expect the entries within a
    // kind. The last argument lists the categories; an empty list leaves a class directly in its
    // kind's menu.
    registry.AddSignal(kSourceA, source, "Source A", signal_kind::Source, -1, {KXID_DECODERS_AND_ANALYZERS});
    // Its factory throws, which shows that one failing class does not stop "Create all" from
    // making the rest.
    registry.AddSignal(kBroken, [](const QUuid&) -> ComPtr<ISignal> { throw std::runtime_error("no"); }, "Broken",
                       signal_kind::Source, -1, {});
    registry.AddSignal(kSourceB, source, "Source B", signal_kind::Source, -1, {});
    registry.AddSignal(kSink, [this](const QUuid&) { return Keep(Sink().get()); }, "Sink", signal_kind::Sink, -1, {});
    registry.AddSignal(
        kProxy, [this](const QUuid&) { return Keep(made(ComPtr<TProxySink>(NewObject<TProxySink>(nullptr))).get()); },
        "Proxy", signal_kind::Sink, -1, {});
    const auto block = [this](const QUuid&) { return Keep(Block().get()); };
    // With two categories this class appears in two sub-menus when grouping is on, yet "Create
    // all" must make it just once.
    registry.AddSignal(kBlockA, block, "Block A", signal_kind::InputOutput, -1,
                       {KXID_DECODERS_AND_ANALYZERS, KXID_CORRELATION});
    registry.AddSignal(kBlockB, block, "Block B", signal_kind::InputOutput, -1, {});
    registry.AddSignal(kLowPass, block, "Low pass", signal_kind::InputOutput, -1, {KXID_CORRELATION});
    // Kind 7 is none of source, sink or input/output, so the class lands in the menu for unknown
    // kinds.
    registry.AddSignal(kOther, source, "Other", 7, -1, {});
  }
  // The active objects are emptied before the test objects are hidden, and the recorder goes
  // before the base class tears down the environment.
  void TearDown() override {
    ActiveSignals().Clear();
    made.HideAll();
    TUsageStatistics::SetRecorder(nullptr);
    AppEnvironmentTest::TearDown();
  }
  // Adds the section header, so callers pass just key=value lines, each with its own line end. The
  // tests call it before they construct the menu.
  void Configure(const QByteArray& lines) { WriteFile(ConfigIni(), "[AppConfig]\n" + lines); }
  // Turns a raw pointer into the interface pointer a factory must return. The temporary that
  // callers take the pointer from lives until the end of their full expression, so the object
  // still exists when the new pointer is built.
  ComPtr<ISignal> Keep(ISignal* object) { return ComPtr<ISignal>(object); }
  // The namespace has to be written out: the member hides the free function of the same name, and
  // an unqualified call would recurse. The same holds for the two helpers below.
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
  // Searches at any depth, because findChild is recursive, and gives null if there is no such
  // menu.
  static QMenu* Sub(QMenu* menu, const QString& name) { return menu->findChild<QMenu*>(name); }
  // Looks at the direct entries alone. That keeps the "CreateAll" of the whole menu apart from the
  // entries of the same name inside the kinds.
  static QAction* Named(QMenu* menu, const QString& name) {
    for (QAction* action : menu->actions())
      if (action->objectName() == name) return action;
    return nullptr;
  }

  // Finds direct entries by caption, so a class that sits in a category sub-menu is not found. The
  // tests use it for classes without categories.
  static QAction* Titled(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions())
      if (action->text() == text) return action;
    return nullptr;
  }

  QWidget window;
  // The menus under test are locals of the tests and refer to this registry, so they are destroyed
  // before it.
  TAvailableSignals registry;
  THideAtEnd made;
  QStringList traces;
};

TEST_F(AvailableSignalsMenu, ByDefaultOnlyProcessingIsGroupedAndOptionalClassesAreLeftOut) {
  TAvailableSignalsMenu menu(registry, &window);
  QMenu* popup = menu.Popup();
  // Input/output classes come between sources and sinks. Source A has a category but stays flat,
  // Block A appears once for each of its two categories, and Low pass is missing because it is
  // optional.
  EXPECT_EQ(Entries(popup).mid(0, 3),
            (QStringList{"AddSource[Source A,Broken,Source B]",
                         "AddMIMO[Category1049912[Block A],Category1049913[Block A],Block B]", "AddSink[Sink,Proxy]"}));
  EXPECT_EQ(Entries(popup).last(), "AddUnknown[Other]");
  EXPECT_EQ(Named(popup, "CreateAll"), nullptr);
  EXPECT_FALSE(menu.SortItem()->isEnabled());

  // A kind's drop-down shows only its classes; a class registered later is there at once.
  registry.AddSignal(KxGuid("{5B0E1C11-0000-4000-8000-000000000013}"), [](const QUuid&) { return ComPtr<ISignal>(); },
                     "Late sink", signal_kind::Sink, -1, {});
  // The late sink's factory returns null, which does not matter here: opening a menu lists the
  // class without making an object.
  menu.DropDown(10, 20, TAvailableSignalsMenu::kSinks);
  ASSERT_NE(menu.LastDropDown(), nullptr);
  EXPECT_EQ(Entries(menu.LastDropDown()), (QStringList{"Sink", "Proxy", "Late sink"}));
  EXPECT_EQ(menu.DropDownX(), 10);
  // No class has kind 9, yet the class of kind 7 is shown: a kind that is not one of the known
  // ones stands for all unknown kinds.
  menu.DropDown(0, 0, 9);
  EXPECT_EQ(Entries(menu.LastDropDown()), QStringList{"Other"});
  menu.LastDropDown()->hide();
}

TEST_F(AvailableSignalsMenu, ClassesMadeByClassAloneAreOfferedInNoMenu) {
  registry.AddSignal(KxGuid("{5B0E1C11-0000-4000-8000-000000000014}"),
                     [this](const QUuid&) { return Keep(Block().get()); }, "Class only", 0, -1, {});
  TAvailableSignalsMenu menu(registry, &window);
  EXPECT_EQ(Entries(menu.Popup()).last(), "AddUnknown[Other]");
  // Kind 0 also opens the list of unknown kinds here, not the whole menu, and even then the class
  // registered with kind 0 is not in it.
  menu.DropDown(0, 0, 0);
  EXPECT_EQ(Entries(menu.LastDropDown()), QStringList{"Other"});
  menu.LastDropDown()->hide();
  // Without other unknown kinds there is no entry for them at all.
  TAvailableSignals only;
  only.AddSignal(KxGuid("{5B0E1C11-0000-4000-8000-000000000015}"), [this](const QUuid&) { return Keep(Block().get()); },
                 "Class only", 0, -1, {});
  TAvailableSignalsMenu bare(only, &window);
  EXPECT_EQ(Named(bare.Popup(), "AddUnknown"), nullptr);
  // Named looks at the names of entries, this at the names of menu objects, so a menu whose own
  // entry carries no name would be noticed too.
  EXPECT_EQ(bare.Popup()->findChild<QMenu*>("AddUnknown"), nullptr);
  QMenu target;
  const ComPtr<TSource> source = Source();
  // The registry holds nothing but the kind 0 class, so whatever sub-menus the connect menu adds
  // must be empty. No callback is needed, as nothing is triggered.
  BuildConnectMenu(0, &target, static_cast<ISource*>(source.get()), only, nullptr);
  for (QMenu* sub : target.findChildren<QMenu*>()) EXPECT_TRUE(sub->isEmpty()) << sub->objectName().toStdString();
}

TEST_F(AvailableSignalsMenu, TheConfigurationGroupsKindsAndOffersOptionalClasses) {
  Configure(
      "ObjectTree.PopupMenu.Sources.UseCategories=1\nObjectTree.PopupMenu.IOs.UseCategories=0\n"
      "ObjectTree.PopupMenu.IOs.LowPassFilter=1\n");
  TAvailableSignalsMenu menu(registry, &window);
  // The settings reverse the defaults. Source A moves into its category, ahead of the classes
  // without one, while Block A is listed once instead of twice and Low pass stands beside it in
  // spite of its category.
  EXPECT_EQ(Entries(menu.Popup()).mid(0, 2),
            (QStringList{"AddSource[Category1049912[Source A],Broken,Source B]", "AddMIMO[Block A,Block B,Low pass]"}));
  EXPECT_FALSE(IsClassHiddenFromMenus(kLowPass));
}

TEST_F(AvailableSignalsMenu, CreateAllMakesOneObjectOfEachClassOfItsKind) {
  Configure("ObjectTree.PopupMenu.CreateAll=1\n");
  TAvailableSignalsMenu menu(registry, &window);
  QStringList added;
  // The trace name comes from the object, not from the registered title, so Source A and Source B
  // both report "Source".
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
  // Three source classes are registered; Broken throws, which leaves two.
  EXPECT_EQ(added, (QStringList{"Source", "Source"}));
  EXPECT_EQ(traces, (QStringList{"SignalsMenu.Create(Source)", "SignalsMenu.Create(Source)"}));
  EXPECT_EQ(ActiveSignals().Count(), 2);
  // A proxy is announced but does not join the active objects.
  added.clear();
  Named(Sub(menu.Popup(), "AddSink"), "CreateAll")->trigger();
  // The proxy derives from TSink and reports the same trace name, so the second "Sink" is the
  // proxy.
  EXPECT_EQ(added, (QStringList{"Sink", "Sink"}));
  // Two sources from before plus the plain sink make 3; counting the proxy would give 4.
  EXPECT_EQ(ActiveSignals().Count(), 3);
  // Every kind at once, the optional low-pass class included.
  added.clear();
  Named(menu.Popup(), "CreateAll")->trigger();
  // Two sources, three blocks, two sinks and the class of kind 7 make 8. Block A counts once
  // although it has two categories, and Broken adds nothing.
  EXPECT_EQ(added.size(), 8);
  // Each entry's tag is the kind it makes, 0 for every kind.
  for (const auto& [kind, tag] : {std::pair{"", 0u}, {"AddSource", 1u}, {"AddSink", 2u}, {"AddMIMO", 3u}}) {
    QAction* all = Named(*kind ? Sub(menu.Popup(), kind) : menu.Popup(), "CreateAll");
    ASSERT_NE(all, nullptr) << kind;
    // Checked on its own because an invalid QVariant also converts to 0, so the tag of the whole
    // menu's entry would seem right even if none had been set.
    EXPECT_TRUE(all->data().isValid()) << kind;
    EXPECT_EQ(all->data().toUInt(), tag) << kind;
  }
}

TEST_F(AvailableSignalsMenu, AClassRegisteredAfterTheMenuExistsIsOfferedAtOnceUnderItsKind) {
  const QString unknownCaption = UIString(KXID_INSERT) + " " + UIString(KXID_UNDEFINED);
  const struct {
    uint32_t kind;
    const char* parent;
    QStringList before;  // the parent's entries before the class comes; empty: no parent yet
  } cases[] = {
      {signal_kind::Source, "AddSource", {"Old"}},
      {signal_kind::Sink, "AddSink", {}},
      {signal_kind::InputOutput, "AddMIMO", {}},
      {9, "AddUnknown", {}},
  };
  const QUuid late = KxGuid("{5B0E1C11-0000-4000-8000-000000000016}");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parent);
    // A registry of its own for each case, with a single source in it, leaves the other kinds
    // empty at the start and lets the same late id be used again.
    TAvailableSignals own;
    own.AddSignal(KxGuid("{5B0E1C11-0000-4000-8000-000000000017}"),
                  [this](const QUuid&) { return Keep(Source().get()); }, "Old", signal_kind::Source, -1, {});
    TAvailableSignalsMenu menu(own, &window);
    // The sub-menu may be missing before the class comes, as for unknown kinds. If it is there, it
    // must hold just the entries listed in the case.
    QMenu* parent = Sub(menu.Popup(), c.parent);
    if (parent) {
      EXPECT_EQ(Entries(parent), c.before);
    }
    own.AddSignal(late, [this](const QUuid&) { return Keep(Block().get()); }, "Late", c.kind, -1, {});
    // The sub-menu is looked up again because registering the class may have created it; the
    // earlier pointer can be null.
    parent = Sub(menu.Popup(), c.parent);
    ASSERT_NE(parent, nullptr);
    EXPECT_TRUE(parent->isEnabled());
    EXPECT_EQ(Entries(parent), QStringList(c.before) << "Late");
    auto* entry = dynamic_cast<TGUIDMenuItem*>(parent->actions().last());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GUID(), late);
    if (c.kind == 9) {
      // Made on first use, at the end of the whole menu.
      EXPECT_EQ(menu.Popup()->actions().last()->menu(), parent);
      EXPECT_EQ(parent->title(), unknownCaption);
    }
  }
}

TEST_F(AvailableSignalsMenu, AnOpenMenuShowsAClassRegisteredWhileItIsOpen) {
  TAvailableSignalsMenu menu(registry, &window);
  // The pointer taken from this drop-down is used again after the registration, so the new entry
  // has to appear in the very menu that is on screen and not in one built for the next opening.
  menu.DropDown(0, 0, TAvailableSignalsMenu::kAll);
  QMenu* open = menu.LastDropDown();
  ASSERT_NE(open, nullptr);
  ASSERT_TRUE(open->isVisible());
  registry.AddSignal(KxGuid("{5B0E1C11-0000-4000-8000-000000000018}"), [](const QUuid&) { return ComPtr<ISignal>(); },
                     "Late source", signal_kind::Source, -1, {});
  EXPECT_EQ(Entries(Sub(open, "AddSource")), (QStringList{"Source A", "Broken", "Source B", "Late source"}));
  open->hide();
}

TEST_F(AvailableSignalsMenu, ConnectEntriesAreEnabledByWhatTheTargetIsConnectedTo) {
  const ComPtr<TSource> lone = Source(), feeding = Source(), feeder = Source();
  const ComPtr<TSink> fed = Sink(), empty = Sink(), full = Sink();
  fed->ConnectSource(feeding.get());
  full->ConnectSource(feeder.get());
  const ComPtr<ISinkInput> free = empty->GetInput(0), taken = full->GetInput(0);
  // Inserting needs an existing connection to break into, so it is enabled for a source with a
  // sink and for a connected input. A source can feed further sinks, so adding stays enabled for
  // it, while an input holds one source and refuses more once it is taken.
  const struct {
    const char* name;
    IInterface* target;
    QStringList entries;  // name and whether enabled
  } cases[] = {
      {"source without sinks", static_cast<ISource*>(lone.get()), {"AddMIMO+", "InsertMIMO-", "AddSink+"}},
      {"source with a sink", static_cast<ISource*>(feeding.get()), {"AddMIMO+", "InsertMIMO+", "AddSink+"}},
      {"free input", free.get(), {"AddSource+", "AddMIMO+", "InsertMIMO-"}},
      {"connected input", taken.get(), {"AddSource-", "AddMIMO-", "InsertMIMO+"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QMenu target;
    target.addAction("Before");
    target.addAction("After");
    // The first argument is the position of the first new entry: with 1, the new entries come
    // between "Before" and "After".
    BuildConnectMenu(1, &target, c.target, registry, nullptr);
    QStringList entries;
    // Skips "Before" at index 0 and reads as many entries as the case expects. One without a
    // sub-menu is left out, which makes the list too short and fails the comparison.
    for (QAction* action : target.actions().mid(1, c.entries.size()))
      if (action->menu()) entries << action->menu()->objectName() + (action->menu()->isEnabled() ? "+" : "-");
    EXPECT_EQ(entries, c.entries);
    EXPECT_EQ(target.actions().last()->text(), "After");
    // Disabled entries hold no classes; enabled ones hold their kind's classes as adding or
    // inserting entries.
    for (QMenu* sub : target.findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (!sub->isEnabled()) {
        EXPECT_TRUE(sub->isEmpty()) << sub->objectName().toStdString();
        continue;
      }
      const bool insert = sub->objectName() == "InsertMIMO";
      // The search is recursive, so classes inside category sub-menus are checked too. It also
      // returns the sub-menus' own actions and separators, which the next test leaves out.
      for (QAction* action : sub->findChildren<QAction*>()) {
        if (!dynamic_cast<TGUIDMenuItem*>(action)) continue;
        // Both types are checked in both directions, so an inserting entry among the adding ones
        // fails as surely as a missing type.
        EXPECT_EQ(dynamic_cast<TMenuItemSignalInsert*>(action) != nullptr, insert) << action->text().toStdString();
        EXPECT_EQ(dynamic_cast<TMenuItemSignalAdd*>(action) != nullptr, !insert) << action->text().toStdString();
      }
    }
  }
}

TEST_F(AvailableSignalsMenu, AConnectEntryCreatesTheObjectWiredToTheTarget) {
  const ComPtr<TSource> source = Source();
  const ComPtr<TSink> first = Sink(), second = Sink();
  first->ConnectSource(source.get());
  second->ConnectSource(source.get());
  QMenu target;
  QList<ISignal*> announced;
  BuildConnectMenu(0, &target, static_cast<ISource*>(source.get()), registry,
                   [&](ISignal* object) { announced << object; });
  // Block B has no category and therefore stands directly in the sub-menu, where Titled can find
  // it.
  auto* insert = dynamic_cast<TMenuItemSignalInsert*>(Titled(Sub(&target, "InsertMIMO"), "Block B"));
  ASSERT_NE(insert, nullptr);
  EXPECT_EQ(insert->GUID(), kBlockB);
  insert->trigger();
  ASSERT_EQ(announced.size(), 1);
  // The callback hands over a plain ISignal, so the block's outputs have to be reached through a
  // query for the container interface.
  const ComPtr<ISourceContainer> block = QueryAs<ISourceContainer>(announced[0]);
  ASSERT_NE(block, nullptr);
  // Both sinks now read the block's first output, which reads the source.
  for (const ComPtr<TSink>& sink : {first, second})
    EXPECT_TRUE(SameObject(sink->GetSource(0).get(), block->GetOutput(0).get()));
  // The source fed two sinks before; now the block is its single sink, so both old connections
  // were moved and not merely added to.
  EXPECT_EQ(source->GetSinkCount(), 1);
  EXPECT_EQ(traces, QStringList{"SignalsMenu.Create(Block)"});
  // The source and the sinks were made directly and never joined the active objects, so the one
  // counted is the new block.
  EXPECT_EQ(ActiveSignals().Count(), 1);
}

// A new object that does not take the target is not left standing unconnected: the user is told,
// it goes again, and what the target fed stays as it was.
TEST_F(AvailableSignalsMenu, ANewObjectThatRefusesTheTargetIsReportedAndNotKept) {
  registry.AddSignal(
      kRefusing,
      [this](const QUuid&) {
        ComPtr<TRefusingBlock> refusing(made(ComPtr<TRefusingBlock>(NewObject<TRefusingBlock>(nullptr))));
        // The name is given so that the expected message can be told apart from one that shows the
        // registered title or the target's name in its place.
        refusing->SetName(QStringLiteral("Refusing"));
        return Keep(refusing.get());
      },
      "Refusing", signal_kind::InputOutput, -1, {});
  QStringList messages;
  // The presenter captures a local list by reference, so it is taken away again at the end of the
  // test.
  SetMessagePresenter([&](TMessageKind, const QString& text) { messages << text; });
  const ComPtr<TSource> source = Source();
  source->SetName(QStringLiteral("Ch1"));
  const ComPtr<TSink> fed = Sink();
  fed->ConnectSource(source.get());
  // Both ways of wiring are tried on the same source. It already feeds a sink, so inserting is
  // enabled as well as adding.
  for (const char* entry : {"AddMIMO", "InsertMIMO"}) {
    messages.clear();
    QMenu target;
    QList<ISignal*> announced;
    BuildConnectMenu(0, &target, static_cast<ISource*>(source.get()), registry,
                     [&](ISignal* object) { announced << object; });
    QAction* refusing = Titled(Sub(&target, entry), "Refusing");
    ASSERT_NE(refusing, nullptr) << entry;
    refusing->trigger();
    EXPECT_TRUE(announced.isEmpty()) << entry;
    EXPECT_EQ(ActiveSignals().Count(), 0) << entry;
    ASSERT_EQ(messages.size(), 1) << entry;
    // The new object's name comes first in the message and the target's second.
    EXPECT_EQ(messages[0],
              FormatText(UIString(KXID_NEW_OBJECT_NOT_CONNECTED), {QStringLiteral("Refusing"), QStringLiteral("Ch1")}));
    // A count of 1 means that the refused block left no connection behind, and the next check that
    // the remaining one still leads to the old sink.
    EXPECT_EQ(source->GetSinkCount(), 1) << entry;
    EXPECT_TRUE(SameObject(fed->GetSource(0).get(), source.get())) << entry;
  }
  SetMessagePresenter(nullptr);
}

}  // namespace
