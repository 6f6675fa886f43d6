// SPDX-License-Identifier: GPL-3.0-or-later
// The value axes' menu: its fixed skeleton, what a scale fills in before each popup, and what
// its commands do to the scale's lines.
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/bound_menu_items.h"
#include "coregui/uibase/object_edit_form_hooks.h"
#include "graph/coupled_scale.h"
#include "graph/scale_container.h"
#include "graph/scale_popup_menu.h"
#include "graph/sink_line.h"
#include "graph/tests/log_converter_fake.h"
#include "graph/tests/shown_graph_fixture.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QPointer>

namespace {

using graph_test::ShownGraph;

// A reference's source: a memory hold as the references make them.
class TMemHoldSource : public graph_test::TSampleSource, public virtual IMemHold {
 public:
  using TSampleSource::TSampleSource;
  // Nothing is sampled; the data is what Hold puts in.
  void Sample() override {}
  int32_t GetSourceLineColor() override { return -1; }
  void SetSourceLineColor(int32_t) override {}

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    // Adds IMemHold to what the base class offers. Other ids go on to the base, so the hold still
    // works as an ordinary sample source.
    if (iid == IMemHold::IID) return Provide<IMemHold>(this, obj);
    return TSampleSource::GetOwnInterface(iid, obj);
  }
};

// The captions the menu shows, as the text table has them.
void AddMenuTexts() {
  const std::pair<uint32_t, const char*> texts[] = {{KXID_TOP, "Top"},
                                                    {KXID_BOTTOM, "Bottom"},
                                                    {KXID_DBV_FROM_VOLT_PEAK, "dBV from volt peak"},
                                                    {KXID_DBU_FROM_VOLT_PEAK, "dBu from volt peak"},
                                                    {KXID_ADD_REFERENCE, "Add reference"},
                                                    {KXID_REFERENCES, "References"},
                                                    {KXID_ALL, "All"},
                                                    {KXID_ALL_REFERENCES, "All references"},
                                                    {KXID_LOGARITHMIC, "Logarithmic"}};
  // The table is shared and outlasts a single test, so it is created only when there is none; the
  // captions are added on each call.
  if (!UIStrings) UIStrings = std::make_unique<TKXIDWideStrings>();
  for (const auto& [id, text] : texts) UIStrings->AddItem(id, QString::fromUtf8(text));
}

QStringList Texts(const QList<QAction*>& items) {
  QStringList texts;
  // A separator becomes a dash, so its place in the menu stays visible in a comparison.
  for (const QAction* item : items) texts.append(item->isSeparator() ? QStringLiteral("-") : item->text());
  return texts;
}

QList<int> Tags(const QList<QAction*>& items) {
  // Separators are left out, so positions here can differ from those in the action list: behind
  // one separator, the action at index 4 has its tag at index 3.
  QList<int> tags;
  for (const QAction* item : items)
    if (!item->isSeparator()) tags.append(ItemTag(item));
  return tags;
}

