// SPDX-License-Identifier: GPL-3.0-or-later
// The object tree's categories, its following of objects, selection, marks, moves and drops.

#include "services/object_tree.h"

#include "arrays/array_interfaces.h"
#include "core/iff/iff_load_save.h"
#include "core/objects/kx_object.h"
#include "core/routines/raw_data_types.h"
#include "coregui/objects/images_registry.h"
#include "coregui/objects/kx_image_list.h"
#include "coregui/uibase/dpi_scaling.h"
#include "coregui/uibase/kx_action_external.h"
#include "data/kx_data.h"
#include "signals/events/multicast_event.h"
#include "instruments/custom_channel.h"
#include "signals/function_generator_interfaces.h"
#include "signals/tests/fg_settings_stand_in.h"
#include "instruments/tests/test_instrument.h"
#include "signals/settings/combi_instrument_interfaces.h"
#include "objectmodel/items/interface_item_list.h"
#include "signals/object_drag_mime.h"
#include "signals/signal.h"
#include "signals/signal_list_routines.h"
#include "signals/tests/graph_test_objects.h"
#include "signals/tests/standalone_monitor_stand_in.h"

#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QStandardItem>
#include <QUuid>

#include <gtest/gtest.h>

using namespace graph_test;

namespace {

// A source whose image the test changes, as a colour change does.
class TImageSource : public TSource {
 public:
  using TSource::TSource;
  // The index is stored before the change is announced, so a listener that reads the image while
  // it handles the change already gets the new value. In the other order it would read the old
  // index and miss the change.
  void SetImage(int32_t index) {
    FImageIndex = index;
    Changed(change::Color);
  }
};

// A picture of one colour that counts how often it was drawn; each one registers anew.
class TCountingPicture : public TCustomImageGenerator {
 public:
  // The counter is shared with the test because the picture itself is given away through a
  // unique_ptr when it is registered; through its own copy of the pointer the test can still read
  // the count afterwards.
  TCountingPicture(QColor colour, std::shared_ptr<int> drawn)
      : FColour(colour), FDrawn(std::move(drawn)), FID(QUuid::createUuid().toString()) {}
  // The image has the size that was asked for and one colour throughout, so a single pixel, such
  // as the one at 0,0, tells which picture was drawn.
  QImage GetImage(int width, int height) override {
    ++*FDrawn;
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(FColour);
    return image;
  }

 protected:
  // The ID is made once in the constructor and kept, so a picture answers with the same text each
  // time while two pictures of the same colour still differ.
  QString GetID() const override { return FID; }

 private:
  QColor FColour;
  std::shared_ptr<int> FDrawn;
  QString FID;
};

// A source that keeps the name it was made with.
class TFixedNameSource : public TSource {
 public:
  using TSource::TSource;
  // The new name is dropped without a word. A node that still shows the typed text after an edit
  // would prove that the tree trusted its editor instead of reading the object's name back.
  void SetName(const QString&) override {}
};

// A combined instrument that takes the instruments it is told to.
class TCombination : public TSink, public virtual ICombiInstrument {
 public:
  using TSink::TSink;
  // The sign is checked first, since -1 is below any count and would become a huge position once
  // it is cast to size_t. An index outside the list gives null.
  ComPtr<IInstrument> GetInstrument(int32_t index) override {
    return index >= 0 && index < int32_t(members.size()) ? members[size_t(index)] : nullptr;
  }
  int32_t GetInstrumentCount() override { return int32_t(members.size()); }
  // Acceptance goes by object identity with the one instrument in takes, so a drag holding that
  // instrument and another one contains exactly one that is refused.
  bool CanAdd(IInstrument* instrument) override { return SameObject(instrument, takes.get()); }
  // Adding does not ask CanAdd again. Whatever the tree hands over ends up in members, so a drop
  // that skipped the check would show there.
  void Add(IInstrument* instrument) override { members.emplace_back(instrument); }
  bool AddMultiple(std::vector<ComPtr<IInterface>>&) override { return false; }
  ComPtr<IInstrument> Extract(int32_t) override { return nullptr; }
  void BeginUpdate() override {}
  void EndUpdate() override {}
  void UpdateCouplerChain() override {}
  // Both fields hold references to the instruments. The test that fills them empties them again
  // before it lets the instruments go.
  ComPtr<IInstrument> takes;
  std::vector<ComPtr<IInstrument>> members;

 protected:
  // The interface added here is answered first and the rest is left to the sink, so the object is
  // found both as a combined instrument and as an ordinary sink.
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ICombiInstrument::IID) return Provide<ICombiInstrument>(this, obj);
    return TSink::GetOwnInterface(iid, obj);
  }
};

// A source holding float64 samples, as a measured signal does.
class TSampleSource : public TSource {
 public:
  // The declared data type has to match the element type of samples, since GetDataPointer hands
  // the buffer out as an untyped pointer.
  explicit TSampleSource(IInterface* controller) : TSource(controller) {
    SetDataTypeSI(dtFloat64);
    SetSampleFrequency(1000);
  }
  // The buffer is made anew with zeros at the size given to the base, so earlier samples are lost
  // and earlier pointers may dangle. A negative size counts as 0; cast straight to size_t it would
  // ask for an enormous buffer.
  void SetDataSize(int64_t value) override {
    TSource::SetDataSize(value);
    samples.assign(size_t(std::max<int64_t>(value, 0)), 0.0);
  }
  // An empty vector may return a pointer that is not null from data(), so the empty case is
  // answered with null explicitly.
  void* GetDataPointer() override { return samples.empty() ? nullptr : samples.data(); }
  std::vector<double> samples;
};

// The current settings of a generator, which offer the signal types and settings the test sets.
class TWaveformSettings : public TFGSettingsStandIn {
 public:
  void AddChangeHandler(const TNotifySettingMask&) override {}
  void RemoveChangeHandler(const TNotifySettingMask&) override {}
  // Holding and releasing leave entries in the same log as the type and the data, which lets a
  // test check that the changes happen between the two.
  void HoldChanges() override { log << "hold"; }
  void ReleaseChanges() override { log << "release"; }
  ComPtr<IInterface> GetController() override { return nullptr; }
  // All four support queries answer from one field, so a test switches what the generator can do
  // by setting supportsSet alone.
  uint64_t GetSupportsGet() override { return supportsSet; }
  uint64_t GetSupportsSet() override { return supportsSet; }
  uint64_t GetNativeSupportsGet() override { return supportsSet; }
  uint64_t GetNativeSupportsSet() override { return supportsSet; }
  HRESULT Put(uint64_t, int64_t) override { return E_NOTIMPL; }
  HRESULT Get(uint64_t, int64_t&) override { return E_NOTIMPL; }
  bool GetOutputOn() override { return false; }
  TGeneratorSignalType GetSignalType() override { return type; }
  double GetFrequency() override { return 0; }
  double GetAmplitude() override { return 0; }
  double GetOffset() override { return 0; }
  double GetSymmetry() override { return 0; }
  double GetPhase() override { return 0; }
  double GetWidth() override { return 0; }
  // A mask with one bit for each signal type: type t is offered when bit 1u << t is set.
  uint32_t GetSignalTypes() override { return signalTypes; }
  bool GetEnabled() override { return false; }
  void SetOutputOn(bool) override {}
  // The type is logged as its number, so gstArbitrary appears in the expected log as "type 5".
  void SetSignalType(TGeneratorSignalType value) override {
    type = value;
    log << "type " + QString::number(value);
  }
  HRESULT StartCount(int64_t) override { return S_OK; }
  void Stop() override {}

