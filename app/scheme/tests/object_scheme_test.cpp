// SPDX-License-Identifier: GPL-3.0-or-later
// The scheme's order, levels, selection and hit test.

#include "scheme/object_scheme.h"

#include "core/objects/kx_object.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/dialog_presenter.h"
#include "graph/system_colours.h"
#include "instruments/demo_hw.h"
#include "main/tests/fake_generator.h"
#include "objectmodel/routines/general_routines.h"
#include "objectmodel/values/text_format.h"
#include "scheme/scheme_objects.h"
#include "signals/object_drag_mime.h"
#include "signals/tests/graph_test_objects.h"

#include <QApplication>
#include <QDrag>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

using namespace graph_test;

namespace {

// Gives each test a scheme that already holds three sources, O(0) to O(2) in that order. Whatever
// a test adds next therefore has index 3, then 4, which is how the tests address shapes through
// Shapes().Get.
class ObjectScheme : public GraphTest {
 protected:
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      objects.push_back(Unknown(Source()->OwnUnknown()));
      scheme.Add(objects.back().get());
    }
    scheme.resize(200, 200);
  }
  std::vector<IInterface*> Order() const {
    std::vector<IInterface*> order;
    for (int32_t i = 0; i < scheme.GetObjectsCount(); ++i) order.push_back(scheme.GetObject(i).get());
    return order;
  }
  IInterface* O(int i) const { return objects[size_t(i)].get(); }
  TObjectScheme scheme;
  // Owns the references behind the raw pointers that O hands out. Being declared after the scheme,
  // it is destroyed before it, so these references go while the scheme still exists.
  std::vector<ComPtr<IInterface>> objects;
};

// A second Add neither duplicates the object nor moves it to the end. Hiding an object takes it
// out of the scheme without a call to Remove.
TEST_F(ObjectScheme, AddsEachObjectOnceAndFollowsItsGoing) {
  scheme.Add(O(1));
  EXPECT_EQ(Order(), (std::vector<IInterface*>{O(0), O(1), O(2)}));
  QueryAs<IHide>(O(1))->Hide();
  EXPECT_EQ(Order(), (std::vector<IInterface*>{O(0), O(2)}));
  scheme.Remove(O(0));
  EXPECT_EQ(Order(), (std::vector<IInterface*>{O(2)}));
}

TEST_F(ObjectScheme, MovesBeforeOrAfterTheTarget) {
  struct Case {
    int object, target;
    bool before;
    std::vector<int> order;
  };
  // The numbers name objects, not positions: putting 0 after 2 gives 1, 2, 0, and putting it
  // before 2 gives 1, 0, 2.
  const Case cases[] = {{0, 2, false, {1, 2, 0}},
                        {0, 2, true, {1, 0, 2}},
                        {2, 0, true, {2, 0, 1}},
                        {2, 0, false, {0, 2, 1}},
                        {1, 1, true, {0, 1, 2}}};
  for (const Case& c : cases) {
    // Moving 2, 1 and then 0 to the front restores the order from whatever the last case left.
    // When the object is already first it is moved before itself, which changes nothing, as the
    // last case checks for object 1.
    for (int i = 2; i >= 0; --i) scheme.Move(O(i), scheme.GetObject(0).get(), true);  // back to 0, 1, 2
    scheme.Move(O(c.object), O(c.target), c.before);
    std::vector<IInterface*> want;
    for (int i : c.order) want.push_back(O(i));
    EXPECT_EQ(Order(), want) << c.object << " to " << c.target << (c.before ? " before" : " after");
  }
}

TEST_F(ObjectScheme, OnlyAProcessingObjectWithAnOpenFirstInputTakesTheUsersLevel) {
  const ComPtr<TBlock> open = Block(), fed = Block();
  fed->ConnectSource(QueryAs<ISource>(O(0)).get());
  scheme.Add(open.get());
  scheme.Add(fed.get());
  // The level 3 sticks only to the open block. The source is read-only and stays at 0, and the fed
  // block takes the level one past its source, 0 + 1 = 1.
  for (IInterface* object : {O(0), Unknown(open.get()).get(), Unknown(fed.get()).get()}) scheme.SetLevel(object, 3);
  EXPECT_TRUE(scheme.GetReadOnly(O(0)));
  EXPECT_EQ(scheme.GetLevel(O(0)), 0);
  EXPECT_FALSE(scheme.GetReadOnly(open.get()));
  EXPECT_EQ(scheme.GetLevel(open.get()), 3);
  EXPECT_TRUE(scheme.GetReadOnly(fed.get()));
  EXPECT_EQ(scheme.GetLevel(fed.get()), 1);
  EXPECT_EQ(scheme.ShapeRect(open.get()).left(), scheme.Shapes().LevelLeft()[3]);
}

TEST_F(ObjectScheme, HitTestGivesBeforeOnOrAfter) {
  scheme.resize(400, 200);
  const QRect first = scheme.ShapeRect(O(0)), middle = scheme.ShapeRect(O(1)), last = scheme.ShapeRect(O(2));
  ASSERT_LT(first.bottom(), middle.top());
  const int32_t width = first.width();
  struct Case {
    QPoint at;
    TGetHitTestInfoAtMode mode;
    int object;
    TPlace place;
    int32_t level;
  };
  // In select mode one pixel beside a shape is already a miss. In insert mode each point listed
  // finds a target, and below the last shape the place is after it, even 300 pixels down. The
  // level comes from the column the point is in, so it can differ from the level of the object
  // hit.
  const Case cases[] = {
      {middle.center(), htmSelect, 1, plOn, 0},
      {QPoint(middle.left() - 1, middle.center().y()), htmSelect, -1, plNowhere, 0},
      // The gap above a shape and the margin left of it are its before-region.
      {QPoint(middle.left() + 2, middle.top() + 2), htmInsertPosTarget, 1, plBefore, 0},
      {QPoint(middle.left() + 2, first.bottom() + 2), htmInsertPosTarget, 1, plBefore, 0},
      {QPoint(1, middle.center().y()), htmInsertPosTarget, 1, plBefore, 0},
      // Right of a column by more than a shape width is the next column.
      {QPoint(first.left() + width + 1, middle.top() + 2), htmInsertPosTarget, 1, plBefore, 1},
      {QPoint(first.left() + width + 200, middle.top() + 2), htmInsertPosTarget, 1, plBefore, 2},
      {QPoint(last.left() + 2, last.bottom() - 1), htmInsertPosTarget, 2, plAfter, 0},
      {QPoint(last.left() + 2, last.bottom() + 300), htmInsertPosTarget, 2, plAfter, 0},
      {QPoint(10, 190), htmSelect, -1, plNowhere, 0},
  };
  for (const Case& c : cases) {
    const TSchemeHitInfo hit = scheme.GetHitTestInfoAt(c.at, c.mode);
    EXPECT_EQ(hit.HitObject.get(), c.object < 0 ? nullptr : O(c.object)) << c.at.x() << ", " << c.at.y();
    EXPECT_EQ(hit.HitPlace, c.object < 0 ? plNowhere : c.place) << c.at.x() << ", " << c.at.y();
    EXPECT_EQ(hit.HitLevel, c.level) << c.at.x() << ", " << c.at.y();
  }
}

