// SPDX-License-Identifier: GPL-3.0-or-later
// The generator window on the demo generator: its first bounds and the stored ones, the letter
// keys, the keyboard focus on the value rows, the drag rule, the colour schemes shared by all
// windows, the toolbars fed from one pool, the mode list at the screen's bottom, and closing with
// the generator.
#include "generator/awg_form.h"

#include "core/resources/app_ini.h"
#include "core/resources/kx_strings.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/tests/app_environment.h"
#include "core/tasks/task_system.h"
#include "coregui/uibase/property_user_value.h"
#include "coregui/uibase/settings_frame.h"
#include "coregui/uibase/settings_frame_registry.h"
#include "coregui/uibase/settings_window_presenter.h"
#include "generator/demo_fg.h"
#include "generator/generator_display_frame.h"
#include "generator/generator_property_row_connected.h"
#include "generator/round_label.h"
#include "generator/tests/test_application.h"
#include "generator/tests/test_valid_generator.h"
#include "scheme/source_signal_generator.h"
#include "toolbars/generator_toolbar_frames.h"
#include "toolbars/kx_toolbar.h"
#include "toolbars/toolbar_items.h"
#include "ui/generator_display_settings.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class AWGFormTest : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    EnsureGeneratorTestApplication();
    InitializeKXStrings();
    InitializeAppIni();
    InitializeTaskSystem(2);
    RegisterGeneratorToolbarLayouts();
    generator = ComPtr<TDemoFG>(NewObject<TDemoFG>(QStringLiteral("QV5")));
  }
  void TearDown() override {
    generator = nullptr;
    FinalizeTaskSystem();
    FinalizeAppIni();
    AppEnvironmentTest::TearDown();
  }
  std::unique_ptr<TAWGForm> OpenWindow(IFunctionGenerator* g) {
    auto form = std::make_unique<TAWGForm>();
    form->SetGenerator(g);
    return form;
  }
  std::unique_ptr<TAWGForm> OpenActiveWindow() {
    auto form = OpenWindow(generator.get());
    form->show();
    QApplication::setActiveWindow(form.get());
    return form;
  }
  // While it lives, a value dialog that a row opens only records the name of the row's item.
  struct TRecordedValueDialogs {
    QStringList opened;
    const TUserDefinedValueEditor previous = SetUserDefinedValueEditor([this](IKxProperty* property, QWidget*) {
      opened << property->GetItemName();
      return false;
    });
    TRecordedValueDialogs() = default;
    TRecordedValueDialogs(const TRecordedValueDialogs&) = delete;
    ~TRecordedValueDialogs() { SetUserDefinedValueEditor(previous); }
  };
  static QStringList ItemNames(const TKxSpTBXToolbar& toolbar) {
    QStringList names;
    for (const QAction* item : toolbar.Items().Items()) names << item->objectName();
    return names;
  }

  ComPtr<TDemoFG> generator;
};

}  // namespace

TEST_F(AWGFormTest, AFirstWindowTakesTheDefaultBoundsAndReopensWhereItWas) {
  auto form = OpenWindow(generator.get());
  const TRect first = form->DefaultBoundsRect();
  EXPECT_EQ(first.Right - first.Left, 750);
  EXPECT_EQ(first.Bottom - first.Top, 375);
  EXPECT_TRUE(form->AlwaysOnTop()) << "no stored switch opens the window on top";
  form->setGeometry(40, 50, 700, 360);
  form->SetAlwaysOnTop(false);
  form.reset();
  {
    TAppIniAccess ini;
    EXPECT_EQ(ini->ReadInteger(QStringLiteral("AWG control window for %1").arg(generator->GetNumber()),
                               QStringLiteral("Width"), 0),
              700);
  }
  auto again = OpenWindow(generator.get());
  EXPECT_EQ(again->DefaultBoundsRect(), (TRect{40, 50, 740, 410}));
  EXPECT_FALSE(again->AlwaysOnTop());
}

TEST_F(AWGFormTest, BoundsThatAreNoNumbersFallBackToTheDefault) {
  {
    TAppIniAccess ini;
    const QString section = QStringLiteral("AWG control window for %1").arg(generator->GetNumber());
    ini->WriteString(section, QStringLiteral("Left"), QStringLiteral("left"));
    ini->WriteString(section, QStringLiteral("Width"), QStringLiteral("-30"));
  }
  auto form = OpenWindow(generator.get());
  const TRect bounds = form->DefaultBoundsRect();
  EXPECT_GT(bounds.Right - bounds.Left, 0);
  EXPECT_GT(bounds.Bottom - bounds.Top, 0);
}