  uint32_t signalTypes = 1u << gstArbitrary;
  // The drop test replaces this mask: with bit 2 alone the generator refuses a signal, with bit 10
  // alone it takes one.
  uint64_t supportsSet = SettingBit(8);
  TGeneratorSignalType type = gstSine;
  QStringList log;

 protected:
  // The pointer is written by hand here, so the reference that the caller will release has to be
  // added by hand as well. Without _AddRef the settings would be freed while the generator still
  // uses them.
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid != IFGSettings::IID) return TFGSettingsStandIn::GetOwnInterface(iid, obj);
    *obj = static_cast<IFGSettings*>(this);
    _AddRef();
    return true;
  }
};

// A generator that stores itself and records the data it is given.
class TWaveformGenerator : public TKXObject, public virtual IFunctionGenerator, public virtual IIFFLoadSave {
 public:
  TWaveformGenerator() : TKXObject(nullptr) { SetName("Generator"); }
  uint32_t GetProductID() override { return 0; }
  // The same settings object is handed out on each call, so what the tree changes through it can
  // be read back from the generator's settings field.
  ComPtr<IFGSettings> GetCurrent() override { return ComPtr<IFGSettings>(settings.get()); }
  // The entry goes into the log of the settings, which puts loading and type changes into one
  // ordered list. It is written before the answer is given, so a refused load is logged too.
  // Missing data and data without an array both read "no data".
  bool LoadGeneratorData(const ComPtr<IKXDataSet>& data) override {
    const ComPtr<IArrayNew> values = data ? data->GetArray() : nullptr;
    settings->log << (values ? "data " + QString::number(values->GetLength()) : QStringLiteral("no data"));
    return takes;
  }
  uint32_t LoadFromIFFStream(TIFFStream*, PChunkItem, uint32_t) override { return 0; }
  uint32_t SaveToIFFStream(TIFFStream*, PChunkItem&, bool&, uint32_t) override { return 0; }

  ComPtr<TWaveformSettings> settings{NewObject<TWaveformSettings>()};
  bool takes = true;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IFunctionGenerator::IID) return Provide<IFunctionGenerator>(this, obj);
    if (iid == IIFFLoadSave::IID) return Provide<IIFFLoadSave>(this, obj);
    return TKXObject::GetOwnInterface(iid, obj);
  }
};

// An instrument whose third channel comes later, as a member joining a combination brings its
// channels.
class TGrowingHW : public TTestHW {
 public:
  // The base is built for three channels and the last one is taken away again, which leaves
  // channels 0 and 1 and keeps index 2 free for AddThirdChannel.
  TGrowingHW() : TTestHW(3, 0, 0) { FChannels.pop_back(); }
  // The order counts: the coming channel is announced by its index, then it joins the list, and
  // after that the list is reported as changed. A listener that reads the channels on the last
  // call finds three; reported before the append, it would still find two.
  void AddThirdChannel() {
    ChannelCreating(2);
    FChannels.emplace_back(static_cast<IChannel*>(NewObject<TTestChannel>(this, 2)));
    ChannelListChanged();
  }
};

// A standalone instrument as the monitor lists it.
class TTreeStandalone : public TKXObject, public virtual IStandaloneInstrument {
 public:
  explicit TTreeStandalone(const QString& name) : TKXObject(nullptr) { SetName(name); }
  bool GetMonitorEnabled() override { return true; }
  void SetMonitorEnabled(bool) override {}
  QString GetHostname() override { return "scope.local"; }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IStandaloneInstrument::IID) return Provide<IStandaloneInstrument>(this, obj);
    return TKXObject::GetOwnInterface(iid, obj);
  }
};

// A monitor whose instruments the test adds, announcing each as the monitor does.
class TTreeMonitor : public TStandaloneMonitorStandIn<TTreeStandalone> {
 public:
  TTreeMonitor() { SetName("Monitor"); }
  // The instrument is in the list before the event fires, so a listener finds it in both places,
  // and the list keeps it alive while the listeners run.
  void AddInstrument(const QString& name) {
    instruments.emplace_back(NewObject<TTreeStandalone>(name));
    added.Fire(this, instruments.back().get());
  }
};

// Google Test builds a new fixture for each test, so each one starts with its own tree holding
// just the categories. As a member of the derived class the tree is destroyed before the GraphTest
// part, so what the base holds outlives it.
class ObjectTree : public GraphTest {
 protected:
  static IInterface* U(TCustomSignal* s) { return s->OwnUnknown(); }
  // What the object's node shows: its display name, the alias or the name with its number.
  static QString Shown(IKXObject* object) { return object->GetName(0, nfAliasIfAvailable); }
  // Drags the objects over the target's node and, when asked, drops them there; whether the
  // tree accepted the drag.
  bool Drag(const std::vector<TCustomSignal*>& objects, TTreeNode* target, bool drop,
            Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The mime data and this function share the drag object. It is filled before any event is
    // sent, because the tree judges the objects when the drag arrives.
    auto drag = std::make_shared<TObjectDrag>(nullptr);
    for (TCustomSignal* object : objects) drag->AddObject(U(object));
    TObjectDragMimeData mime(drag);
    // The events are aimed at the middle of the node's row, so the tree has to find the target
    // from the position as it does with a real mouse.
    const QPointF at = tree.NodeRect(target).center();
    // A drag begins with an enter event, sent to the viewport since that is where a Qt item view
    // receives its drag events. Its answer is not looked at; the move event over the target
    // decides.
    QDragEnterEvent enter(at.toPoint(), Qt::LinkAction, &mime, Qt::LeftButton, modifiers);
    QApplication::sendEvent(tree.viewport(), &enter);
    QDragMoveEvent move(at.toPoint(), Qt::LinkAction, &mime, Qt::LeftButton, modifiers);
    QApplication::sendEvent(tree.viewport(), &move);
    // As in a real drag, a refused move is not followed by a drop. A test that expects a refusal
    // therefore checks the answer given while hovering, not what DropObjects would do.
    if (drop && move.isAccepted()) {
      QDropEvent dropEvent(at, Qt::LinkAction, &mime, Qt::LeftButton, modifiers);
      QApplication::sendEvent(tree.viewport(), &dropEvent);
    }
    return move.isAccepted();
  }
  // A fixed size gives the rows a definite place in the viewport, which Drag and the click test
  // need to aim at a node's centre.
  void SetUp() override { tree.resize(300, 600); }
  TVTObjectTree tree;
};