// The selection is read in scheme order, not in the order of selecting: 2 then 0 comes out as 0,
// 2, and moving 2 to the front turns it into 2, 0.
TEST_F(ObjectScheme, SelectionIsInSchemeOrder) {
  scheme.SetSelected(O(2), true);
  scheme.SetSelected(O(0), true);
  EXPECT_EQ(scheme.Selection(), (QList<ComPtr<IInterface>>{objects[0], objects[2]}));
  scheme.Move(O(2), O(0), true);
  EXPECT_EQ(scheme.Selection(), (QList<ComPtr<IInterface>>{objects[2], objects[0]}));
  scheme.ClearSelection();
  EXPECT_TRUE(scheme.Selection().isEmpty());
}

TEST_F(ObjectScheme, ShapesFollowTheGraphsChangeEvents) {
  const ComPtr<TBlock> block = Block();
  const ComPtr<TSink> sink = Sink();
  scheme.Add(block.get());
  scheme.Add(sink.get());
  // These pointers are used until the end of the test, so the shapes must survive each sync that
  // the connections below cause, and not be made anew.
  TObjectShape* blockShape = scheme.Shapes().Get(3);
  TObjectShape* sinkShape = scheme.Shapes().Get(4);
  ASSERT_FALSE(blockShape->GetPinOut(0)->BusBar());
  // The block's output is a contained source: its change reaches the scheme as well.
  sink->ConnectSource(QueryAs<ISourceContainer>(block.get())->GetOutput(0).get());
  // The output pin had no bar while nothing was connected to it. Now the pin and the lead of the
  // input it feeds point to the same bar.
  ASSERT_TRUE(blockShape->GetPinOut(0)->BusBar());
  EXPECT_EQ(sinkShape->GetPinIn(0)->Lead()->BusBar(), blockShape->GetPinOut(0)->BusBar());
  block->ConnectSource(QueryAs<ISource>(O(0)).get());
  // Connecting the block moves the whole chain: the source is at 0, the block one further at 1 and
  // the sink behind it at 2.
  EXPECT_EQ(scheme.GetLevel(block.get()), 1);
  EXPECT_EQ(scheme.GetLevel(sink.get()), 2);
  EXPECT_TRUE(scheme.Shapes().Get(0)->GetPinOut(0)->BusBar());
  // A source going away takes its bar; the block's lead lets go of it.
  QueryAs<IHide>(O(0))->Hide();
  // Three sources, block and sink make five; the hidden source leaves four. The sink keeps level
  // 2, so losing a source does not pull the columns back.
  EXPECT_EQ(scheme.GetObjectsCount(), 4);
  EXPECT_FALSE(blockShape->GetPinIn(0)->Lead());
  EXPECT_EQ(scheme.GetLevel(sink.get()), 2);
}

TEST_F(ObjectScheme, PaintsBarsAndLeadsInTheSourcesColour) {
  QueryAs<ISource>(O(0))->SetColor(RGBColor(200, 0, 0));
  const ComPtr<TBlock> block = Block();
  const ComPtr<TSink> sink = Sink();
  block->ConnectSource(QueryAs<ISource>(O(0)).get());
  sink->ConnectSource(QueryAs<ISource>(O(0)).get());
  sink->ConnectSource(QueryAs<ISourceContainer>(block.get())->GetOutput(0).get());
  scheme.Add(block.get());
  scheme.Add(sink.get());
  // grab paints the widget at its current size, so the scheme is first sized to all its contents;
  // otherwise a pixel looked at below could lie outside the image.
  scheme.resize(scheme.SchemeRect().size());
  const QImage image = scheme.grab().toImage();
  const TBusBar* bar = scheme.Shapes().Get(0)->GetPinOut(0)->BusBar();
  ASSERT_TRUE(bar);
  // The block's input and the sink's first input both hang on O(0), hence two leads on one bar.
  // The sink's second input belongs to the block's bar.
  ASSERT_EQ(bar->LeadsCount(), 2);
  const int32_t middle = (bar->YTop() + bar->YBottom()) / 2;
  EXPECT_EQ(image.pixelColor(bar->X(), middle), QColor(200, 0, 0));
  const TPinIn* blockInput = scheme.Shapes().Get(3)->GetPinIn(0);
  EXPECT_EQ(image.pixelColor((bar->X() + blockInput->X()) / 2 + 1, blockInput->Y()), QColor(200, 0, 0));
}

}  // namespace

