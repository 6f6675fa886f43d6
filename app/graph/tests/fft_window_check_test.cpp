/*
 * Checks that switching on peak or harmonic marks for a line showing a spectrum asks whether to
 * change the spectrum's window to Nuttall, and when that question is left out. Small blocks play
 * the spectrum and the decibel converter, and a scripted presenter answers in the user's place and
 * counts the questions. A test connects a line to a block, switches its marks, then reads the
 * count and the block's window.
 */
#include "graph/fft_window_check.h"

#include "coregui/uibase/app_status.h"
#include "coregui/uibase/dialog_presenter.h"
#include "graph/dx_view.h"
#include "graph/sink_line.h"
#include "signals/tests/graph_test_objects.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class TSpectrum : public graph_test::TBlock, public virtual IFFT {
 public:
  using TBlock::TBlock;
  TWindowType GetWindowType() override { return window; }
  void SetWindowType(TWindowType value) override { window = value; }
  TWindowType window = wtHanning;

 protected:
  // Answers for IFFT itself and passes other ids on, so the object still works as an ordinary
  // block. The converter below does the same with ILog.
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IFFT::IID) return Provide<IFFT>(this, obj);
    return TBlock::GetOwnInterface(iid, obj);
  }
};

class TDecibels : public graph_test::TBlock, public virtual ILog {
 public:
  using TBlock::TBlock;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ILog::IID) return Provide<ILog>(this, obj);
    return TBlock::GetOwnInterface(iid, obj);
  }
};

// Answers with a scripted button and records what it was asked.
struct TScriptedAnswer : TDialogPresenter {
  int32_t answer = mrNo;
  int asked = 0;
  TMessageRequest last;
  int32_t ShowMessage(TMessageRequest& request) override {
    ++asked;
    last = request;
    return answer;
  }
  bool ExecuteDialog(QDialog&) override { return false; }
};

struct WindowCheckFixture : ::testing::Test {
  QWidget window;
  TDXView& view = *new TDXView(&window);
  TDXGraph& graph = *view.GetGraph(0);
  THideAtEnd hide;
  std::shared_ptr<TScriptedAnswer> presenter = std::make_shared<TScriptedAnswer>();
  void SetUp() override { SetDialogPresenter(presenter); }
  // The presenter is set outside the fixture and would outlast the test, so it is taken out again.
  void TearDown() override { SetDialogPresenter(nullptr); }

  template <class T>
  ComPtr<T> Made() {
    // T needs an output 0 that is a TCustomSource, because the result of the cast is used at once.
    auto block = hide(ComPtr<T>(NewObject<T>(nullptr)));
    dynamic_cast<TCustomSource*>(block->GetOutput(0).get())->SetDataTypeSI(0x80000);
    return block;
  }
  TSinkLine* LineOn(ISource* source) {
    TSinkLine* line = graph.NewLine();
    line->ConnectSource(source);
    return line;
  }
};

TEST_F(WindowCheckFixture, SwitchingMarksOnAsksToMakeTheWindowNuttall) {
  struct TCase {
    const char* name;
    TWindowType window;
    int32_t answer;
    bool harmonics;
    int asked;
    TWindowType after;
  };
  const TCase cases[] = {
      {"peaks, yes", wtHanning, mrYes, false, 1, wtNuttall},
      {"peaks, no", wtHanning, mrNo, false, 1, wtHanning},
      {"harmonics, yes", wtBlackmanNuttall, mrYes, true, 1, wtNuttall},
      {"already Nuttall", wtNuttall, mrYes, false, 0, wtNuttall},
  };
  for (const TCase& c : cases) {
    const auto fft = Made<TSpectrum>();
    fft->window = c.window;
    // The presenter is shared by all cases, so its count starts afresh for each; the spectrum and
    // the line are new each time.
    presenter->asked = 0;
    presenter->answer = c.answer;
    TSinkLine* line = LineOn(fft->GetOutput(0).get());
    if (c.harmonics)
      line->SetMarkHarmonics(true);
    else
      line->SetMarkPeaks(true);
    EXPECT_EQ(presenter->asked, c.asked) << c.name;
    EXPECT_EQ(fft->window, c.after) << c.name;
    // The marks go on whatever the answer; "no" only leaves the window as it was.
    EXPECT_TRUE(c.harmonics ? line->MarkHarmonics() : line->MarkPeaks()) << c.name;
  }
  // The last case asks nothing, so this is still the request from the harmonics case.
  EXPECT_EQ(presenter->last.Kind, TMessageKind::Confirmation);
  EXPECT_EQ(presenter->last.Buttons, Buttons({mbYes, mbNo}));
}

TEST_F(WindowCheckFixture, EverySwitchOnAsksAgainButNotWhileLoading) {
  const auto fft = Made<TSpectrum>();
  TSinkLine* line = LineOn(fft->GetOutput(0).get());
  line->SetMarkPeaks(true);
  line->SetMarkPeaks(true);  // no switch, no question
  line->SetMarkPeaks(false);
  line->SetMarkPeaks(true);
  EXPECT_EQ(presenter->asked, 2);
  line->SetMarkPeaks(false);
  // The status covers just this one switch, which would otherwise be the third question.
  AppStatusStack().Push(asLoading);
  line->SetMarkPeaks(true);
  AppStatusStack().Pop();
  EXPECT_EQ(presenter->asked, 2);
  // The scripted answer is "no" unless a test changes it, so neither question altered the window.
  EXPECT_EQ(fft->window, wtHanning);
}

TEST_F(WindowCheckFixture, TheSpectrumIsFoundBehindADecibelConverterOnly) {
  const auto fft = Made<TSpectrum>();
  const auto decibels = Made<TDecibels>(), empty = Made<TDecibels>();
  const auto other = Made<graph_test::TBlock>();
  decibels->ConnectSource(fft->GetOutput(0).get());
  other->ConnectSource(fft->GetOutput(0).get());
  EXPECT_TRUE(FindLineFFT(LineOn(decibels->GetOutput(0).get())));
  EXPECT_FALSE(FindLineFFT(LineOn(empty->GetOutput(0).get())));
  // This block is fed by the spectrum too, but it does not answer to ILog, so the search does not
  // look behind it.
  EXPECT_FALSE(FindLineFFT(LineOn(other->GetOutput(0).get())));
  EXPECT_FALSE(FindLineFFT(graph.NewLine()));
  EXPECT_FALSE(FindLineFFT(nullptr));
  presenter->answer = mrYes;
  LineOn(decibels->GetOutput(0).get())->SetMarkPeaks(true);
  EXPECT_EQ(fft->window, wtNuttall);
}

}  // namespace