TEST_F(ObjectTree, PlacesObjectsUnderTheirCategory) {
  auto source = Source();
  auto sink = Sink();
  auto simple = Block(1);
  auto multi = Block(2);
  EXPECT_EQ(tree.Add(U(source.get()))->parent(), tree.SourceNode());
  EXPECT_EQ(tree.Add(U(sink.get()))->parent(), tree.SinkNode());
  TTreeNode* block = tree.Add(U(multi.get()));
  EXPECT_EQ(block->parent(), tree.MIMONode());
  // A null object is answered with a null node, not with an empty row.
  EXPECT_EQ(tree.Add(nullptr), nullptr);
  EXPECT_TRUE(tree.IsCategoryNode(tree.GeneratorNode()));
  EXPECT_FALSE(tree.IsCategoryNode(block));
  // Outputs show as children only for a block that shows them on their own.
  EXPECT_EQ(block->rowCount(), IsSimpleMIMO(multi.get()) ? 2 : 0);
  TTreeNode* one = tree.Add(U(simple.get()));
  EXPECT_EQ(one->rowCount(), IsSimpleMIMO(simple.get()) ? 1 : 0);
  EXPECT_EQ(tree.FindNodeOf(U(sink.get())), tree.SinkNode()->child(0));
  // One object can have several interface pointers with different addresses. Both sides are
  // brought to IInterface before the addresses are compared, as that pointer stands for the
  // object's identity.
  EXPECT_EQ(tree.ObjectOf(tree.FindNodeOf(U(source.get()))).get(), QueryAs<IInterface>(U(source.get())).get());
}

// A Fourier transform takes one source and has one output, its spectrum: the output is the
// block's child, as the outputs of blocks with several are.
TEST_F(ObjectTree, ABlockFedByOneSourceShowsEvenASingleOutputAsItsChild) {
  auto single = Block(1);
  // The limit is set before the object is added, so the node is built with its output from the
  // start.
  single->SetMaxSourceCount(1);
  // This makes sure that the child below comes from the limit of one source: the other rule for
  // showing outputs, IsSimpleMIMO, does not hold for this block.
  ASSERT_FALSE(IsSimpleMIMO(single.get()));
  TTreeNode* node = tree.Add(U(single.get()));
  ASSERT_EQ(node->rowCount(), 1);
  EXPECT_TRUE(SameObject(tree.ObjectOf(node->child(0)).get(), single->GetOutput(0).get()));
  // A block of any number of sources keeps a single output to itself.
  auto open = Block(1);
  EXPECT_EQ(tree.Add(U(open.get()))->rowCount(), 0);
}

TEST_F(ObjectTree, AnObjectOfNoKnownKindGetsNoNode) {
  const ComPtr<TKXObject> object(NewObject<TKXObject>(nullptr));
  object->SetName("Unknown");
  EXPECT_EQ(tree.Add(object->OwnUnknown()), nullptr);
  // Five top level rows are the five categories: instruments, generators, sources, blocks and
  // sinks. An unknown object must not add a sixth row beside them.
  EXPECT_EQ(tree.model()->rowCount(), 5);
  EXPECT_EQ(tree.FindNodeOf(object->OwnUnknown()), nullptr);
  object->HideNotify();
}

// Adding an object again makes a further node and does not return the existing one. A search by
// object therefore needs a rule for which node it gives, and that rule is the position in the
// tree, not the order of adding.
TEST_F(ObjectTree, AnObjectShownTwiceIsFoundAtItsFirstNodeInTreeOrder) {
  auto source = Source();
  TTreeNode* first = tree.Add(U(source.get()));
  TTreeNode* second = tree.Add(U(source.get()));
  EXPECT_EQ(tree.FindNodeOf(U(source.get())), first);
  // The second node now stands above the first, and the search changes its answer accordingly
  // although neither node was added or removed.
  tree.MoveNode(second, first, true);
  EXPECT_EQ(tree.FindNodeOf(U(source.get())), second);
  // Both showings follow the object, and both go with it.
  source->SetName("Twice");
  EXPECT_EQ(first->text(), Shown(source.get()));
  EXPECT_EQ(second->text(), Shown(source.get()));
  source->Hide();
  EXPECT_EQ(tree.SourceNode()->rowCount(), 0);
  EXPECT_EQ(tree.FindNodeOf(U(source.get())), nullptr);
}

TEST_F(ObjectTree, OnlyASourceIsRenamedInPlaceAndEscapeChangesNothing) {
  auto source = Source();
  source->SetName("Before");
  auto sink = Sink();
  sink->SetName("Sink");
  TTreeNode* sourceNode = tree.Add(U(source.get()));
  TTreeNode* sinkNode = tree.Add(U(sink.get()));
  std::vector<TTreeNode*> edited;
  // Each finished edit is noted with its node, so the test can tell an edit that was committed
  // from one that was cancelled or could not start.
  tree.OnEdited = [&](TVTObjectTree*, TTreeNode* node, int) { edited.push_back(node); };
  tree.show();
  // Types the text into the node's editor and ends with the key; false when no editor opened.
  const auto type = [&](TTreeNode* node, const QString& text, Qt::Key key) {
    // For a node that may not be edited no editor opens. The widget is then null, the cast of null
    // gives null, and the helper reports false without sending a key.
    tree.edit(node->index());
    auto* editor = qobject_cast<QLineEdit*>(tree.indexWidget(node->index()));
    if (!editor) return false;
    editor->setText(text);
    // The key goes straight to the line edit, so the test needs no keyboard focus. Escape leaves
    // the name alone, Return commits the text.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(editor, &press);
    QApplication::processEvents();  // the editor commits through a queued call
    return true;
  };
  EXPECT_TRUE(type(sourceNode, "Typed", Qt::Key_Escape));
  EXPECT_EQ(source->GetName(), "Before");
  EXPECT_EQ(sourceNode->text(), Shown(source.get()));
  EXPECT_TRUE(edited.empty());
  EXPECT_TRUE(type(sourceNode, "Typed", Qt::Key_Return));
  EXPECT_EQ(source->GetName(), "Typed");
  EXPECT_EQ(sourceNode->text(), Shown(source.get()));
  EXPECT_EQ(edited, std::vector<TTreeNode*>{sourceNode});
  // The object decides what it takes; its node shows that.
  auto fixed = made(ComPtr<TFixedNameSource>(NewObject<TFixedNameSource>(nullptr)));
  TTreeNode* fixedNode = tree.Add(U(fixed.get()));
  const QString fixedName = fixedNode->text();
  EXPECT_TRUE(type(fixedNode, "Typed", Qt::Key_Return));
  EXPECT_EQ(fixedNode->text(), fixedName);
  // The edit counts as finished even though the object kept its name: the callback reports the
  // commit, not a changed name.
  EXPECT_EQ(edited.size(), 2u);
  // A sink and a category keep their names.
  EXPECT_FALSE(type(sinkNode, "Typed", Qt::Key_Return));
  EXPECT_FALSE(type(tree.SinkNode(), "Typed", Qt::Key_Return));
  // This call goes past the editor, so it shows that the tree also refuses the rename of a sink
  // when no editor stands in the way.
  tree.RenameNode(sinkNode, "Typed");
  EXPECT_EQ(sink->GetName(), "Sink");
  EXPECT_EQ(sinkNode->text(), Shown(sink.get()));
  EXPECT_EQ(edited.size(), 2u);
}