TEST(ScalePopupMenu, StartsWithItsEightItemsArrangementsAndPresets) {
  AddMenuTexts();
  TScalePopupMenu menu;
  const QList<QAction*> items = menu.actions();
  ASSERT_EQ(items.size(), 8);
  const QStringList names = {"LineVisible", "LineSettings",  "Arrange",    "ExtractLine",
                             "DeleteLine",  "ReferenceLine", "DeleteAxis", "AxisType"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(items[i]->objectName(), names[i]);
  EXPECT_TRUE(menu.LineVisible()->isChecked());
  // No scale has filled the menu yet, so there is no line to extract or delete.
  EXPECT_FALSE(menu.ExtractLine()->isEnabled());
  EXPECT_FALSE(menu.DeleteLine()->isEnabled());
  EXPECT_TRUE(menu.RefLine()->isEnabled());
  // The tag of an arrangement equals its index, which the arrangement test relies on.
  EXPECT_EQ(Tags(ItemChildActions(menu.Arrangement())), QList<int>({0, 1, 2, 3}));
  EXPECT_EQ(Texts(ItemChildActions(menu.Arrangement())), QStringList({"1:1", "1:2 (Top)", "1:2 (Bottom)", "1:4"}));
  EXPECT_EQ(ItemChildActions(menu.AxisType()), QList<QAction*>({menu.AxisTypeLinear(), menu.AxisTypeLogarithmic()}));
  EXPECT_TRUE(menu.AxisTypeLinear()->isChecked());
  const QList<QAction*> presets = ItemChildActions(menu.AxisTypeLogarithmic());
  EXPECT_EQ(Tags(presets), QList<int>({1, 2, 3, 4, 5, 6, 7, 8}));
  for (QAction* preset : presets) {
    EXPECT_TRUE(preset->isCheckable() && !preset->isChecked());
    ASSERT_TRUE(preset->actionGroup());
    // Actions in one QActionGroup exclude each other by default, so choosing a preset clears the
    // one before.
    EXPECT_EQ(preset->actionGroup(), presets[0]->actionGroup()) << "one radio group";
  }
  EXPECT_EQ(presets[1]->text(), "dBV from volt peak");
  // The commands get their click handlers only when a scale prepares the menu.
  for (QAction* item : items) EXPECT_FALSE(HasItemClick(item));
}

struct ScalePopup : ShownGraph {
  // One menu serves the scales on both sides of the graph, so it acts on whichever scale was
  // prepared last.
  TScalePopupMenu& menu = ScalePopupOf(graph);
  // Indexes of the lines a reference was asked for, in order. The graph only emits the request; no
  // copy is made in these tests.
  std::vector<int> requested;

  void SetUp() override {
    ShownGraph::SetUp();
    AddMenuTexts();
    graph_test::TFakeLog::Register();
    QObject::connect(&graph, &TDXGraph::ReferenceRequested, &graph, [this](int i) { requested.push_back(i); });
  }
  // Takes the place of a real popup without showing the menu. Call it again after a change and
  // before reading the items, because it is what brings their checks up to date.
  void Prepare(TCoupledScale* scale) {
    scale->PreparePopup(menu);
    menu.SetLastPopupComponent(scale);
  }
  ComPtr<TMemHoldSource> Hold() {
    auto hold = hide(ComPtr<TMemHoldSource>(NewObject<TMemHoldSource>(nullptr)));
    hold->SetDataTypeSI(dtInt16);
    hold->SetMinMaxVal(-1, 1, true);
    hold->SetSampleFrequency(1000);
    hold->samples.assign(1000, 0);
    // The size given must match the samples assigned above: 1000 of them at 1000 per second, one
    // second of silence.
    hold->SetDataSize(1000);
    return hold;
  }
  // Puts the line on the given scale, so tests can gather several lines on one axis.
  TSinkLine* AddTo(TCoupledScale* scale, ISource* source) { return graph.Add(source, TAlign::alLeft, scale); }
};

TEST_F(ScalePopup, OneLineIsToggledAndCopiedDirectly) {
  TSinkLine* line = graph.Add(Source().get(), TAlign::alLeft);
  ASSERT_TRUE(line);
  TCoupledScale* scale = line->GetScale(0);
  Prepare(scale);
  EXPECT_FALSE(menu.ExtractLine()->isEnabled());
  EXPECT_FALSE(menu.DeleteLine()->isEnabled());
  EXPECT_TRUE(menu.LineVisible()->isChecked());
  // With a single line the item toggles it directly and needs no submenu.
  EXPECT_TRUE(ItemChildActions(menu.LineVisible()).isEmpty());
  EXPECT_TRUE(ClickItem(menu.LineVisible()));
  EXPECT_FALSE(line->Visible());
  Prepare(scale);
  EXPECT_FALSE(menu.LineVisible()->isChecked());
  EXPECT_EQ(menu.RefLine()->text(), "Add reference");
  EXPECT_TRUE(ItemChildActions(menu.RefLine()).isEmpty());
  EXPECT_TRUE(ClickItem(menu.RefLine()));
  // The request carries the line's index in the graph, 0 for the only line.
  EXPECT_EQ(requested, std::vector<int>({0}));
  // The scale's own range items and its source follow the axis type.
  const QList<QAction*> items = menu.actions();
  const qsizetype axisType = items.indexOf(menu.AxisType());
  // Counting from the axis type, the range items are at +1 to +3, the separator at +4 and the
  // source at +5, so the list ends at +6.
  ASSERT_GE(items.size(), axisType + 6);
  EXPECT_TRUE(items[axisType + 4]->isSeparator());
  EXPECT_EQ(items.size(), axisType + 6) << "three range items, a separator and one source";
}

TEST_F(ScalePopup, ALinesSettingsOpenItsSettingsWindow) {
  TSinkLine* line = graph.Add(Source().get(), TAlign::alLeft);
  ASSERT_TRUE(line);
  std::vector<IInterface*> opened;
  // The hook records the object instead of opening a window. It refers to a local list, so it must
  // be cleared before the test ends.
  SetObjectEditFormHooks({.Show = [&](IInterface* object, bool) { opened.push_back(object); }});
  Prepare(line->GetScale(0));
  QAction* edit = nullptr;
  // The submenu mixes kinds of action, so the cast passes over those not bound to an interface
  // item, and the command is then found by its name.
  for (QAction* item : ItemChildActions(menu.LineSettings()))
    if (auto* bound = dynamic_cast<TKxInterfaceItemMenuItem*>(item))
      if (bound->GetKxInterfaceItem() && bound->GetKxInterfaceItem()->GetItemName() == "ShowObjectEditForm")
        edit = item;
  ASSERT_NE(edit, nullptr) << "the line's settings end with the command that opens its window";
  edit->trigger();
  SetObjectEditFormHooks({});
  ASSERT_EQ(opened.size(), 1u);
  // One object can have a different address for each of its interfaces, so identity is compared
  // with SameObject and not by pointer.
  EXPECT_TRUE(SameObject(opened[0], QueryAs<IKXObject>(static_cast<IInterface*>(line)).get()));
}

TEST_F(ScalePopup, AReferenceAloneCannotBeCopied) {
  TSinkLine* line = graph.Add(Hold().get(), TAlign::alLeft);
  ASSERT_TRUE(line);
  Prepare(line->GetScale(0));
  // The only line is itself a reference, which leaves nothing to copy.
  EXPECT_FALSE(menu.RefLine()->isEnabled());
}

TEST_F(ScalePopup, ThreeLinesWithTwoReferences) {
  TSinkLine* plain = graph.Add(Source().get(), TAlign::alLeft);
  ASSERT_TRUE(plain);
  TCoupledScale* scale = plain->GetScale(0);
  TSinkLine* ref1 = AddTo(scale, Hold().get());
  TSinkLine* ref2 = AddTo(scale, Hold().get());
  ASSERT_TRUE(ref1 && ref2);
  ASSERT_EQ(scale->LineCount(), 3);
  Prepare(scale);
  EXPECT_TRUE(menu.ExtractLine()->isEnabled());
  EXPECT_FALSE(menu.LineVisible()->isChecked());
  // With several lines this item only opens its submenu, and the clicks belong to the entries
  // there.
  EXPECT_FALSE(HasItemClick(menu.LineVisible()));
  const QList<QAction*> visible = ItemChildActions(menu.LineVisible());
  ASSERT_EQ(visible.size(), 6);
  EXPECT_TRUE(visible[3]->isSeparator());
  // Tags from 0 up are line indexes on the scale, -1 stands for all lines and -2 for all
  // references. Three lines, a separator and these two make six actions.
  EXPECT_EQ(Tags(visible), QList<int>({0, 1, 2, -1, -2}));
  EXPECT_EQ(visible[4]->text(), "All");
  EXPECT_EQ(visible[5]->text(), "All references");
  EXPECT_EQ(Tags(ItemChildActions(menu.ExtractLine())), QList<int>({0, 1, 2, -1, -2}));
  // Deleting offers no entry for all lines; the command that deletes the axis removes them
  // together.
  EXPECT_EQ(Tags(ItemChildActions(menu.DeleteLine())), QList<int>({0, 1, 2, -2}));
  // One line can be copied: the item acts on it itself.
  EXPECT_EQ(menu.RefLine()->text(), "Add reference");
  EXPECT_TRUE(ItemChildActions(menu.RefLine()).isEmpty());
  ClickItem(menu.RefLine());
  // Of the three lines only the plain one can be copied, so the request names it without a
  // submenu.
  EXPECT_EQ(requested, std::vector<int>({graph.IndexOfLine(plain)}));

  ClickItem(visible[5]);  // all references off
  EXPECT_TRUE(plain->Visible());
  EXPECT_FALSE(ref1->Visible());
  EXPECT_FALSE(ref2->Visible());
  // The same scale again: the items stay, their checks follow.
  Prepare(scale);
  // This compares pointers, so it holds only if the very same actions were kept.
  EXPECT_EQ(ItemChildActions(menu.LineVisible()), visible);
  EXPECT_FALSE(visible[1]->isChecked());
  EXPECT_FALSE(visible[5]->isChecked());
  ClickItem(visible[4]);  // all on
  EXPECT_TRUE(ref1->Visible() && ref2->Visible());
  // A colour change rebuilds them.
  const QPointer<QAction> first = visible[0];
  plain->SetColor(0x123456);
  Prepare(scale);
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(ItemChildActions(menu.LineVisible()).size(), 6);

  // Read again after the rebuild, because the earlier actions are gone. The last entry is the one
  // for all references, so one of the three lines remains.
  const QList<QAction*> deletes = ItemChildActions(menu.DeleteLine());
  ClickItem(deletes.last());  // all references go
  EXPECT_EQ(scale->LineCount(), 1);
  EXPECT_EQ(graph.LineCount(), 1);
}

TEST_F(ScalePopup, SeveralCopyableLinesOfferAll) {
  TSinkLine* a = graph.Add(Source().get(), TAlign::alLeft);
  ASSERT_TRUE(a);
  TCoupledScale* scale = a->GetScale(0);
  ASSERT_TRUE(AddTo(scale, Source().get()));
  Prepare(scale);
  EXPECT_EQ(menu.RefLine()->text(), "References");
  EXPECT_FALSE(HasItemClick(menu.RefLine()));
  const QList<QAction*> refs = ItemChildActions(menu.RefLine());
  // Two plain lines give an entry for all but none for references, since there are none.
  EXPECT_EQ(Tags(refs), QList<int>({0, 1, -1}));
  ClickItem(refs.last());
  // The entry for all emits one request for each line, in line order.
  EXPECT_EQ(requested, std::vector<int>({0, 1}));
}

TEST_F(ScalePopup, AnotherScaleRebuildsTheLineItems) {
  TSinkLine* left = graph.Add(Source().get(), TAlign::alLeft);
  TSinkLine* right = graph.Add(Source().get(), TAlign::alRight);
  ASSERT_TRUE(left && right);
  Prepare(left->GetScale(0));
  ClickItem(menu.LineVisible());
  EXPECT_FALSE(left->Visible());
  Prepare(right->GetScale(0));
  // The left line is hidden by now, so a checked item shows that the menu reads the right scale's
  // line.
  EXPECT_TRUE(menu.LineVisible()->isChecked());
  ClickItem(menu.LineVisible());
  EXPECT_FALSE(right->Visible());
  // Had the second click still reached the left line, it would be visible again.
  EXPECT_FALSE(left->Visible());
}

TEST_F(ScalePopup, ArrangementsSetTheWindow) {
  TSinkLine* line = graph.Add(Source().get(), TAlign::alLeft);
  ASSERT_TRUE(line);
  TCoupledScale* scale = line->GetScale(0);
  Prepare(scale);
  const QList<QAction*> arrangements = ItemChildActions(menu.Arrangement());
  // Low and high ends of the window, in units of the full range. The window from -1 to 1 is twice
  // the range, which then fills the top half; 0 to 2 leaves it the bottom half, and -3 to 1 the
  // top quarter.
  const double windows[4][2] = {{0, 1}, {-1, 1}, {0, 2}, {-3, 1}};
  // Tag 0 comes last, so it has to bring the full range back from another window instead of
  // finding it already set.
  for (int tag : {1, 2, 3, 0}) {
    ClickItem(arrangements[tag]);
    EXPECT_DOUBLE_EQ(scale->Bounds().rLow, windows[tag][0]) << tag;
    EXPECT_DOUBLE_EQ(scale->Bounds().rHigh, windows[tag][1]) << tag;
  }
}

TEST_F(ScalePopup, ExtractingGivesEachLineAScaleLikeThisOne) {
  TSinkLine* a = graph.Add(Source().get(), TAlign::alRight);
  ASSERT_TRUE(a);
  TCoupledScale* scale = a->GetScale(0);
  TSinkLine* b = graph.Add(Source().get(), TAlign::alRight, scale);
  TSinkLine* c = graph.Add(Source().get(), TAlign::alRight, scale);
  // A range set by hand makes it possible to see that the extracted line's new scale took it over.
  scale->SetMinMax(-1, 1);
  Prepare(scale);
  ClickItem(ItemChildActions(menu.ExtractLine())[1]);
  ASSERT_NE(b->GetScale(0), scale);
  // The new scale lands on the same side as the one the line came from.
  EXPECT_EQ(b->GetScale(0)->parentWidget(), &graph.RightScales());
  EXPECT_DOUBLE_EQ(b->GetScale(0)->Bounds().rLow, -1);
  Prepare(scale);
  EXPECT_EQ(Tags(ItemChildActions(menu.ExtractLine())), QList<int>({0, 1})) << "no item for all of two lines";
  // The menu offers no entry for all when only two lines are left, so the handler is called
  // directly with an action carrying that tag.
  QAction all;
  SetItemTag(&all, -1);
  scale->ExtractLineClick(&all);
  // The first line keeps the scale and the others leave it. With the one extracted earlier, that
  // makes three scales for three lines.
  EXPECT_EQ(a->GetScale(0), scale);
  EXPECT_NE(c->GetScale(0), scale);
  EXPECT_EQ(graph.RightScales().ScaleCount(), 3);
}

TEST_F(ScalePopup, DeletingTheOnlyLineOrTheAxisFreesTheScale) {
  TSinkLine* line = graph.Add(Source().get(), TAlign::alLeft);
  ASSERT_TRUE(line);
  QPointer<TCoupledScale> scale = line->GetScale(0);
  Prepare(scale);
  // The menu disables this item for a single line, so the handler is called directly instead of
  // through a click.
  scale->DeleteLineClick(menu.DeleteLine());
  // Delivers the posted deletion, without which the scale would still exist at the next check.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(scale.isNull());
  EXPECT_EQ(graph.LineCount(), 0);

  TSinkLine* a = graph.Add(Source().get(), TAlign::alLeft);
  ASSERT_TRUE(a && graph.Add(Source().get(), TAlign::alLeft, a->GetScale(0)));
  scale = a->GetScale(0);
  Prepare(scale);
  // Deleting the axis takes both of its lines out of the graph as well.
  ClickItem(menu.Delete());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(scale.isNull());
  EXPECT_EQ(graph.LineCount(), 0);
}

TEST_F(ScalePopup, AxisTypeItemsFollowTheScale) {
  TSinkLine* line = graph.Add(Source().get(), TAlign::alLeft);
  ASSERT_TRUE(line);
  TCoupledScale* scale = line->GetScale(0);
  Prepare(scale);
  EXPECT_TRUE(menu.AxisType()->isVisible());
  EXPECT_TRUE(menu.AxisTypeLinear()->isChecked() && menu.AxisTypeLinear()->isEnabled());
  ClickItem(ItemChildActions(menu.AxisTypeLogarithmic())[2]);  // dBu
  EXPECT_TRUE(scale->Logarithmic());
  // The click changed the scale only; the checks and the caption follow when the menu is prepared
  // again.
  Prepare(scale);
  EXPECT_FALSE(menu.AxisTypeLinear()->isChecked());
  EXPECT_TRUE(menu.AxisTypeLinear()->isEnabled()) << "the line goes through a converter";
  // The caption of the logarithmic item names the preset in use, so the choice can be read without
  // opening the submenu.
  EXPECT_EQ(menu.AxisTypeLogarithmic()->text(), "Logarithmic (dBu from volt peak)");
  EXPECT_TRUE(ItemChildActions(menu.AxisTypeLogarithmic())[2]->isChecked());
  // Going back to linear is open to this line because its source was converted and is not
  // logarithmic by itself.
  ClickItem(menu.AxisTypeLinear());
  EXPECT_FALSE(scale->Logarithmic());
}

}  // namespace