TEST_F(AWGFormTest, ALetterKeyWithoutModifierOpensItsValueDialog) {
  TRecordedValueDialogs dialogs;
  const auto form = OpenActiveWindow();
  QTest::keyClick(form.get(), Qt::Key_F);
  QTest::keyClick(form.get(), Qt::Key_F, Qt::ShiftModifier);
  QTest::keyClick(form.get(), Qt::Key_A);
  EXPECT_EQ(dialogs.opened, (QStringList{"Frequency", "Amplitude"}));
}

// The window opens with the focus on its first value row's tag, Tab goes from row to row and
// round again, the focused tag shows its outline, and Return opens the row's value dialog.
TEST_F(AWGFormTest, TheKeyboardFocusGoesFromValueRowToValueRowAndShows) {
  TRecordedValueDialogs dialogs;
  const auto form = OpenActiveWindow();
  QApplication::processEvents();
  QStringList rows, items;
  for (TGeneratorPropertyRowConnected* row : form->Display()->Rows())
    if (row->isVisible()) {
      rows << row->Description();
      items << row->KxProperty()->GetItemName();
    }
  ASSERT_GE(rows.size(), 2);
  const auto focusedTag = [] { return qobject_cast<TRoundLabel*>(QApplication::focusWidget()); };
  QStringList visited;
  for (int i = 0; i <= rows.size(); ++i) {
    if (i > 0) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited << (focusedTag() ? focusedTag()->Caption() : QStringLiteral("(no row)"));
  }
  EXPECT_EQ(visited, rows + QStringList{rows.front()});

  TRoundLabel* first = focusedTag();
  ASSERT_TRUE(first);
  const QImage focused = first->grab().toImage();
  QTest::keyClick(first, Qt::Key_Tab);
  EXPECT_NE(first->grab().toImage(), focused) << "the outline goes with the focus";
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(dialogs.opened, QStringList{items[1]});
}

// Placed at the screen's bottom, the burst mode list opens above its box; with room below it
// stays where the style puts it, on the box.
TEST_F(AWGFormTest, TheModeListOpensUpwardsWhereThereIsNoRoomBelow) {
  auto form = OpenWindow(generator.get());
  form->show();
  QApplication::processEvents();
  const QRect screen = form->screen()->availableGeometry();
  auto* box = form->BottomToolbar()->findChild<QComboBox*>();
  ASSERT_TRUE(box && box->isVisible() && box->count() > 1);
  for (const bool low : {true, false}) {
    SCOPED_TRACE(low ? "low" : "high");
    form->move(screen.left(), low ? screen.bottom() - form->frameGeometry().height() + 1 : screen.top());
    QApplication::processEvents();
    box->showPopup();
    const QRect list = box->view()->window()->geometry();
    const int boxTop = box->mapToGlobal(QPoint(0, 0)).y();
    if (low) {
      EXPECT_LT(list.bottom(), boxTop);
      EXPECT_GE(list.top(), screen.top());
    } else {
      EXPECT_GE(list.bottom(), boxTop + box->height());
    }
    box->hidePopup();
  }
}

TEST_F(AWGFormTest, OnlyOneTimeDomainSourceIsAcceptedAsWaveform) {
  auto form = OpenWindow(generator.get());
  const ComPtr<TSourceSignalGenerator> time(NewObject<TSourceSignalGenerator>(nullptr));
  const ComPtr<TSourceSignalGenerator> spectrum(NewObject<TSourceSignalGenerator>(nullptr));
  spectrum->SetDomain(dmFrequency);
  EXPECT_TRUE(form->AcceptsDraggedObjects({ComPtr<IInterface>(QueryAs<IInterface>(time.get()))}));
  EXPECT_FALSE(form->AcceptsDraggedObjects({ComPtr<IInterface>(QueryAs<IInterface>(spectrum.get()))}));
  EXPECT_FALSE(form->AcceptsDraggedObjects(
      {ComPtr<IInterface>(QueryAs<IInterface>(time.get())), ComPtr<IInterface>(QueryAs<IInterface>(time.get()))}));
  EXPECT_FALSE(form->AcceptsDraggedObjects({}));
  for (const auto& s : {time, spectrum}) QueryAs<IHide>(s.get())->Hide();
}

TEST_F(AWGFormTest, ASchemeChosenInOneWindowRecoloursAll) {
  auto first = OpenWindow(generator.get());
  const ComPtr<TDemoFG> other(NewObject<TDemoFG>(QStringLiteral("QV5")));
  auto second = OpenWindow(other.get());
  first->ColorSchemeActionOf(0)->trigger();  // "Night"
  TGeneratorDisplaySettings night;
  ASSERT_TRUE(AssignScheme(&night, QStringLiteral("Night")));
  EXPECT_EQ(second->Display()->Colors().BackGround, night.LCDColors().BackGround);
  EXPECT_EQ(second->Display()->Colors().On, night.LCDColors().On);
  first->ColorSchemeAction()->trigger();
  EXPECT_TRUE(first->ColorSchemeActionOf(0)->isChecked());
  EXPECT_FALSE(first->ColorSchemeActionOf(1)->isChecked());
  first->ColorSchemeActionOf(1)->trigger();  // back to "Ocean"
}