TEST_F(ObjectTree, DeletingANodeDisposesItsObjectButNeverAChannel) {
  auto source = Source();
  TTreeNode* first = tree.Add(U(source.get()));
  tree.Add(U(source.get()));
  // Deleting one node ends the object behind it, and the end of the object takes its other nodes
  // along. Code that holds a second node of the same object must not use it after this call.
  tree.DeleteNode(first);
  // The source went: its other showing went with it.
  EXPECT_EQ(tree.SourceNode()->rowCount(), 0);
  EXPECT_EQ(tree.FindNodeOf(U(source.get())), nullptr);

  const ComPtr<TTestHW> hw = MakeTestHW(2, 0, 0);
  TTreeNode* instrument = tree.Add(static_cast<IInstrument*>(hw.get()));
  TTreeNode* again = tree.Add(static_cast<IInstrument*>(hw.get()));
  // A channel belongs to its instrument, so just this one row goes. The instrument's other showing
  // keeps both rows and the hardware still has two channels.
  tree.DeleteNode(instrument->child(0));
  EXPECT_EQ(instrument->rowCount(), 1);
  EXPECT_EQ(again->rowCount(), 2);
  EXPECT_EQ(hw->GetChannelCount(), 2u);
  // The request to delete a category is ignored, so the category nodes can be used for as long as
  // the tree lives; the last check of this test relies on that.
  tree.DeleteNode(tree.InstrumentNode());
  EXPECT_EQ(tree.model()->rowCount(), 5);
  hw->HideNotify();
  EXPECT_EQ(tree.InstrumentNode()->rowCount(), 0);
}

TEST_F(ObjectTree, ANewNodeIsExpandedWhenItHasChildrenElseItsParentIs) {
  const ComPtr<TTestHW> one = MakeTestHW(2, 0, 0), two = MakeTestHW(2, 0, 0);
  tree.Add(static_cast<IInstrument*>(one.get()));
  // The category is closed first, since an open one could not show whether the next Add opens it.
  tree.collapse(tree.InstrumentNode()->index());
  TTreeNode* node = tree.Add(static_cast<IInstrument*>(two.get()));
  // The new instrument brings two channels, so its own node opens and the closed category above it
  // is left closed. A source has no children, so further down the category opens instead and the
  // new row can be seen.
  EXPECT_TRUE(tree.isExpanded(node->index()));
  EXPECT_FALSE(tree.isExpanded(tree.InstrumentNode()->index()));
  auto a = Source();
  auto b = Source();
  tree.Add(U(a.get()));
  tree.collapse(tree.SourceNode()->index());
  tree.Add(U(b.get()));
  EXPECT_TRUE(tree.isExpanded(tree.SourceNode()->index()));
  for (TTestHW* hw : {one.get(), two.get()}) hw->HideNotify();
}

TEST_F(ObjectTree, AClickSetsTheHelpContextOfTheCategoryOrObject) {
  auto plain = Source();
  auto helped = Source();
  helped->SetHelpContext(1234);
  tree.Add(U(plain.get()));
  tree.Add(U(helped.get()));
  tree.show();
  // Press and release are both sent so that the view sees a whole click, and the help context is
  // read once both have been handled.
  const auto click = [&](TTreeNode* node, Qt::KeyboardModifiers modifiers) {
    const QPointF at = tree.NodeRect(node).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, tree.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      modifiers);
    QApplication::sendEvent(tree.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, tree.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        modifiers);
    QApplication::sendEvent(tree.viewport(), &release);
    return tree.HelpContext();
  };
  // The first five rows are categories with their own contexts. An object gives its own context,
  // here 1234, or 40 when it has none. With Ctrl held, a click on the sink category gives 40 as
  // well and not its usual 656. The clicks run one after another on the same tree, so each case
  // also shows that the context of the click before is replaced.
  const struct {
    TTreeNode* node;
    Qt::KeyboardModifiers modifiers;
    int32_t context;
  } cases[] = {{tree.InstrumentNode(), Qt::NoModifier, 39},
               {tree.GeneratorNode(), Qt::NoModifier, 45},
               {tree.SourceNode(), Qt::NoModifier, 654},
               {tree.MIMONode(), Qt::NoModifier, 655},
               {tree.SinkNode(), Qt::NoModifier, 656},
               {tree.FindNodeOf(U(helped.get())), Qt::NoModifier, 1234},
               {tree.FindNodeOf(U(plain.get())), Qt::NoModifier, 40},
               {tree.SinkNode(), Qt::ControlModifier, 40}};
  for (const auto& each : cases)
    EXPECT_EQ(click(each.node, each.modifiers), each.context) << each.node->text().toStdString();
}

TEST_F(ObjectTree, NodesAreAsHighAsTheirImagesAndTwoPixels) {
  auto source = Source();
  TTreeNode* node = tree.Add(U(source.get()));
  tree.show();
  // The expected height takes the same way through scaling and back as an image size, so a
  // rounding difference at some screen scale does not fail the test. When the way there and back
  // returns 24, a row is 26 high.
  const int height = UnscaleImageSize(ScaleImageSize(24)) + 2;
  EXPECT_EQ(tree.NodeRect(node).height(), height);
  EXPECT_EQ(tree.NodeRect(tree.SinkNode()).height(), height);
}

// The anchor has one child, which makes first and last child different places. Before the anchor
// gives row 0 and moves the anchor to 1, after it gives row 1; as first child the new node gets
// row 0 and as last child row 1.
TEST_F(ObjectTree, InsertNodeObjectPlacesTheNodeByTheAttachMode) {
  const struct {
    TVTNodeAttachMode mode;
    bool child;
    int row;
  } cases[] = {
      {amInsertBefore, false, 0}, {amInsertAfter, false, 1}, {amAddChildFirst, true, 0}, {amAddChildLast, true, 1}};
  for (const auto& each : cases) {
    // Each case gets a tree of its own, since nodes left by an earlier case would shift the
    // expected rows.
    TVTObjectTree local;
    auto anchor = Source();
    auto other = Source();
    auto inserted = Source();
    TTreeNode* anchorNode = local.Add(U(anchor.get()));
    // AddChildObject puts an object below the node it is given without regard to its category, so
    // a source can stand below another source.
    local.AddChildObject(anchorNode, U(other.get()));
    TTreeNode* node = local.InsertNodeObject(anchorNode, each.mode, U(inserted.get()));
    ASSERT_NE(node, nullptr) << each.mode;
    EXPECT_EQ(node->parent(), each.child ? anchorNode : local.SourceNode()) << each.mode;
    EXPECT_EQ(node->row(), each.row) << each.mode;
    EXPECT_EQ(local.FindNodeOf(U(inserted.get())), node) << each.mode;
    EXPECT_EQ(node->text(), Shown(inserted.get())) << each.mode;
  }
  auto source = Source();
  // Without a place or without an object nothing is inserted and the result is null, so callers
  // have to check it before they use the node.
  EXPECT_EQ(tree.InsertNodeObject(tree.SourceNode(), amNoWhere, U(source.get())), nullptr);
  EXPECT_EQ(tree.InsertNodeObject(tree.SourceNode(), amAddChildLast, nullptr), nullptr);
}