namespace {

class SchemeClicks : public ObjectScheme {
 protected:
  // Clicks go to the middle of a rectangle, and one of 1 by 1 pixels stands for a single point, as
  // the background does below.
  void Click(const QRect& at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(&scheme, button, modifiers, at.center());
  }
  QList<ComPtr<IInterface>> Objects(std::initializer_list<int> indices) const {
    QList<ComPtr<IInterface>> list;
    for (int i : indices) list << objects[size_t(i)];
    return list;
  }
};

TEST_F(SchemeClicks, CtrlShiftAndRightClicksSelect) {
  const QRect r0 = scheme.ShapeRect(O(0)), r1 = scheme.ShapeRect(O(1)), r2 = scheme.ShapeRect(O(2));
  const QRect background(QPoint(r0.right() + 60, r2.bottom() + 20), QSize(1, 1));
  struct Step {
    QRect at;
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    std::initializer_list<int> selected;
  };
  // The steps build on each other, since nothing is cleared between them: Shift extends from shape
  // 0, clicked first, to 2, Ctrl then takes 1 out of 0, 1, 2, and the right click finds 0 and 2
  // still selected. A step inserted or moved changes what the later ones must expect.
  const Step steps[] = {
      {r0, Qt::LeftButton, {}, {0}},
      {r2, Qt::LeftButton, Qt::ShiftModifier, {0, 1, 2}},
      {r1, Qt::LeftButton, Qt::ControlModifier, {0, 2}},
      // A right click on a selected shape keeps the selection for the menu.
      {r2, Qt::RightButton, {}, {0, 2}},
      // A click on a selected shape leaves only it selected on release.
      {r2, Qt::LeftButton, {}, {2}},
      {r1, Qt::LeftButton, Qt::ControlModifier, {1, 2}},
      {background, Qt::RightButton, {}, {}},
      {r1, Qt::LeftButton, {}, {1}},
      {background, Qt::LeftButton, {}, {}},
  };
  for (const Step& s : steps) {
    Click(s.at, s.button, s.modifiers);
    EXPECT_EQ(scheme.Selection(), Objects(s.selected)) << s.at.y() << " button " << s.button << " " << s.modifiers;
  }
}

TEST_F(SchemeClicks, DeleteDisconnectsTheHighestInputFirstAndRemovesSelectedObjects) {
  const ComPtr<TSink> sink = Sink();
  for (int i = 0; i < 3; ++i) sink->ConnectSource(QueryAs<ISource>(O(i)).get());
  const ComPtr<TBlock> block = Block();
  scheme.Add(sink.get());
  scheme.Add(block.get());
  TObjectShape* sinkShape = scheme.Shapes().Get(3);
  sinkShape->GetPinIn(0)->Lead()->SetSelected(true);
  sinkShape->GetPinIn(2)->Lead()->SetSelected(true);
  scheme.SetSelected(block.get(), true);
  // Inputs 0 and 2 are to go. Taking 0 first would shift input 2 down to 1, and a removal at 2
  // would then miss it; from the highest down the indices stay valid and O(1) is left. The block
  // goes as a selected shape, while the sink stays, since only its leads were selected.
  QTest::keyClick(&scheme, Qt::Key_Delete);
  ASSERT_EQ(sink->GetSourceCount(), 1);
  EXPECT_TRUE(SameInterface(sink->GetSource(0).get(), O(1)));
  EXPECT_EQ(scheme.IndexOf(block.get()), -1);
  EXPECT_EQ(scheme.GetObjectsCount(), 4);
}

// The modifiers must match exactly: Ctrl+V pastes, but Ctrl+Shift+V and plain V fire nothing. The
// list is emptied before each key, so a case sees only its own events.
TEST_F(SchemeClicks, CopyAndPasteKeysFireTheirEventsOnlyWithTheirOwnModifiers) {
  std::vector<std::string> fired;
  scheme.OnCopy = [&fired](TObjectScheme*) { fired.emplace_back("copy"); };
  scheme.OnPaste = [&fired](TObjectScheme*) { fired.emplace_back("paste"); };
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::vector<std::string> fires;
  };
  const Case cases[] = {
      {Qt::Key_C, Qt::ControlModifier, {"copy"}},
      {Qt::Key_Insert, Qt::ControlModifier, {"copy"}},
      {Qt::Key_V, Qt::ControlModifier, {"paste"}},
      {Qt::Key_Insert, Qt::ShiftModifier, {"paste"}},
      {Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier, {}},
      {Qt::Key_C, Qt::ControlModifier | Qt::AltModifier, {}},
      {Qt::Key_Insert, Qt::NoModifier, {}},
      {Qt::Key_V, Qt::NoModifier, {}},
  };
  for (const Case& c : cases) {
    fired.clear();
    QTest::keyClick(&scheme, c.key, c.modifiers);
    EXPECT_EQ(fired, c.fires) << QKeySequence(c.key | c.modifiers).toString().toStdString();
  }
}

TEST_F(SchemeClicks, TheHelpTopicIsThatOfTheFirstSelectedShape) {
  for (int i = 0; i < 3; ++i) dynamic_cast<TKXObject*>(QueryAs<IKXObject>(O(i)).get())->SetHelpContext(10 * (i + 1));
  const ComPtr<TSink> sink = Sink();
  sink->ConnectSource(QueryAs<ISource>(O(0)).get());
  scheme.Add(sink.get());
  scheme.SetSelected(O(2), true);
  EXPECT_EQ(scheme.HelpContext(), 30);
  scheme.SetSelected(O(1), true);
  // O(1) was selected later than O(2) but stands before it in the scheme, so its topic 20 wins
  // over 30.
  EXPECT_EQ(scheme.HelpContext(), 20);
  scheme.ClearSelection();
  EXPECT_EQ(scheme.HelpContext(), 0);
  // Pins and leads have no topic.
  scheme.Shapes().Get(3)->GetPinIn(0)->Lead()->SetSelected(true);
  EXPECT_EQ(scheme.HelpContext(), 0);
}

TEST_F(SchemeClicks, AHintGoesAwayWhenTheMouseMoves) {
  const ComPtr<TSource> named = Source();
  // Three hundred wide letters do not fit the shape, so the caption is cut and the shape has a
  // hint to show.
  named->SetName(QString(300, u'W'));
  scheme.Add(named.get());
  scheme.resize(scheme.SchemeRect().size());
  // The window's activation would hide the tip.
  scheme.show();
  scheme.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&scheme));
  const QPoint at = scheme.ShapeRect(named.get()).center();
  // Sends the move straight to the widget with no button pressed, so the position is exactly the
  // point given and does not depend on the real cursor.
  const auto hover = [this](const QPoint& point) {
    QMouseEvent move(QEvent::MouseMove, point, scheme.mapToGlobal(point), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&scheme, &move);
  };
  hover(at);
  QHelpEvent help(QEvent::ToolTip, at, scheme.mapToGlobal(at));
  QApplication::sendEvent(&scheme, &help);
  ASSERT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), scheme.Shapes().Get(3)->Hint());
  // A move to where the hint was asked for keeps it.
  hover(at);
  // QToolTip hides with a delay, so a tip told to hide would still be visible at first. The wait
  // gives it time to go; the move by one pixel below is likewise given up to two seconds.
  QTest::qWait(400);
  EXPECT_TRUE(QToolTip::isVisible());
  hover(at + QPoint(1, 0));
  EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
}

