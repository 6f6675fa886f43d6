/*
 * Sends enter and leave events to a time scale that shares a window with a combo box, and checks
 * which of the two holds the keyboard focus afterwards. The fixture shows and activates the window
 * before each test and gives the combo box the focus, so both tests start from the same state.
 * Each test adds the source itself, since the scale behaves differently without one, and the
 * teardown takes it out again.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEnterEvent>
#include <QVBoxLayout>

#include "graph/base_scales.h"
#include "signals/custom_source.h"

namespace {

class TPlainSource : public TCustomSource {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{0E6B1C2D-5A4F-4B8E-9C71-2D3E4F5A6B03}");
  static constexpr const char* kClassName = "TPlainSource";
  explicit TPlainSource(IInterface* controller) : TCustomSource(controller) {}
  const TSignalClass& SignalClass() const override { return SignalClassOf<TPlainSource>(); }
};

// A window with a scale and a combo box, active with the keyboard as when the user works in it.
class SourceScaleFocus : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&window);
    scale = new TSourceTimeScale(&window);
    scale->DestroyIfNoSources = false;
    combo = new QComboBox(&window);
    combo->addItems({"a", "b"});
    layout->addWidget(scale);
    layout->addWidget(combo);
    window.show();
    // The window system gives it the keyboard.
    window.activateWindow();
    // Showing and activating the window take effect through events, so these are handled before
    // the focus is asked for.
    QCoreApplication::processEvents();
    combo->setFocus();
  }
  // Members are destroyed in reverse order, source before window, which owns the scale. Removing
  // the source here ends their link while both still exist.
  void TearDown() override { scale->Remove(source.get()); }
  void Enter() {
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), scale->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(scale, &enter);
  }
  void Leave() {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(scale, &leave);
  }

  QWidget window;
  TSourceTimeScale* scale = nullptr;
  QComboBox* combo = nullptr;
  ComPtr<TPlainSource> source{NewObject<TPlainSource>(nullptr)};
};

TEST_F(SourceScaleFocus, TakesTheFocusOnEntryOnlyWithSources) {
  ASSERT_TRUE(window.isActiveWindow());
  Enter();
  EXPECT_TRUE(combo->hasFocus());
  scale->Add(source.get());
  Enter();
  EXPECT_TRUE(scale->hasFocus());
  Leave();
  EXPECT_FALSE(scale->hasFocus());
}

TEST_F(SourceScaleFocus, LeavesADroppedDownComboListOpen) {
  scale->Add(source.get());
  combo->showPopup();
  ASSERT_TRUE(combo->view()->isVisible());
  Enter();
  EXPECT_TRUE(combo->view()->isVisible());
  EXPECT_FALSE(scale->hasFocus());
  combo->hidePopup();
}

}  // namespace