TEST_F(ObjectTree, TheMonitorStandsAboveTheInstrumentsWithItsInstrumentsBelowIt) {
  const ComPtr<TTreeMonitor> monitor(NewObject<TTreeMonitor>());
  // This instrument exists before the tree knows the monitor, so its row has to come from reading
  // the monitor's list. The second one comes through the event.
  monitor->AddInstrument("First");
  TTreeNode* node = tree.Add(monitor->OwnUnknown());
  ASSERT_NE(node, nullptr);
  // A top level item of a Qt standard model has no parent item. The monitor thus stands beside the
  // categories at row 0 and pushes the instruments from row 0 to row 1.
  EXPECT_EQ(node->parent(), nullptr);
  EXPECT_EQ(node->row(), 0);
  EXPECT_EQ(tree.InstrumentNode()->row(), 1);
  EXPECT_EQ(node->text(), Shown(monitor.get()));
  ASSERT_EQ(node->rowCount(), 1);
  EXPECT_EQ(node->child(0)->text(), Shown(monitor->instruments[0].get()));
  // An instrument the monitor finds later joins it, once.
  monitor->AddInstrument("Second");
  ASSERT_EQ(node->rowCount(), 2);
  EXPECT_EQ(node->child(1)->text(), Shown(monitor->instruments[1].get()));
  // Adding by hand does not look for an existing row, so the second instrument now has two and the
  // monitor's node has three children. The repeated event finds the instrument there and adds
  // nothing, so the count stays at 3.
  tree.AddChildObject(node, monitor->instruments[1]->OwnUnknown());
  monitor->added.Fire(monitor.get(), monitor->instruments[1].get());
  EXPECT_EQ(node->rowCount(), 3);
  // Shown under the monitor and under the instruments too, it is found under the monitor.
  IInterface* first = monitor->instruments[0]->OwnUnknown();
  tree.AddChildObject(tree.InstrumentNode(), first);
  EXPECT_EQ(tree.FindNodeOf(first), node->child(0));
  // Once the monitor's node is gone, a found instrument reaches nothing.
  monitor->HideNotify();
  EXPECT_EQ(tree.FindNodeOf(monitor->OwnUnknown()), nullptr);
  EXPECT_EQ(tree.model()->rowCount(), 5);
  // The event fires again after the monitor's node is gone. The tree must neither touch the
  // removed node nor put the instrument anywhere else, so the five categories remain alone at the
  // top.
  monitor->AddInstrument("Third");
  EXPECT_EQ(tree.model()->rowCount(), 5);
  for (const auto& instrument : monitor->instruments) instrument->HideNotify();
}

TEST_F(ObjectTree, ANodeGoesWithItsObject) {
  auto source = Source();
  auto other = Source();
  tree.Add(U(source.get()));
  tree.Add(U(other.get()));
  source->Hide();
  EXPECT_EQ(tree.FindNodeOf(U(source.get())), nullptr);
  // The row count shows that exactly one row went, and the next check that it was not the one of
  // the other source.
  EXPECT_EQ(tree.SourceNode()->rowCount(), 1);
  EXPECT_NE(tree.FindNodeOf(U(other.get())), nullptr);
}

TEST_F(ObjectTree, SelectedObjectsComeInTreeOrderWithoutCategories) {
  auto a = Source();
  auto b = Source();
  auto sink = Sink();
  tree.Add(U(a.get()));
  tree.Add(U(b.get()));
  tree.Add(U(sink.get()));
  // The nodes are selected from the bottom up, with a category in between, so the result cannot be
  // in tree order by chance. The second argument extends the selection instead of replacing it.
  tree.SelectNode(tree.FindNodeOf(U(sink.get())));
  tree.SelectNode(tree.SourceNode(), true);
  tree.SelectNode(tree.FindNodeOf(U(b.get())), true);
  tree.SelectNode(tree.FindNodeOf(U(a.get())), true);
  const TInterfaceList selected = tree.GetSelectedObjects();
  ASSERT_EQ(selected.size(), 3);
  EXPECT_EQ(selected[0].get(), QueryAs<IInterface>(U(a.get())).get());
  EXPECT_EQ(selected[2].get(), QueryAs<IInterface>(U(sink.get())).get());
  // The nodes still include the category, which makes four, while the list of objects has three:
  // a, b and the sink.
  EXPECT_EQ(tree.SelectedNodes().size(), 4);
}

TEST_F(ObjectTree, MarksAndMoves) {
  auto a = Source();
  auto b = Source();
  auto c = Source();
  for (auto* s : {a.get(), b.get(), c.get()}) tree.Add(U(s));
  TTreeNode* node = tree.FindNodeOf(U(a.get()));
  // -1 means that a node has no mark, and a null node gives the same answer, so callers need no
  // check of their own.
  EXPECT_EQ(tree.GetColor(node), -1);
  EXPECT_EQ(tree.GetColor(nullptr), -1);
  tree.SetColor(node, 0xFF0000);
  EXPECT_EQ(tree.GetColor(node), 0xFF0000);
  EXPECT_TRUE(node->font().bold());

  std::vector<std::tuple<IInterface*, IInterface*, bool>> moved;
  tree.OnObjectMoved = [&](TVTObjectTree*, IInterface* o, IInterface* t, bool before) {
    moved.emplace_back(o, t, before);
  };
  // From a, b, c the move of a behind c gives b, c, a, so a is at row 2. Its mark goes with it,
  // and the move is reported once with false for "not before".
  tree.MoveObjectByUser(U(a.get()), U(c.get()), false);
  EXPECT_EQ(tree.FindNodeOf(U(a.get()))->row(), 2);
  EXPECT_EQ(tree.GetColor(tree.FindNodeOf(U(a.get()))), 0xFF0000);
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(std::get<0>(moved[0]), QueryAs<IInterface>(U(a.get())).get());
  EXPECT_FALSE(std::get<2>(moved[0]));
  // MoveNode changes the order without a report: after c goes before b the list of moves still has
  // one entry at the end of the test. MoveObjectByUser is the one that tells the owner.
  tree.MoveNode(tree.FindNodeOf(U(c.get())), tree.FindNodeOf(U(b.get())), true);
  EXPECT_EQ(tree.FindNodeOf(U(c.get()))->row(), 0);
  // Nodes of different parents stay.
  auto sink = Sink();
  tree.Add(U(sink.get()));
  tree.MoveObjectByUser(U(sink.get()), U(b.get()), true);
  EXPECT_EQ(tree.FindNodeOf(U(sink.get()))->parent(), tree.SinkNode());
  EXPECT_EQ(moved.size(), 1u);
}

TEST_F(ObjectTree, ACtrlDropMovesTheDraggedNodesNextToTheTarget) {
  auto a = Source();
  auto b = Source();
  auto c = Source();
  auto d = Source();
  for (auto* s : {a.get(), b.get(), c.get(), d.get()}) tree.Add(U(s));
  std::vector<std::pair<IInterface*, bool>> moved;
  tree.OnObjectMoved = [&](TVTObjectTree*, IInterface* o, IInterface*, bool before) { moved.emplace_back(o, before); };
  // The node is looked up again for each use, so the rows are read from the tree as it stands
  // after the moves.
  const auto node = [&](TSource* s) { return tree.FindNodeOf(U(s)); };
  const auto rows = [&] {
    std::vector<int> r;
    for (auto* s : {a.get(), b.get(), c.get(), d.get()}) r.push_back(node(s)->row());
    return r;
  };
  // a and b dropped on d: they stood above it, so they follow it in their order.
  tree.DropNodes({node(a.get()), node(b.get())}, node(d.get()));
  EXPECT_EQ(rows(), (std::vector<int>{2, 3, 0, 1}));
  ASSERT_EQ(moved.size(), 2u);
  EXPECT_FALSE(moved[0].second);
  // d dropped on c, which stands above it: before c.
  tree.DropNodes({node(d.get())}, node(c.get()));
  EXPECT_EQ(rows(), (std::vector<int>{2, 3, 1, 0}));
  EXPECT_TRUE(moved.back().second);
  // Category nodes and nodes of another parent are not reordered.
  auto sink = Sink();
  tree.Add(U(sink.get()));
  EXPECT_FALSE(tree.CanReorder({tree.SourceNode()}));
  EXPECT_FALSE(tree.CanReorder({node(a.get()), tree.FindNodeOf(U(sink.get()))}));
  // DropNodes checks for itself that the nodes can be reordered, so a call that did not ask
  // CanReorder first does no harm. The count stays at 3, two from the first drop and one from the
  // second.
  tree.DropNodes({tree.FindNodeOf(U(sink.get()))}, node(a.get()));
  EXPECT_EQ(moved.size(), 3u);
}