TEST_F(SchemeClicks, AScaleChangeSyncsTheShapesAgain) {
  TSchemeShapes& shapes = scheme.Shapes();
  // The metric is changed without telling the shapes, so they keep their old width until the
  // screen change event makes the scheme sync them.
  shapes.Metrics.ShapeWidth += 10;
  EXPECT_NE(scheme.Shapes().Get(0)->Width(), shapes.Metrics.ShapeWidth);
  QEvent change(QEvent::ScreenChangeInternal);
  QApplication::sendEvent(&scheme, &change);
  EXPECT_EQ(scheme.Shapes().Get(0)->Width(), shapes.Metrics.ShapeWidth);
}

TEST_F(SchemeClicks, AHotPinsCaptionIsHighlightedInsideTheShape) {
  const ComPtr<TSink> sink = Sink();
  sink->ConnectSource(QueryAs<ISource>(O(0)).get());
  sink->ConnectSource(QueryAs<ISource>(O(1)).get());
  scheme.Add(sink.get());
  scheme.resize(scheme.SchemeRect().size());
  const TObjectShape* shape = scheme.Shapes().Get(3);
  const TPinIn* pin = shape->GetPinIn(0);
  const QPoint caption(shape->Left() + 2, pin->Y());
  // The same point is read before and after the move: plain base colour first, highlight
  // afterwards. It lies inside the shape at the height of the pin, where the pin's caption is
  // highlighted.
  ASSERT_EQ(scheme.grab().toImage().pixelColor(caption), scheme.palette().base().color());
  QMouseEvent move(QEvent::MouseMove, caption, scheme.mapToGlobal(caption), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&scheme, &move);
  ASSERT_TRUE(pin->Hot());
  EXPECT_FALSE(pin->DrawnName().isEmpty());
  EXPECT_EQ(scheme.grab().toImage().pixelColor(caption), QColor(0xEB, 0xF5, 0xF5));
}

TEST_F(SchemeClicks, ABarWithLeadsOnBothSidesOfItsOutputLeadHasAJunctionDot) {
  struct Case {
    int feeder, sinks;
    bool dot;
  };
  // Sinks stand level with the last shape of the sources' column when it feeds them.
  const Case cases[] = {{2, 2, true}, {2, 1, false}, {0, 2, false}};
  for (const Case& c : cases) {
    TObjectScheme own;
    std::vector<ComPtr<TSource>> sources;
    for (int i = 0; i < 3; ++i) {
      sources.push_back(Source());
      own.Add(sources.back().get());
    }
    // Gives the feeder a known colour to look for at the junction.
    sources[size_t(c.feeder)]->SetColor(RGBColor(200, 0, 0));
    for (int i = 0; i < c.sinks; ++i) {
      const ComPtr<TSink> sink = Sink(1);
      sink->ConnectSource(sources[size_t(c.feeder)].get());
      own.Add(sink.get());
    }
    own.resize(own.SchemeRect().size());
    const TBusBar* bar = own.Shapes().Get(c.feeder)->GetPinOut(0)->BusBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->HasInnerJunction(), c.dot) << c.feeder << " " << c.sinks;
    // One pixel up and left of the crossing lies beside both the bar and the output's lead, so it
    // takes their colour only where a dot covers it.
    const QColor atDot = own.grab().toImage().pixelColor(bar->X() - 1, bar->PinOutLeadY() - 1);
    EXPECT_EQ(atDot == QColor(200, 0, 0), c.dot) << c.feeder << " " << c.sinks;
  }
}

TEST_F(SchemeClicks, PinsLeadsAndBarsAreHitWhereTheyAreDrawn) {
  // The sink's first lead runs from column 0 past the block's column.
  const ComPtr<TBlock> block = Block();
  const ComPtr<TSink> sink = Sink();
  block->ConnectSource(QueryAs<ISource>(O(0)).get());
  sink->ConnectSource(QueryAs<ISource>(O(0)).get());
  sink->ConnectSource(QueryAs<ISourceContainer>(block.get())->GetOutput(0).get());
  scheme.Add(block.get());
  scheme.Add(sink.get());
  scheme.resize(scheme.SchemeRect().size());
  TSchemeShapes& shapes = scheme.Shapes();
  TPinOut* out = shapes.Get(0)->GetPinOut(0);
  TPinIn* in = shapes.Get(4)->GetPinIn(0);
  TBusBar* bar = out->BusBar();
  ASSERT_TRUE(bar && in->Lead());
  struct Case {
    QPoint at;
    TSchemeObject* object;
  };
  // Clicks further down use entries 1, 2 and 4 by index, as bar, lead and shape, so the order of
  // this table matters.
  const Case cases[] = {
      {QPoint(out->X() - 2, out->Y()), out},
      {QPoint(bar->X(), (bar->YTop() + bar->YBottom()) / 2), bar},
      {QPoint((bar->X() + in->X()) / 2, in->Y()), in->Lead()},
      {QPoint(in->X() + 2, in->Y()), in},
      {shapes.Get(1)->Rect().center(), shapes.Get(1)},
      {QPoint(bar->X() + 20, bar->YTop() - 20), nullptr},
  };
  for (const Case& c : cases)
    EXPECT_EQ(scheme.GetHitTestInfoAt(c.at, htmSelect).SchemeObject, c.object) << c.at.x() << ", " << c.at.y();
  // Ctrl selects a lead beside a shape, but a plain click on the shape drops the lead.
  QTest::mouseClick(&scheme, Qt::LeftButton, Qt::ControlModifier, cases[2].at);
  QTest::mouseClick(&scheme, Qt::LeftButton, Qt::ControlModifier, cases[4].at);
  EXPECT_TRUE(in->Lead()->Selected());
  // The plain click lands on the bar and replaces the whole selection: the lead and the shape
  // picked with Ctrl are both dropped.
  QTest::mouseClick(&scheme, Qt::LeftButton, {}, cases[1].at);
  EXPECT_FALSE(in->Lead()->Selected());
  EXPECT_TRUE(bar->Selected());
  EXPECT_TRUE(scheme.Selection().isEmpty());
}

}  // namespace