TEST_F(AWGFormTest, TheToolbarsShowTheLayoutsAndAnItemLivesOnOneOfThem) {
  auto form = OpenWindow(generator.get());
  const QStringList bottom = ItemNames(*form->BottomToolbar());
  EXPECT_TRUE(bottom.contains(QStringLiteral("TActionGeneratorOutputInvert")));
  EXPECT_TRUE(bottom.contains(QStringLiteral("TItemGeneratorBurstMode")));
  EXPECT_TRUE(ItemNames(*form->TopToolbar()).contains(QStringLiteral("TActionColorScheme")));

  form->ApplyToolbarLayout(true, QStringLiteral("TActionHelp,TActionGeneratorOutput"));
  EXPECT_EQ(ItemNames(*form->TopToolbar()), (QStringList{"TActionHelp", "TActionGeneratorOutput"}));
  EXPECT_FALSE(ItemNames(*form->BottomToolbar()).contains(QStringLiteral("TActionGeneratorOutput")));

  const auto noInvert = MakeTestValidFG(QString(), QStringLiteral("[Generator]\nSignalTypes=Sine;Square\n"));
  auto plain = OpenWindow(noInvert.get());
  const QStringList plainBottom = ItemNames(*plain->BottomToolbar());
  EXPECT_FALSE(plainBottom.contains(QStringLiteral("TActionGeneratorOutputInvert")));
  EXPECT_EQ(plainBottom.value(0), QStringLiteral("TActionGeneratorOutput"));
  EXPECT_TRUE(plainBottom.value(1).startsWith(QStringLiteral("CustomizerUniqueSeparator")));
}

TEST_F(AWGFormTest, AGeneratorGoingAwayClosesItsWindowWithItsPlacementStored) {
  auto* form = OpenWindow(generator.get()).release();
  QPointer<TAWGForm> watched(form);
  form->setGeometry(60, 70, 720, 380);
  const QString section = form->IniSection();
  QueryAs<IHide>(generator.get())->Hide();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watched.isNull());
  TAppIniAccess ini;
  EXPECT_EQ(ini->ReadInteger(section, QStringLiteral("Left"), 0), 60);
}

TEST_F(AWGFormTest, TheWindowOnTheDemoGeneratorAsTheUserSeesIt) {
  auto form = OpenWindow(generator.get());
  form->resize(750, 375);
  form->show();
  QApplication::processEvents();
  QApplication::processEvents();
  const QImage picture = form->grab().toImage();
  ASSERT_FALSE(picture.isNull());
  const QString folder = QString::fromLocal8Bit(qgetenv("LUMETRA_TEST_OUTPUT"));
  if (!folder.isEmpty()) picture.save(folder + QStringLiteral("/generator_window.png"));
  // Below the rows the column shows the scheme's background colour.
  const QColor background = ToQColor(form->Display()->Colors().BackGround);
  EXPECT_EQ(picture.pixelColor(picture.width() - 30, picture.height() - 60), background);
}

TEST_F(AWGFormTest, AToolbarPageAppliedInTheSettingsMovesItsItemsOffTheOtherToolbar) {
  RegisterGeneratorToolbarFrames();
  auto form = OpenWindow(generator.get());
  QStringList framed, grouping;
  const TSettingsWindowPresenter previous = SetSettingsWindowPresenter([&](const TSettingsWindowRequest& request) {
    EXPECT_EQ(request.boundsSection, QStringLiteral("AWG settings window"));
    for (const TSettingsPageRow& page : request.pages) {
      std::unique_ptr<TSettingsFrame> frame(page.frameClass.isEmpty() ? nullptr : CreateSettingsFrame(page.frameClass));
      (frame ? framed : grouping) << page.frameClass;
      auto* top = dynamic_cast<TToolbarFrameGeneratorTop*>(frame.get());
      if (!top) continue;
      top->Load(request.ini);
      top->SetCurrentSelection(QStringLiteral("TActionHelp,TActionGeneratorOutput"));
      request.onFrameApply(top);
    }
    return true;
  });
  form->ShowSettings();
  SetSettingsWindowPresenter(previous);
  EXPECT_EQ(framed,
            (QStringList{"TToolbarSizeGeneratorFrame", "TToolbarFrameGeneratorTop", "TToolbarFrameGeneratorBottom"}));
  EXPECT_EQ(ItemNames(*form->TopToolbar()), (QStringList{"TActionHelp", "TActionGeneratorOutput"}));
  EXPECT_FALSE(ItemNames(*form->BottomToolbar()).contains(QStringLiteral("TActionGeneratorOutput")));
}