// Nodes show display names: two disk writers read "Disk writer1" and "Disk writer2", not the same
// name twice, an alias the user gave shows, and a decoder's output reads its decoder's name, not
// the plain name of its base.
TEST_F(ObjectTree, ObjectsOfOneKindAreToldApartAndAnOutputReadsItsBlocksName) {
  auto first = Sink(), second = Sink();
  first->SetName("Disk writer");
  second->SetName("Disk writer");
  // The first text is taken before the second sink has a node, so the two names must differ
  // already by what each object gives as its display name.
  const QString firstText = tree.Add(U(first.get()))->text(), secondText = tree.Add(U(second.get()))->text();
  EXPECT_TRUE(firstText.startsWith("Disk writer")) << firstText.toStdString();
  EXPECT_NE(firstText, secondText);
  EXPECT_EQ(secondText, Shown(second.get()));
  auto aliased = Sink();
  aliased->SetAlias("Bench supply");
  EXPECT_EQ(tree.Add(U(aliased.get()))->text(), "Bench supply");

  auto block = Block(1);
  // With room for one source the block shows its single output as a child, which is the row this
  // test looks at.
  block->SetMaxSourceCount(1);
  block->SetName("Serial analyzer");
  TTreeNode* blockNode = tree.Add(U(block.get()));
  ASSERT_EQ(blockNode->rowCount(), 1);
  const ComPtr<IKXObject> output = QueryAs<IKXObject>(block->GetOutput(0).get());
  ASSERT_TRUE(output);
  // The output's row shows the block's display name. The next check makes sure that this differs
  // from the output's plain name, as otherwise the comparison would prove nothing.
  EXPECT_EQ(blockNode->child(0)->text(), Shown(block.get()));
  EXPECT_NE(blockNode->child(0)->text(), output->GetName());
}

TEST_F(ObjectTree, NodesFollowNamesImagesAndOutputs) {
  auto source = made(ComPtr<TImageSource>(NewObject<TImageSource>(nullptr)));
  TTreeNode* node = tree.Add(U(source.get()));
  // Until the test sets an image the source has none, which reads as -1, while a category has a
  // fixed image of its own.
  EXPECT_EQ(tree.ImageIndexOf(node), -1);
  EXPECT_EQ(tree.ImageIndexOf(tree.SourceNode()), 371);
  source->SetName("Renamed");
  EXPECT_EQ(node->text(), Shown(source.get()));
  source->SetImage(7);
  EXPECT_EQ(tree.ImageIndexOf(node), 7);

  // A block showing its outputs shows one added later at its place among them.
  auto block = Block(2);
  block->SetMaxSourceCount(1);
  ASSERT_TRUE(IsSimpleMIMO(block.get()));
  TTreeNode* blockNode = tree.Add(U(block.get()));
  ASSERT_EQ(blockNode->rowCount(), 2);
  block->AddOutput(0x80, 1);
  ASSERT_EQ(blockNode->rowCount(), 3);
  // Each child is compared with the output of the same index, so an output appended in the wrong
  // place would fail even though the count is right.
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(SameObject(tree.ObjectOf(blockNode->child(i)).get(), block->GetOutput(i).get())) << i;
  // Once the block no longer shows them, its output nodes go.
  block->SetMaxSourceCount(0);
  block->DeleteOutput(2);
  EXPECT_EQ(blockNode->rowCount(), 0);
  // A hidden object's node and its listening go together: changing it later reaches nothing.
  source->Hide();
  EXPECT_EQ(tree.FindNodeOf(U(source.get())), nullptr);
  // The test still holds the source after it was hidden, so the rename really sends a change. A
  // listener left behind in the tree would now work on a removed node.
  source->SetName("Gone");
  EXPECT_EQ(tree.SourceNode()->rowCount(), 0);
}

TEST_F(ObjectTree, ANodeDrawsItsImageWhenItIsFirstShownAndAfterAChange) {
  auto drawn = std::make_shared<int>(0);
  // Both pictures add to the same counter, so the total shows each drawing, whichever picture it
  // was.
  const int32_t red = GlobalImagesRegistry().IndexOf(std::make_unique<TCountingPicture>(Qt::red, drawn));
  const int32_t blue = GlobalImagesRegistry().IndexOf(std::make_unique<TCountingPicture>(Qt::blue, drawn));
  auto source = made(ComPtr<TImageSource>(NewObject<TImageSource>(nullptr)));
  source->SetImage(red);
  TTreeNode* node = tree.Add(U(source.get()));
  // A tree nobody looks at draws nothing.
  EXPECT_EQ(*drawn, 0);
  const QSize size = tree.iconSize();
  // Asking for the pixmap is what makes the icon draw. The second request of the same size is
  // answered without drawing, so the count is 1 after both.
  EXPECT_EQ(node->icon().pixmap(size).toImage().pixelColor(0, 0), QColor(Qt::red));
  EXPECT_EQ(node->icon().pixmap(size).toImage().pixelColor(0, 0), QColor(Qt::red));
  EXPECT_EQ(*drawn, 1);
  // The new index is known at once, but the blue picture is drawn with the next request for the
  // pixmap, which brings the count to 2. An icon that kept its earlier pixmap would still be red.
  source->SetImage(blue);
  EXPECT_EQ(tree.ImageIndexOf(node), blue);
  EXPECT_EQ(node->icon().pixmap(size).toImage().pixelColor(0, 0), QColor(Qt::blue));
  EXPECT_EQ(*drawn, 2);
  // An index outside the images shows none.
  source->SetImage(-1);
  EXPECT_TRUE(node->icon().isNull());
}