namespace {

TEST_F(ObjectScheme, CaptionsAreCutToTheirShapeAndTheHintTellsTheRest) {
  const QString longName(3000, u'W');
  struct Case {
    QString name;
    bool cut;
  };
  const Case cases[] = {{QStringLiteral("Amp"), false}, {QString(), false}, {longName, true}};
  const ComPtr<TSource> named = Source();
  scheme.Add(named.get());
  for (const Case& c : cases) {
    named->SetName(c.name);
    // Switches between 1 and 2 so that the value differs from the current one in each round and
    // the setter has something to change.
    named->SetColor(named->GetColor() == 1 ? 2 : 1);  // a change that syncs the shape
    (void)scheme.grab();
    const TObjectShape* shape = scheme.Shapes().Get(3);
    const QString caption = shape->Caption();
    const QFontMetrics metrics = scheme.fontMetrics();
    // The width is measured with the scheme's own font, so the limit holds on a platform with
    // other fonts too. An empty name is checked as well and yields no hint.
    EXPECT_LT(metrics.horizontalAdvance(shape->DrawnCaption()), shape->Width()) << c.name.size();
    EXPECT_EQ(shape->DrawnCaption() != caption, c.cut) << c.name.size();
    // A cut caption that is the name as well is its own hint.
    EXPECT_EQ(shape->Hint(), c.cut ? caption : QString()) << c.name.size();
  }
}

}  // namespace

namespace {

class SchemeDrags : public ObjectScheme {
 protected:
  // The move goes by way of the midpoint, so the drag can begin before the mouse reaches the
  // target. The cursor is noted before the release, while it still tells whether a drop would be
  // accepted.
  void Drag(const QPoint& from, const QPoint& to, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mousePress(&scheme, Qt::LeftButton, modifiers, from);
    QTest::mouseMove(&scheme, (from + to) / 2);
    QTest::mouseMove(&scheme, to);
    cursorOverTarget = scheme.cursor().shape();
    QTest::mouseRelease(&scheme, Qt::LeftButton, modifiers, to);
  }
  QPoint OutputPinOf(int shape) {
    const TPinOut* pin = scheme.Shapes().Get(shape)->GetPinOut(0);
    return QPoint(pin->X() - 2, pin->Y());
  }
  QPoint CentreOf(IInterface* object) { return scheme.ShapeRect(object).center(); }
  // Leaves room to drop beside and below the shapes. SchemeRect depends on the contents, so tests
  // call this after adding their objects.
  void Wide() { scheme.resize(scheme.SchemeRect().size() + QSize(200, 100)); }
  Qt::CursorShape cursorOverTarget = Qt::BlankCursor;
};

TEST_F(SchemeDrags, OutputsConnectWhereTheSinkHasRoom) {
  const ComPtr<TSink> full = Sink(1), open = Sink();
  full->ConnectSource(QueryAs<ISource>(O(2)).get());
  scheme.Add(full.get());
  scheme.Add(open.get());
  Wide();
  Drag(OutputPinOf(1), CentreOf(full.get()));
  // The arrow means that the drop is not accepted: the one input of full is taken, so its source
  // stays O(2).
  EXPECT_EQ(cursorOverTarget, Qt::ArrowCursor);
  ASSERT_EQ(full->GetSourceCount(), 1);
  EXPECT_TRUE(SameInterface(full->GetSource(0).get(), O(2)));
  // Two outputs, selected one after the other, connect in that order.
  QTest::mouseClick(&scheme, Qt::LeftButton, {}, OutputPinOf(1));
  QTest::mouseClick(&scheme, Qt::LeftButton, Qt::ControlModifier, OutputPinOf(0));
  Drag(OutputPinOf(0), CentreOf(open.get()));
  EXPECT_EQ(cursorOverTarget, Qt::DragMoveCursor);
  ASSERT_EQ(open->GetSourceCount(), 2);
  // The pin of O(1) was clicked before that of O(0), yet O(0) becomes input 0. The outputs do not
  // arrive in the order of the clicks.
  EXPECT_TRUE(SameInterface(open->GetSource(0).get(), O(0)));
  EXPECT_TRUE(SameInterface(open->GetSource(1).get(), O(1)));
}

// A sink that takes no source, as an EMI block refuses a channel of an instrument without EMI.
class TRefusingSink : public TSink {
 public:
  using TSink::TSink;
  bool Compatible(ISource*) override { return false; }
};

TEST_F(SchemeDrags, AnOutputDroppedOnASinkThatRefusesItIsReportedAndNotConnected) {
  QStringList messages;
  // The presenter writes into a local list by reference, so it is reset to nullptr before the list
  // goes out of scope.
  SetMessagePresenter([&](TMessageKind, const QString& text) { messages << text; });
  const ComPtr<TRefusingSink> refusing(NewObject<TRefusingSink>(nullptr));
  refusing->SetName(QStringLiteral("Refusing"));
  scheme.Add(refusing.get());
  Wide();
  Drag(OutputPinOf(0), CentreOf(refusing.get()));
  EXPECT_EQ(cursorOverTarget, Qt::ArrowCursor);
  EXPECT_EQ(refusing->GetSourceCount(), 0);
  ASSERT_EQ(messages.size(), 1);
  // Both by the names the scheme shows; the sink's carries its number in the process, which depends
  // on how many sinks were made before it.
  const QString sinkName = refusing->GetName(0, nfAliasIfAvailable | nfShort);
  EXPECT_TRUE(sinkName.startsWith(QStringLiteral("Refusing"))) << sinkName.toStdString();
  EXPECT_EQ(messages[0], FormatText(UIString(KXID_CANNOT_TAKE_SOURCE),
                                    {sinkName, QueryAs<IKXObject>(O(0))->GetName(0, nfAliasIfAvailable | nfShort)}));
  // A sink that is only full says nothing: its shape shows why.
  const ComPtr<TSink> full = Sink(1);
  full->ConnectSource(QueryAs<ISource>(O(2)).get());
  scheme.Add(full.get());
  Wide();
  messages.clear();
  Drag(OutputPinOf(1), CentreOf(full.get()));
  EXPECT_EQ(full->GetSourceCount(), 1);
  EXPECT_TRUE(messages.isEmpty());
  SetMessagePresenter(nullptr);
  QueryAs<IHide>(refusing.get())->Hide();
}

TEST_F(SchemeDrags, ABusBarDroppedOnAnotherOutputMovesEveryInputItFed) {
  const ComPtr<TSink> first = Sink(), second = Sink();
  first->ConnectSource(QueryAs<ISource>(O(0)).get());
  second->ConnectSource(QueryAs<ISource>(O(2)).get());
  second->ConnectSource(QueryAs<ISource>(O(0)).get());
  scheme.Add(first.get());
  scheme.Add(second.get());
  Wide();
  const TBusBar* bar = scheme.Shapes().Get(0)->GetPinOut(0)->BusBar();
  ASSERT_TRUE(bar);
  // The sink first had O(0) at input 0, and second had O(2), O(0). After the drop they read O(1)
  // and O(2), O(1): each input is exchanged in place, so the order within second is kept.
  Drag(QPoint(bar->X(), (bar->YTop() + bar->YBottom()) / 2), OutputPinOf(1));
  ASSERT_EQ(first->GetSourceCount(), 1);
  EXPECT_TRUE(SameInterface(first->GetSource(0).get(), O(1)));
  ASSERT_EQ(second->GetSourceCount(), 2);
  EXPECT_TRUE(SameInterface(second->GetSource(0).get(), O(2)));
  EXPECT_TRUE(SameInterface(second->GetSource(1).get(), O(1)));
}

TEST_F(SchemeDrags, ShapesDroppedRightOfAColumnTakeTheNextOneAndFollowEachOther) {
  const ComPtr<TBlock> fed = Block(), x = Block(), y = Block();
  // The fed block is there to open column 1. x and y have open inputs, so they start at level 0
  // and accept a level from the user.
  fed->ConnectSource(QueryAs<ISource>(O(0)).get());
  for (const ComPtr<TBlock>& block : {fed, x, y}) scheme.Add(block.get());
  Wide();
  std::vector<IInterface*> moved;
  scheme.OnObjectMoved = [&moved](TObjectScheme*, IInterface* object, IInterface*, bool) { moved.push_back(object); };
  QTest::mouseClick(&scheme, Qt::LeftButton, {}, CentreOf(x.get()));
  QTest::mouseClick(&scheme, Qt::LeftButton, Qt::ControlModifier, CentreOf(y.get()));
  const QRect target = scheme.ShapeRect(O(1));
  const int32_t pastColumn1 = scheme.Shapes().LevelLeft()[1] + scheme.Shapes().Metrics.ShapeWidth + 5;
  // Five pixels past column 1 count as column 2, so both blocks end at level 2. Only x is grabbed,
  // but the selected y goes with it and ends up directly behind it.
  Drag(CentreOf(x.get()), QPoint(pastColumn1, target.bottom() - 1));
  EXPECT_EQ(scheme.GetLevel(x.get()), 2);
  EXPECT_EQ(scheme.GetLevel(y.get()), 2);
  EXPECT_EQ(moved, (std::vector<IInterface*>{Unknown(x.get()).get(), Unknown(y.get()).get()}));
  EXPECT_EQ(scheme.IndexOf(y.get()), scheme.IndexOf(x.get()) + 1);
}

}  // namespace

