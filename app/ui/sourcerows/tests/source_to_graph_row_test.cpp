/*
 * Checks the row that puts one source on the selected graph of the main view or takes it off. The
 * fixture gives each test a view in its own window and registers it as the main graph view. A test
 * selects a graph, creates a row for a source and clicks its check boxes, or changes the graph
 * directly and expects the row to follow. Expectations read both sides: the row's boxes and
 * Line(), and the state of the graph and its lines.
 */
#include "ui/objecteditform/tests/edit_form_fixture.h"

#include "graph/coupled_scale.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/scale_container.h"
#include "graph/sink_line.h"
#include "instruments/tests/test_instrument.h"
#include "ui/sourcerows/main_graph_view.h"
#include "ui/sourcerows/source_to_graph_edit_row.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPointer>

namespace edit_form_test {
namespace {

constexpr uint32_t kInt16 = 0x800;

class SourceToGraphRow : public EditFormTest {
 protected:
  void SetUp() override {
    EditFormTest::SetUp();
    window = new QWidget;
    view = new TDXView(window);
    SetMainGraphView(view);
  }
  // The order matters: rows still under rowParent go while the view they follow exists, and the
  // main view is unregistered before the window takes the view down with it.
  void TearDown() override {
    delete rowParent;
    SetMainGraphView(nullptr);
    delete window;
    EditFormTest::TearDown();
  }
  ComPtr<TSource> Signal(TDomain domain = dmTime) {
    auto source = Source();
    source->SetDataTypeSI(kInt16);
    source->SetUnit(QStringLiteral("V"));
    source->SetMinMaxVal(-1, 1, true);
    source->SetSampleFrequency(1000);
    source->SetDataSize(100);
    source->SetDomain(domain);
    return source;
  }
  TSourceToGraphEditRowFrame* Row(ISource* source) {
    return TSourceToGraphEditRowFrame::CreateControl(source, rowParent);
  }
  TDXGraph* Graph() { return view->GetGraph(0); }

  QWidget* window = nullptr;
  TDXView* view = nullptr;
  QWidget* rowParent = new QWidget;
};

TEST_F(SourceToGraphRow, WithoutASelectedGraphTheRowIsDisabledAndFollowsTheSelection) {
  const auto source = Signal();
  TSinkLine* line = Graph()->AddEx(source.get(), TAlign::alLeft);
  ASSERT_NE(line, nullptr);
  // The source is already on the graph, yet without a selected graph the row has nothing to act on
  // and must be disabled.
  view->SetSelectedGraph(nullptr);
  TSourceToGraphEditRowFrame* row = Row(source.get());
  EXPECT_FALSE(row->isEnabled());
  view->SetSelectedGraph(Graph());
  EXPECT_TRUE(row->isEnabled());
  EXPECT_TRUE(row->chkOn->isChecked());
  EXPECT_TRUE(row->chkVisible->isEnabled());
  EXPECT_EQ(row->Line(), line);
  row->chkVisible->click();
  EXPECT_FALSE(line->Visible());
}

TEST_F(SourceToGraphRow, ASpectrumFitsOnlyAnEmptyOrFrequencyGraph) {
  view->SetSelectedGraph(Graph());
  const auto spectrum = Signal(dmFrequency);
  TSourceToGraphEditRowFrame* row = Row(spectrum.get());
  EXPECT_TRUE(row->chkOn->isEnabled());  // the graph has no bottom scale yet
  // The time signal gives the graph a bottom scale and the type gtTime. The row already exists at
  // this point, so it has to disable both boxes by itself.
  Graph()->AddEx(Signal().get(), TAlign::alLeft);
  ASSERT_GT(Graph()->BottomScales().ScaleCount(), 0);
  EXPECT_EQ(Graph()->GraphType(), gtTime);
  EXPECT_FALSE(row->chkOn->isEnabled());
  EXPECT_FALSE(row->chkVisible->isEnabled());
}

TEST_F(SourceToGraphRow, CheckingAddsTheSourceAndUncheckingRemovesIt) {
  view->SetSelectedGraph(Graph());
  const auto source = Signal();
  TSourceToGraphEditRowFrame* row = Row(source.get());
  EXPECT_FALSE(row->chkOn->isChecked());
  row->chkOn->click();
  ASSERT_NE(row->Line(), nullptr);
  TSinkLine* line = row->Line();
  EXPECT_TRUE(row->chkOn->isChecked());
  EXPECT_EQ(line->GetSourceCount(), 1);
  // This removes the graph's only line, so the pointer in line is not used from here on.
  row->chkOn->click();
  EXPECT_EQ(row->Line(), nullptr);
  EXPECT_FALSE(row->chkOn->isChecked());
  EXPECT_EQ(Graph()->LineCount(), 0);
  // Shown again by someone else, the row notices.
  TSinkLine* again = Graph()->AddEx(source.get(), TAlign::alLeft);
  EXPECT_EQ(row->Line(), again);
  EXPECT_TRUE(row->chkOn->isChecked());
}

TEST_F(SourceToGraphRow, TheLaterOfTwoTracesIsTheRowsAndAClosedRowHearsNothing) {
  view->SetSelectedGraph(Graph());
  const auto source = Signal();
  Graph()->AddEx(source.get(), TAlign::alLeft);
  TSinkLine* second = Graph()->AddEx(source.get(), TAlign::alLeft);
  TSourceToGraphEditRowFrame* row = Row(source.get());
  EXPECT_EQ(row->Line(), second);
  // Unchecking takes away the row's own trace, the second. The row then falls back to the first,
  // which is dereferenced below.
  row->chkOn->click();
  TSinkLine* remaining = row->Line();
  EXPECT_NE(remaining, second);
  // With the row gone, adding a line and hiding another must simply pass; there is no expectation
  // because a call into the deleted row would be the failure.
  delete row;
  Graph()->AddEx(source.get(), TAlign::alLeft);
  remaining->SetVisible(false);
}

TEST_F(SourceToGraphRow, UpperChannelsGetTheirScaleOnTheRight) {
  view->SetSelectedGraph(Graph());
  struct Case {
    int channels, channel;
    TObjectPosition side;
  };
  // Channel indices count from 0: of four channels, index 2 is the third and goes right while
  // index 1 stays left; of three, index 2 is the last and goes right.
  const Case cases[] = {{4, 2, opRight}, {4, 1, opLeft}, {3, 2, opRight}};
  for (const Case& c : cases) {
    Graph()->DeleteLines();
    const auto hw = made(MakeTestHW(c.channels, 0, SettingBit(scope_setting::Enabled)));
    const ComPtr<ISource> channel = QueryAs<ISource>(hw->GetChannel(c.channel));
    TSourceToGraphEditRowFrame* row = Row(channel.get());
    row->chkOn->click();
    ASSERT_NE(row->Line(), nullptr) << c.channels << " " << c.channel;
    ASSERT_NE(row->Line()->GetScale(0), nullptr);
    EXPECT_EQ(row->Line()->GetScale(0)->Position(), c.side) << c.channels << " " << c.channel;
    delete row;
  }
}

}  // namespace
}  // namespace edit_form_test