TEST_F(ObjectTree, AChannelNodeIsDisabledOnlyWhileTheChannelIsOffAndCannotBeSwitchedOn) {
  namespace ss = scope_setting;
  // The two masks differ in the Enabled bit alone. In SupportsSet that bit says whether a channel
  // can be switched on, and this is what decides about a channel that is off.
  const TSettingMask switchable = SettingBit(ss::SupportsGet) | SettingBit(ss::SupportsSet) | SettingBit(ss::Enabled);
  const TSettingMask fixed = switchable & ~SettingBit(ss::Enabled);
  const ComPtr<TTestHW> hw = MakeTestHW(2, switchable, fixed);
  // Both channels report their state; only the second one can be switched.
  for (int32_t channel : {0, 1}) hw->Report(1, channel, ss::SupportsGet, int64_t(switchable));
  // Just the second channel gets the mask that allows switching. The first one is turned on by
  // writing its table directly before the tree exists for it, so its node has to read that state
  // when it is built.
  hw->Report(1, 1, ss::SupportsSet, int64_t(switchable));
  hw->Table(1, 0)[ss::Enabled] = 1;
  TTreeNode* instrument = tree.Add(static_cast<IInstrument*>(hw.get()));
  ASSERT_EQ(instrument->parent(), tree.InstrumentNode());
  ASSERT_EQ(instrument->rowCount(), 2);
  TTreeNode* first = instrument->child(0);
  TTreeNode* second = instrument->child(1);
  EXPECT_TRUE(first->isEnabled());
  // The second channel is off but can be switched on from its node.
  EXPECT_TRUE(second->isEnabled());
  // The first channel is now off and cannot be switched on, so its node is disabled; reported on
  // again, it is enabled again.
  hw->Report(1, 0, ss::Enabled, 0);
  EXPECT_FALSE(first->isEnabled());
  hw->Report(1, 0, ss::Enabled, 1);
  EXPECT_TRUE(first->isEnabled());
  // The second channel was off all along. Its node changes because the Enabled bit leaves the
  // settable mask, so the tree has to follow this mask as well as the state itself.
  hw->Report(1, 1, ss::SupportsSet, int64_t(fixed));
  EXPECT_FALSE(second->isEnabled());
  // An instrument shown twice: both showings of a channel follow it.
  TTreeNode* again = tree.Add(static_cast<IInstrument*>(hw.get()));
  EXPECT_FALSE(again->child(1)->isEnabled());
  hw->Report(1, 1, ss::Enabled, 1);
  EXPECT_TRUE(second->isEnabled());
  EXPECT_TRUE(again->child(1)->isEnabled());
  hw->HideNotify();
  EXPECT_EQ(tree.InstrumentNode()->rowCount(), 0);
}

TEST_F(ObjectTree, DroppingSourcesOnASingleInputSinkCopiesTheSinkForEachFurtherSource) {
  auto a = Source();
  auto b = Source();
  auto c = Source();
  auto sink = Sink(1);
  // The list type is spelled out because the pointers are of different classes, from which the
  // compiler could not deduce a common one.
  for (TCustomSignal* s : std::initializer_list<TCustomSignal*>{a.get(), b.get(), c.get(), sink.get()}) tree.Add(U(s));
  TTreeNode* target = tree.FindNodeOf(U(sink.get()));
  // Sources are no drop targets; a sink is, and the drop connects.
  EXPECT_FALSE(Drag({b.get()}, tree.FindNodeOf(U(a.get())), false));
  // The sink has room for one source but takes a drag of three, since copies make up for the
  // missing room: a goes to the sink itself, b and c each to a copy with one source.
  EXPECT_TRUE(Drag({a.get(), b.get(), c.get()}, target, true));
  ASSERT_EQ(sink->GetSourceCount(), 1);
  EXPECT_TRUE(SameObject(sink->GetSource(0).get(), U(a.get())));
  for (TSource* s : {b.get(), c.get()}) {
    ASSERT_EQ(s->GetSinkCount(), 1);
    const ComPtr<ISink> copy = s->GetSink(0);
    EXPECT_FALSE(SameObject(copy.get(), U(sink.get())));
    EXPECT_EQ(copy->GetSourceCount(), 1);
    // The copies were made by the tree and not by the test, so they are handed to the fixture here
    // like the objects the test creates.
    made(QueryAs<IHide>(copy.get()));
  }
  // The sink is full now.
  auto d = Source();
  tree.Add(U(d.get()));
  // Copying needs a free sink to begin with. Once its one input is in use, even a single source is
  // refused.
  EXPECT_FALSE(Drag({d.get()}, target, false));
}

TEST_F(ObjectTree, ASinkWithALimitTakesOnlyAsManySourcesAsItHasRoomFor) {
  auto a = Source();
  auto b = Source();
  auto c = Source();
  auto sink = Sink(2);
  auto any = Sink();
  for (TCustomSignal* s : std::initializer_list<TCustomSignal*>{a.get(), b.get(), c.get(), sink.get(), any.get()})
    tree.Add(U(s));
  // One of the two inputs is used before the drag, which leaves room for one. Two sources are
  // refused as a whole, not cut down to the one that would fit, and no copies are made for a limit
  // above one.
  sink->ConnectSource(a.get());
  TTreeNode* limited = tree.FindNodeOf(U(sink.get()));
  EXPECT_FALSE(Drag({b.get(), c.get()}, limited, false));
  EXPECT_TRUE(Drag({b.get()}, limited, true));
  EXPECT_EQ(sink->GetSourceCount(), 2);
  // Without a limit every source is connected in drag order.
  EXPECT_TRUE(Drag({c.get(), a.get()}, tree.FindNodeOf(U(any.get())), true));
  ASSERT_EQ(any->GetSourceCount(), 2);
  EXPECT_TRUE(SameObject(any->GetSource(0).get(), U(c.get())));
  EXPECT_TRUE(SameObject(any->GetSource(1).get(), U(a.get())));
  // With Ctrl the same drag reorders instead; objects of another parent are refused.
  EXPECT_FALSE(Drag({c.get()}, tree.FindNodeOf(U(any.get())), false, Qt::ControlModifier));
  // Source c is at row 2 and a at row 0. A node dropped on one that stands above it goes before
  // it, so c ends up above a.
  EXPECT_TRUE(Drag({c.get()}, tree.FindNodeOf(U(a.get())), true, Qt::ControlModifier));
  EXPECT_LT(tree.FindNodeOf(U(c.get()))->row(), tree.FindNodeOf(U(a.get()))->row());
}

TEST_F(ObjectTree, InstrumentsDroppedOnACombinedInstrumentJoinItWhenItTakesEachOfThem) {
  const ComPtr<TTestHW> first = MakeTestHW(1, 0, 0), second = MakeTestHW(1, 0, 0);
  auto combination = made(ComPtr<TCombination>(NewObject<TCombination>(nullptr)));
  combination->takes = ComPtr<IInstrument>(static_cast<IInstrument*>(first.get()));
  // The hardware object is cast to IInstrument first, which settles by which of its interfaces it
  // is passed on as IInterface.
  for (IInterface* object : {static_cast<IInterface*>(static_cast<IInstrument*>(first.get())),
                             static_cast<IInterface*>(static_cast<IInstrument*>(second.get())), U(combination.get())})
    tree.Add(object);
  TTreeNode* target = tree.FindNodeOf(U(combination.get()));
  // Unlike Drag, this helper calls the drop even when the objects were refused. The first case
  // therefore shows that DropObjects checks for itself: nothing joins, not even the instrument
  // that would have been taken alone.
  const auto drag = [&](std::initializer_list<TTestHW*> instruments, bool drop) {
    TObjectDrag objects(nullptr);
    for (TTestHW* hw : instruments) objects.AddObject(static_cast<IInstrument*>(hw));
    const bool accepted = tree.CanDropObjects(objects, target, false);
    if (drop) tree.DropObjects(objects, target, false);
    return accepted;
  };
  EXPECT_FALSE(drag({first.get(), second.get()}, true));
  EXPECT_TRUE(combination->members.empty());
  EXPECT_TRUE(drag({first.get()}, true));
  ASSERT_EQ(combination->members.size(), 1u);
  EXPECT_TRUE(SameObject(combination->members[0].get(), static_cast<IInstrument*>(first.get())));
  // The combination lets go of its references first, so it no longer holds the instruments when
  // they are taken down.
  combination->members.clear();
  combination->takes = nullptr;
  for (TTestHW* hw : {first.get(), second.get()}) hw->HideNotify();
}

