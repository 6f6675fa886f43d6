#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A shown view with its first graph, Int16 sources to put into it and answers for its questions.

#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/usage_trace.h"
#include "core/routines/raw_data_types.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "signals/tests/graph_test_objects.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace graph_test {

// Answers every message with a fixed button and counts the questions.
struct TAnswering : TDialogPresenter {
  int32_t answer = mrYes;
  int asked = 0;
  QString lastText;
  int32_t ShowMessage(TMessageRequest& request) override {
    ++asked;
    lastText = request.Text;
    return answer;
  }
  bool ExecuteDialog(QDialog&) override { return false; }
};

// Samples of a source, in place.
class TSampleSource : public TSource {
 public:
  using TSource::TSource;
  void* GetDataPointer() override { return samples.empty() ? nullptr : samples.data(); }
  std::vector<int16_t> samples;
};

struct ShownGraph : ::testing::Test {
  QWidget window;
  TDXView& view = *new TDXView(&window);
  TDXGraph& graph = *view.GetGraph(0);
  std::shared_ptr<TAnswering> answers = std::make_shared<TAnswering>();
  QStringList traces;
  TUsageTraceRecorder previousRecorder;
  THideAtEnd hide;

  void SetUp() override {
    SetDialogPresenter(answers);
    previousRecorder =
        TUsageStatistics::SetRecorder([this](TUsageTraceKind, const QString& name, const QVariant& value) {
          traces.append(value.isValid() ? name + " = " + value.toString() : name);
        });
    view.resize(600, 420);
    window.show();
  }
  void TearDown() override {
    TUsageStatistics::SetRecorder(previousRecorder);
    SetDialogPresenter(nullptr);
  }

  // A time record of n Int16 samples at fs, with values -1 .. 1 (a sawtooth).
  ComPtr<TSampleSource> Source(int64_t n = 1000, double fs = 1000, TDomain domain = dmTime) {
    auto source = hide(ComPtr<TSampleSource>(NewObject<TSampleSource>(nullptr)));
    source->SetDataTypeSI(dtInt16);
    source->SetMinMaxVal(-1, 1, true);
    source->SetSampleFrequency(fs);
    source->SetDomain(domain);
    source->samples.resize(size_t(std::max<int64_t>(n, 0)));
    for (size_t i = 0; i < source->samples.size(); ++i) source->samples[i] = int16_t((i * 997) % 65536 - 32768);
    source->SetDataSize(n);
    return source;
  }
};

}  // namespace graph_test
