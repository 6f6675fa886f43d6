// SPDX-License-Identifier: GPL-3.0-or-later
// A grid's long operations look at Escape, which lets pending events through: what is posted
// meanwhile waits for the operation's end, a box that opens all the same takes its answer, other
// windows close, and a close of the grid's own window, refused while it works, is honoured after.

#include "arrays/kx_array.h"
#include "buselements/datagrid/data_grid_form.h"
#include "buselements/datagrid/data_grid_frame.h"
#include "buselements/datagrid/escape_poll.h"
#include "buselements/datagrid/sink_data_grid.h"
#include "buselements/element_classes.h"
#include "buselements/translators/standard_element_translators.h"
#include "core/platform/message_queue.h"
#include "core/routines/stream_types.h"
#include "data/data_factory.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace {

// More than one look at Escape's worth of rows (one every 1024).
constexpr int kRows = 3000;
constexpr uint32_t kPostedMessage = kWmUser + 1;
// Ends a box whose answer never came; only a swallowed answer waits that long.
constexpr int kForcedEndMs = 5000;
constexpr int kForcedResult = 7;

TKXDataPtr Ramp(int count) {
  std::vector<double> values(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) values[size_t(i)] = double((i * 7919) % count);
  const auto factory = CreateDataFactory(nullptr);
  factory->SetDelta(1);
  factory->SetUnit(QStringLiteral("s"));
  const auto data = NewData<TKXDataNumeric>();
  data->SetArray(TKXArray::CreateOfRaw(vtFloat64, values.data(), count, 0));
  data->SetBase(factory->Build());
  data->SetUnit(QStringLiteral("V"));
  return data;
}

// A window the grid does not hold; it counts the closes it was asked.
class TOtherWindow : public QWidget {
 public:
  int Closes = 0;

 protected:
  void closeEvent(QCloseEvent* event) override {
    ++Closes;
    QWidget::closeEvent(event);
  }
};

struct TOperationCase {
  const char* name;
  std::function<void(TDataGridFrame&)> run;
};

const TOperationCase kOperations[] = {
    {"adding rows", [](TDataGridFrame& frame) { frame.Add(Ramp(kRows), 2); }},
    {"sorting", [](TDataGridFrame& frame) { frame.SortBy(frame.Rows().ColumnCount() - 1, true); }},
    {"fitting columns", [](TDataGridFrame& frame) { frame.AutoSizeColumns(); }},
};

class EscapePollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (ElementTranslatorClasses().ClassesOf(int32_t(vtFloat64)).isEmpty())
      ElementTranslatorClasses().Add(int32_t(vtFloat64), TranslatorClassOf<TElementTranslatorNumeric>());
  }
  // A grid in its own window, with rows to work on.
  static ComPtr<TSinkDataGrid> FilledGrid() {
    ComPtr<TSinkDataGrid> grid(NewObject<TSinkDataGrid>(nullptr, true));
    grid->Frame()->Add(Ramp(kRows), 1);
    QCoreApplication::processEvents();
    return grid;
  }
};

TEST_F(EscapePollTest, WhatArrivesMeanwhileWaitsAndTheGridsWindowClosesAfterTheOperation) {
  for (const TOperationCase& operation : kOperations) {
    SCOPED_TRACE(operation.name);
    ComPtr<TSinkDataGrid> grid = FilledGrid();
    int handled = 0;
    TMessageWindow window(
        [&](const TMessage& message) { return intptr_t(message.Msg == kPostedMessage && ++handled); });
    TOtherWindow other;
    other.show();
    ASSERT_TRUE(PostMessage(window.Handle(), kPostedMessage));
    QCoreApplication::postEvent(grid->Form(), new QCloseEvent);
    QCoreApplication::postEvent(&other, new QCloseEvent);

    operation.run(*grid->Frame());
    EXPECT_EQ(handled, 0) << "the message ran inside the operation";
    EXPECT_EQ(other.Closes, 1) << "a window the grid does not hold refused to close";
    ASSERT_TRUE(grid->Frame());
    EXPECT_TRUE(grid->Form()->isVisible());

    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(handled, 1);
    EXPECT_FALSE(grid->Frame()) << "the close asked during the operation was lost";
    grid->HideNotify();
  }
}

// The answers a user gives a box: its close button and Return on its default button.
struct TAnswerCase {
  const char* name;
  std::function<QEvent*()> answer;
  int result;
};

const TAnswerCase kAnswers[] = {
    {"close button", [] { return new QCloseEvent; }, QDialog::Rejected},
    {"Return", [] { return new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier); }, QDialog::Accepted},
};

TEST_F(EscapePollTest, ABoxThatOpensDuringAnOperationTakesItsAnswer) {
  for (const TAnswerCase& answer : kAnswers) {
    SCOPED_TRACE(answer.name);
    ComPtr<TSinkDataGrid> grid = FilledGrid();
    int result = -1;
    // Queued invocations run inside the look at Escape; this one opens a box there.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
          QDialog box;
          auto* ok = new QPushButton(QStringLiteral("OK"), &box);
          ok->setDefault(true);
          QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
          QTimer::singleShot(kForcedEndMs, &box, [&box] { box.done(kForcedResult); });
          QCoreApplication::postEvent(&box, answer.answer());
          result = box.exec();
        },
        Qt::QueuedConnection);
    grid->Frame()->Add(Ramp(kRows), 2);
    EXPECT_EQ(result, answer.result);
    grid->HideNotify();
  }
}

}  // namespace