TEST_F(ObjectTree, ANewChannelOfAnInstrumentGetsItsNodeInPlace) {
  const ComPtr<TGrowingHW> hw(NewObject<TGrowingHW>());
  ASSERT_EQ(hw->GetChannelCount(), 2u);
  TTreeNode* node = tree.Add(static_cast<IInstrument*>(hw.get()));
  ASSERT_EQ(node->rowCount(), 2);
  hw->AddThirdChannel();
  ASSERT_EQ(node->rowCount(), 3);
  // The row of each channel has to match its index, as later lookups of a channel by row would
  // otherwise give a different one.
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(SameObject(tree.ObjectOf(node->child(i)).get(), hw->GetChannel(i).get())) << i;
  // Once the instrument's node is gone, a change reaches nothing.
  hw->HideNotify();
  EXPECT_EQ(tree.InstrumentNode()->rowCount(), 0);
}

TEST_F(ObjectTree, ChannelNodesCarryTheChannelsNamesAndARenameBecomesTheAlias) {
  const ComPtr<TGrowingHW> hw(NewObject<TGrowingHW>());
  // The names the text table gives every channel.
  for (uint32_t i = 0; i < hw->GetChannelCount(); ++i) {
    // Names are set through the class, not the interface. The raw pointer outlives the temporary
    // references of this line because the hardware keeps the channel in its list.
    auto* channel = dynamic_cast<TKXObject*>(QueryAs<IKXObject>(hw->GetChannel(int32_t(i)).get()).get());
    ASSERT_TRUE(channel);
    channel->SetName("Channel");
    channel->SetNameShort("Ch");
  }
  TTreeNode* node = tree.Add(static_cast<IInstrument*>(hw.get()));
  ASSERT_EQ(node->rowCount(), 2);
  // The row shows the short name with the channel's number, which counts from one: index 0 reads
  // "Ch1" and index 1 "Ch2".
  EXPECT_EQ(node->child(0)->text(), "Ch1");
  EXPECT_EQ(node->child(1)->text(), "Ch2");
  // The typed text goes into the alias, and the name stays "Channel". For a source the same action
  // changes the name itself.
  tree.RenameNode(node->child(1), "Probe B", 0);
  EXPECT_EQ(node->child(1)->text(), "Probe B");
  const ComPtr<IKXObject> second = QueryAs<IKXObject>(hw->GetChannel(1).get());
  EXPECT_EQ(second->GetAlias(), "Probe B");
  EXPECT_EQ(second->GetName(), "Channel");
  hw->HideNotify();
}

TEST_F(ObjectTree, ATimeSignalDroppedOnAGeneratorBecomesItsArbitraryWaveform) {
  const ComPtr<TWaveformGenerator> generator(NewObject<TWaveformGenerator>());
  TTreeNode* target = tree.Add(static_cast<IFunctionGenerator*>(generator.get()));
  ASSERT_EQ(target->parent(), tree.GeneratorNode());
  const auto sampled = [this] { return made(ComPtr<TSampleSource>(NewObject<TSampleSource>(nullptr))); };
  auto signal = sampled();
  signal->SetDataSize(16);
  auto spectrum = sampled();
  spectrum->SetDataSize(16);
  // This signal has the same 16 samples as the first and differs just in its domain, so its
  // refusal can have no other reason.
  spectrum->SetDomain(dmFrequency);
  // No size is set, so there are no samples and the data pointer is null.
  auto empty = sampled();
  auto other = sampled();
  other->SetDataSize(16);
  for (TCustomSignal* s : std::initializer_list<TCustomSignal*>{signal.get(), spectrum.get(), empty.get(), other.get()})
    tree.Add(U(s));
  // The drag has to ask the generator anew each time: the test changes these settings between
  // drags while the node stays the same.
  TWaveformSettings& settings = *generator->settings;
  // One time signal with data, no more.
  EXPECT_FALSE(Drag({spectrum.get()}, target, false));
  EXPECT_FALSE(Drag({empty.get()}, target, false));
  EXPECT_FALSE(Drag({signal.get(), other.get()}, target, false));
  // A generator without arbitrary waveforms, or one that cannot be set, takes nothing.
  settings.signalTypes = 1u << gstSine;
  EXPECT_FALSE(Drag({signal.get()}, target, false));
  settings.signalTypes = 1u << gstArbitrary;
  settings.supportsSet = SettingBit(2);
  EXPECT_FALSE(Drag({signal.get()}, target, false));
  settings.supportsSet = SettingBit(10);
  EXPECT_TRUE(Drag({signal.get()}, target, true));
  // The data is loaded before the type is switched, and both happen while changes are held. The
  // type can therefore wait for the result of the load.
  EXPECT_EQ(settings.log, QStringList({"hold", "data 16", "type 5", "release"}));
  EXPECT_EQ(settings.type, gstArbitrary);
  // A refused load leaves the signal type alone.
  settings.log.clear();
  settings.type = gstSine;
  generator->takes = false;
  // The drag is accepted because whether the load succeeds is known only after the drop. The log
  // then lacks the type entry but still ends with "release", so a failed load does not leave the
  // changes held.
  EXPECT_TRUE(Drag({other.get()}, target, true));
  EXPECT_EQ(settings.log, QStringList({"hold", "data 16", "release"}));
  EXPECT_EQ(settings.type, gstSine);
}

// The action outside the category is first in the list, so running simply the first item would
// fail. Of the two in category 10000 the one added earlier runs, and it runs alone.
TEST(ObjectTreeActions, TheDefaultActionIsTheFirstOfCategory10000) {
  ComPtr<TKxInterfaceItemList> list(NewObject<TKxInterfaceItemList>());
  std::vector<QString> ran;
  for (const char* name : {"Other", "Default", "Second"}) {
    ComPtr<TKxActionExternal> action(NewObject<TKxActionExternal>());
    action->SetItemName(QString::fromLatin1(name));
    action->SetCategory(QString::fromLatin1(name) == "Other" ? 1599 : 10000);
    // The action passes itself to the handler, so one handler serves all three and the list
    // records which of them ran.
    action->OnExecute = [&ran](TKxActionExternal* sender) { ran.push_back(sender->GetItemName()); };
    list->Add(static_cast<IKxInterfaceItem*>(action.get()));
  }
  EXPECT_TRUE(ExecuteDefaultAction(list.get()));
  EXPECT_EQ(ran, std::vector<QString>{"Default"});
  // By name an action runs whatever its category is. An unknown name and a missing list both give
  // false, so a caller can try something else.
  EXPECT_TRUE(ExecuteInterfaceItemAction("Other", list.get()));
  EXPECT_FALSE(ExecuteInterfaceItemAction("Missing", list.get()));
  EXPECT_FALSE(ExecuteDefaultAction(nullptr));
}

}  // namespace