namespace {

TEST_F(SchemeDrags, HoldingADragInTheEdgeBandScrollsAfterAPauseThenSteadily) {
  // With nine sources the contents are higher than the 100 pixels given to the widget below, so
  // there is something to scroll.
  for (int i = 0; i < 6; ++i) {
    objects.push_back(Unknown(Source()->OwnUnknown()));
    scheme.Add(objects.back().get());
  }
  scheme.resize(scheme.SchemeRect().width(), 100);
  QTimer* timer = scheme.findChild<QTimer*>(QStringLiteral("AutoScrollTimer"));
  ASSERT_TRUE(timer);
  // Fires the timer's signal by hand, so each scroll step happens at once and is counted exactly,
  // without waiting for 500 or 10 ms.
  const auto tick = [timer] { QMetaObject::invokeMethod(timer, "timeout"); };
  const int32_t step = scheme.Shapes().Metrics.ScrollStep;
  const QPoint start = CentreOf(O(0)), band(start.x(), 98);
  QTest::mousePress(&scheme, Qt::LeftButton, {}, start);
  QTest::mouseMove(&scheme, QPoint(start.x(), start.y() + 10));
  QTest::mouseMove(&scheme, band);
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 500);
  EXPECT_EQ(scheme.SchemeOrigin(), QPoint(0, 0));
  tick();
  EXPECT_EQ(timer->interval(), 10);
  EXPECT_EQ(scheme.SchemeOrigin(), QPoint(0, -step));
  tick();
  EXPECT_EQ(scheme.SchemeOrigin(), QPoint(0, -2 * step));
  // Out of the band the scrolling stops; so does it at the scheme's edge.
  QTest::mouseMove(&scheme, QPoint(start.x(), 50));
  EXPECT_FALSE(timer->isActive());
  QTest::mouseMove(&scheme, band);
  for (int i = 0; i < 100; ++i) tick();
  // The origin runs into the negative as the contents move up, and stops where their end meets the
  // lower edge: a scheme 400 high would stop at 100 - 400 = -300, however many ticks follow.
  EXPECT_EQ(scheme.SchemeOrigin().y(), 100 - scheme.SchemeRect().height());
  QTest::mouseRelease(&scheme, Qt::LeftButton, {}, band);
  EXPECT_FALSE(timer->isActive());
}

}  // namespace

namespace {

TEST_F(SchemeDrags, LeavingTheSchemeHandsTheSelectionsItemsToTheApplicationsDrag) {
  scheme.show();
  const QPoint start = CentreOf(O(1));
  QTest::mousePress(&scheme, Qt::LeftButton, {}, start);
  // The first move starts the scheme's own drag; only the next one, to x = -20, leaves the widget
  // and turns it into a QDrag.
  QTest::mouseMove(&scheme, start + QPoint(10, 0));
  QTimer::singleShot(0, [] { QDrag::cancel(); });  // should the platform's drag run a loop of its own
  QTest::mouseMove(&scheme, QPoint(-20, start.y()));
  const QDrag* drag = scheme.findChild<QDrag*>();
  ASSERT_TRUE(drag);
  const TObjectDrag* carried = ObjectDragOf(drag->mimeData());
  ASSERT_TRUE(carried);
  const int32_t count = carried->GetObjectCount();
  EXPECT_EQ(count, 1);
  // Once the application's drag carries the objects, the scheme's own drag selection is empty, so
  // the two drags do not run side by side.
  EXPECT_TRUE(scheme.Shapes().DragSelection.empty());
}

}  // namespace

namespace {

TEST_F(SchemeDrags, TheInsertPositionUnderADraggedShapeAndTheHotObjectAreHighlighted) {
  const QColor highlight(0xEB, 0xF5, 0xF5);
  const ComPtr<TBlock> block = Block();
  scheme.Add(block.get());
  Wide();
  const QRect first = scheme.ShapeRect(O(0)), second = scheme.ShapeRect(O(1));
  const QPoint gap(first.left() + 20, (first.bottom() + second.top()) / 2 + 1);
  // A plain move, as the mouse tracking gives it.
  const QPoint over = CentreOf(O(2));
  QMouseEvent move(QEvent::MouseMove, over, scheme.mapToGlobal(over), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&scheme, &move);
  const QRect hot = scheme.ShapeRect(O(2));
  // The highlight of a hot shape reaches beyond it, so two pixels left of its edge already show
  // it.
  EXPECT_EQ(scheme.grab().toImage().pixelColor(hot.left() - 2, hot.center().y()), highlight);
  QTest::mousePress(&scheme, Qt::LeftButton, {}, CentreOf(block.get()));
  QTest::mouseMove(&scheme, CentreOf(block.get()) + QPoint(0, 10));
  QTest::mouseMove(&scheme, gap);
  EXPECT_EQ(scheme.grab().toImage().pixelColor(gap), highlight);
  QTest::mouseRelease(&scheme, Qt::LeftButton, {}, gap);
  // The block was at index 3 and goes to 1, between O(0) and O(1). With the drag over, the gap
  // loses its highlight.
  EXPECT_EQ(scheme.IndexOf(block.get()), 1);
  EXPECT_NE(scheme.grab().toImage().pixelColor(gap), highlight);
}

}  // namespace

namespace {

TEST_F(SchemeDrags, ShapesShowTheirPlaceInTheOrderOnlyWhileShapesAreDragged) {
  Wide();
  const QRect second = scheme.ShapeRect(O(1));
  const TSchemeMetrics& m = scheme.Shapes().Metrics;
  // The left edge of the number's disc, outside the shape.
  const QPoint discEdge(second.left() + m.ObjectNumberOffset - m.ObjectNumberRadius + 1,
                        second.top() + m.ObjectNumberOffset);
  const QColor shadow = ToQColor(clBtnShadow);
  const auto numbered = [this, &discEdge, &shadow] { return scheme.grab().toImage().pixelColor(discEdge) == shadow; };
  const QPoint start = CentreOf(O(0));
  QTest::mousePress(&scheme, Qt::LeftButton, {}, start);
  EXPECT_FALSE(numbered()) << "the drag has not started";
  // One pixel more than the platform's drag distance; the press alone must not bring up the
  // numbers.
  QTest::mouseMove(&scheme, start + QPoint(0, QApplication::startDragDistance() + 1));
  EXPECT_TRUE(numbered());
  QTest::mouseRelease(&scheme, Qt::LeftButton, {}, start + QPoint(0, QApplication::startDragDistance() + 1));
  EXPECT_FALSE(numbered());
  // Outputs being dragged show no numbers.
  QTest::mousePress(&scheme, Qt::LeftButton, {}, OutputPinOf(0));
  QTest::mouseMove(&scheme, OutputPinOf(0) + QPoint(0, QApplication::startDragDistance() + 1));
  EXPECT_FALSE(numbered());
  QTest::mouseRelease(&scheme, Qt::LeftButton, {}, OutputPinOf(0));
}

TEST_F(SchemeDrags, ShiftSelectsPinRangesOfOneShapeAndMixedSelectionsDoNotDrag) {
  const ComPtr<TSink> sink = Sink(), other = Sink();
  for (int i = 0; i < 3; ++i) sink->ConnectSource(QueryAs<ISource>(O(i)).get());
  other->ConnectSource(QueryAs<ISource>(O(0)).get());
  scheme.Add(sink.get());
  scheme.Add(other.get());
  Wide();
  TObjectShape* sinkShape = scheme.Shapes().Get(3);
  TObjectShape* otherShape = scheme.Shapes().Get(4);
  const auto pinPoint = [](const TPinIn* pin) { return QPoint(pin->X() + 1, pin->Y()); };
  QTest::mouseClick(&scheme, Qt::LeftButton, {}, pinPoint(sinkShape->GetPinIn(0)));
  QTest::mouseClick(&scheme, Qt::LeftButton, Qt::ShiftModifier, pinPoint(sinkShape->GetPinIn(2)));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(sinkShape->GetPinIn(i)->Selected()) << i;
  // Three sources are connected, so pin 3 is the free input behind them; it lies outside the range
  // 0 to 2.
  EXPECT_FALSE(sinkShape->GetPinIn(3)->Selected());
  // Another shape's pin: the range is gone and nothing new is selected.
  QTest::mouseClick(&scheme, Qt::LeftButton, Qt::ShiftModifier, pinPoint(otherShape->GetPinIn(0)));
  EXPECT_TRUE(scheme.Shapes().GetSelection().empty());
  // Ctrl adds a shape to a selected pin; the mixed selection is not dragged.
  QTest::mouseClick(&scheme, Qt::LeftButton, {}, pinPoint(sinkShape->GetPinIn(1)));
  // The press with Ctrl adds O(2) to the selected pin. Nothing then moves: O(2) keeps index 2 and
  // other keeps its one source.
  Drag(CentreOf(O(2)), CentreOf(other.get()), Qt::ControlModifier);
  EXPECT_TRUE(sinkShape->GetPinIn(1)->Selected());
  EXPECT_TRUE(scheme.Selected(O(2)));
  EXPECT_EQ(scheme.IndexOf(O(2)), 2);
  EXPECT_EQ(other->GetSourceCount(), 1);
}

}  // namespace

namespace {

class SchemeInstruments : public SchemeClicks {
 protected:
  // Runs before the members of the base fixtures are destroyed, so the instruments are hidden
  // while the scheme is still there.
  ~SchemeInstruments() override {
    for (const ComPtr<TDemoHW>& demo : demos) demo->HideNotify();
  }
  // The returned pointer is borrowed; the entry in demos keeps the instrument alive until the
  // fixture ends.
  IInterface* Demo(int channels) {
    demos.push_back(ComPtr<TDemoHW>(NewObject<TDemoHW>(QStringLiteral("[Scope]\r\nChannelCount=%1").arg(channels))));
    const ComPtr<IInterface> object = QueryAs<IInterface>(demos.back().get());
    scheme.Add(object.get());
    return object.get();
  }
  std::vector<ComPtr<TDemoHW>> demos;
};

TEST_F(SchemeInstruments, AnInstrumentHasAPinPerChannelAndIsSparedBesideOtherObjects) {
  IInterface* first = Demo(2);
  IInterface* second = Demo(1);
  const TObjectShape* shape = scheme.Shapes().Get(3);
  EXPECT_EQ(shape->PinsOutCount(), 2);
  EXPECT_EQ(shape->PinsInCount(), 0);
  EXPECT_FALSE(shape->Simple());
  EXPECT_EQ(scheme.GetLevel(first), 0);
  const ComPtr<TBlock> block = Block();
  scheme.Add(block.get());
  // Delete takes the block but leaves both instruments, because another object is selected with
  // them. Selected by themselves, the same key removes them.
  for (IInterface* object : {first, second, Unknown(block.get()).get()}) scheme.SetSelected(object, true);
  QTest::keyClick(&scheme, Qt::Key_Delete);
  EXPECT_EQ(scheme.IndexOf(block.get()), -1);
  EXPECT_GE(scheme.IndexOf(first), 0);
  EXPECT_GE(scheme.IndexOf(second), 0);
  // Alone, the instruments go.
  scheme.ClearSelection();
  for (IInterface* object : {first, second}) scheme.SetSelected(object, true);
  QTest::keyClick(&scheme, Qt::Key_Delete);
  EXPECT_EQ(scheme.IndexOf(first), -1);
  EXPECT_EQ(scheme.IndexOf(second), -1);
}

}  // namespace

namespace {

TEST_F(SchemeDrags, ADraggedInputHidesItsLeadAndIsDrawnToTheMouse) {
  QueryAs<ISource>(O(0))->SetColor(RGBColor(200, 0, 0));
  const ComPtr<TSink> sink = Sink();
  sink->ConnectSource(QueryAs<ISource>(O(0)).get());
  scheme.Add(sink.get());
  Wide();
  const TPinIn* pin = scheme.Shapes().Get(3)->GetPinIn(0);
  const TBusBar* bar = scheme.Shapes().Get(0)->GetPinOut(0)->BusBar();
  ASSERT_TRUE(bar);
  // This pixel is read before, during and after the drag. The bar's only lead belongs to the
  // dragged pin, so the bar disappears with it; the release away from any output brings it back.
  EXPECT_EQ(scheme.grab().toImage().pixelColor(bar->X(), bar->YBottom() - 1), QColor(200, 0, 0));
  const QPoint from(pin->X() + 1, pin->Y()), to(pin->X() + 40, pin->Y() + 60);
  QTest::mousePress(&scheme, Qt::LeftButton, {}, from);
  QTest::mouseMove(&scheme, from + QPoint(0, 10));
  QTest::mouseMove(&scheme, to);
  const QImage dragging = scheme.grab().toImage();
  const QColor background = scheme.palette().base().color();
  EXPECT_NE(dragging.pixelColor(bar->X(), bar->YBottom() - 1), QColor(200, 0, 0)) << "the bar fed only the dragged pin";
  // The dragged lead runs down in a lane beside the mouse; halfway between the heights of pin and
  // mouse that line must show against the background.
  const int32_t lane = to.x() + scheme.Shapes().Metrics.LaneCenter;
  EXPECT_NE(dragging.pixelColor(lane, (pin->Y() + to.y()) / 2), background);
  QTest::mouseRelease(&scheme, Qt::LeftButton, {}, to);
  EXPECT_EQ(scheme.grab().toImage().pixelColor(bar->X(), bar->YBottom() - 1), QColor(200, 0, 0));
}

}  // namespace

namespace {

TEST_F(SchemeDrags, OneOutputDroppedOnAGeneratorBecomesItsArbitraryWaveform) {
  const ComPtr<TFakeGenerator> generator(NewObject<TFakeGenerator>());
  scheme.Add(generator.get());
  Wide();
  // Two outputs are refused.
  QTest::mouseClick(&scheme, Qt::LeftButton, {}, OutputPinOf(0));
  QTest::mouseClick(&scheme, Qt::LeftButton, Qt::ControlModifier, OutputPinOf(1));
  // The press lands on a pin that is already selected, so both outputs are dragged. The generator
  // takes one at a time, and the refusal leaves its log empty.
  Drag(OutputPinOf(1), CentreOf(generator.get()));
  EXPECT_EQ(cursorOverTarget, Qt::ArrowCursor);
  EXPECT_TRUE(generator->settings->log.empty());
  // The plain click replaces the selection of two outputs by this one, which the drop needs to be
  // accepted.
  QTest::mouseClick(&scheme, Qt::LeftButton, {}, OutputPinOf(2));
  Drag(OutputPinOf(2), CentreOf(generator.get()));
  // The log also tells that the drop held the settings once and released them once, in that order.
  EXPECT_EQ(generator->settings->log, (std::vector<std::string>{"hold", "release"}));
  EXPECT_EQ(generator->settings->signalType, gstArbitrary);
  QueryAs<IHide>(generator.get())->Hide();
}

}  // namespace
