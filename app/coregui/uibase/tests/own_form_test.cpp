#include "coregui/uibase/own_form.h"

#include "coregui/objects/global_image_lists.h"
#include "coregui/objects/kx_image_list.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/application_help.h"
#include "coregui/uibase/main_form.h"
#include "coregui/uibase/own_action_manager.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QToolBar>
#include <QWindow>

#include <vector>

TEST(OwnForm, AlwaysOnTopActionFollowsTheWindowAndClosingDeletesIt) {
  QPointer<TOwnForm> form = new TOwnForm;
  form->show();
  EXPECT_FALSE(form->AlwaysOnTop());
  form->AlwaysOnTopAction()->trigger();
  EXPECT_TRUE(form->AlwaysOnTop());
  EXPECT_TRUE(form->isVisible());
  form->SetAlwaysOnTop(false);
  EXPECT_FALSE(form->AlwaysOnTopAction()->isChecked());
  form->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form.isNull());
}

namespace {

TEST(OwnForm, AlwaysOnTopKeepsTheWindowInFrontOfTheMainWindowOnly) {
  QWidget main;
  SetApplicationMainForm(&main);
  QWidget owner;
  owner.show();
  QPointer<TOwnForm> form = new TOwnForm(&owner);
  form->show();
  QStringList changed;
  QObject::connect(form.data(), &TOwnForm::PropertyChanged,
                   [&](TOwnForm* sender, const QString& name) { changed << (sender == form ? name : QString()); });
  ASSERT_TRUE(form->windowHandle());
  EXPECT_EQ(form->windowHandle()->transientParent(), nullptr) << "off: a z-order of its own";
  form->AlwaysOnTopAction()->trigger();
  EXPECT_TRUE(form->AlwaysOnTop());
  EXPECT_EQ(form->windowHandle()->transientParent(), main.windowHandle());
  form->hide();
  form->show();
  EXPECT_EQ(form->windowHandle()->transientParent(), main.windowHandle()) << "kept when shown again";
  form->SetAlwaysOnTop(true);
  form->SetAlwaysOnTop(false);
  EXPECT_EQ(form->windowHandle()->transientParent(), nullptr);
  EXPECT_EQ(changed, QStringList({"AlwaysOnTop", "AlwaysOnTop"})) << "one notice per change";
  SetApplicationMainForm(nullptr);
  delete form;
}

// The window systems read a window's kind and transient parent when it is mapped, and keep only
// tool windows in front of their transient parents.
TEST(OwnForm, AWindowInFrontIsMappedAsAToolWindowOfTheWindowItFloatsOver) {
  QWidget main;
  main.show();
  SetApplicationMainForm(&main);
  struct TMapping {
    Qt::WindowType kind;
    QWindow* parent;
  };
  std::vector<TMapping> mappings;
  QPointer<TOwnForm> form = new TOwnForm;
  const auto watch = [&] {
    QObject::connect(form->windowHandle(), &QWindow::visibleChanged, form.data(), [&](bool visible) {
      if (visible) mappings.push_back({form->windowType(), form->windowHandle()->transientParent()});
    });
  };
  form->SetAlwaysOnTop(true);  // before its first showing, as edit forms and meters are
  ASSERT_TRUE(form->windowHandle());
  watch();
  form->show();
  ASSERT_EQ(mappings.size(), 1u);
  EXPECT_EQ(mappings.back().kind, Qt::Tool);
  EXPECT_EQ(mappings.back().parent, main.windowHandle());
  // Off, it is a plain window of its own, mapped again at once.
  form->SetAlwaysOnTop(false);
  ASSERT_TRUE(form->isVisible());
  if (form->windowHandle()) watch();
  form->hide();
  form->show();
  ASSERT_FALSE(mappings.empty());
  EXPECT_EQ(mappings.back().kind, Qt::Window);
  EXPECT_EQ(mappings.back().parent, nullptr);
  // Switched on while shown (as the value windows are): shown again in front of the main window.
  mappings.clear();
  watch();
  form->SetAlwaysOnTop(true);
  EXPECT_TRUE(form->isVisible());
  ASSERT_FALSE(mappings.empty());
  EXPECT_EQ(mappings.back().kind, Qt::Tool);
  EXPECT_EQ(mappings.back().parent, main.windowHandle());
  // Without a task-bar button it stays a tool window when it is no longer in front.
  form->SetShowOnTaskBar(false);
  form->SetAlwaysOnTop(false);
  EXPECT_EQ(form->windowType(), Qt::Tool);
  EXPECT_EQ(form->windowHandle()->transientParent(), nullptr);
  form->SetShowOnTaskBar(true);
  EXPECT_EQ(form->windowType(), Qt::Window);
  SetApplicationMainForm(nullptr);
  delete form;
}

// Sends a key to the control as the platform does: the shortcut override first, then, when the
// override was accepted, the key press.
bool OverrideAccepted(QWidget* control, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
  QKeyEvent override(QEvent::ShortcutOverride, key, modifiers, text);
  override.ignore();
  QApplication::sendEvent(control, &override);
  if (override.isAccepted()) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(control, &press);
  }
  return override.isAccepted();
}

TEST(OwnForm, KeysGoToTheOwnedManagersFirstAndOtherwiseToTheFocusedControl) {
  auto* form = new TOwnForm;
  auto* edit = new QLineEdit(form);
  auto* holder = new QObject(form);  // managers are found at any depth
  auto* manager = new TOwnActionManager(holder);
  int runs = 0;
  auto* action = new QAction;
  action->setShortcuts({QKeySequence(Qt::Key_A), QKeySequence(Qt::Key_Escape), QKeySequence(Qt::Key_Left)});
  QObject::connect(action, &QAction::triggered, [&runs] { ++runs; });
  manager->AddAction(action);
  manager->SetShortCutsEnabled(false);  // only the window asks it, not the process-wide list

  EXPECT_TRUE(OverrideAccepted(edit, Qt::Key_A, Qt::NoModifier, "a"));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(edit->text(), "");  // consumed
  EXPECT_TRUE(OverrideAccepted(edit, Qt::Key_B, Qt::NoModifier, "b"));
  EXPECT_EQ(edit->text(), "b");  // no manager took it: an ordinary keystroke
  // Navigation keys keep their ordinary path even when a manager knows them.
  OverrideAccepted(edit, Qt::Key_Escape, Qt::NoModifier, {});
  OverrideAccepted(edit, Qt::Key_Left, Qt::NoModifier, {});
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(OverrideAccepted(edit, Qt::Key_A, Qt::NoModifier, "a"));
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(edit->text(), "b");
  delete form;
}

}  // namespace

namespace {

int32_t shownHelpContext = -1;

class THelpedForm : public TOwnForm {
 protected:
  int32_t GetHelpContext() const override { return 4711; }
};

}  // namespace

TEST(OwnForm, HelpTaskBarButtonAndTheAlwaysOnTopImage) {
  SetApplicationHelp(nullptr);
  auto* plain = new TOwnForm;
  EXPECT_FALSE(plain->ActionHelp()->isEnabled());
  EXPECT_FALSE(plain->AlwaysOnTopAction()->icon().isNull());
  EXPECT_TRUE(plain->ShowOnTaskBar());
  plain->show();
  plain->SetShowOnTaskBar(false);
  EXPECT_TRUE(plain->windowFlags().testFlag(Qt::Tool));
  EXPECT_TRUE(plain->isVisible());
  plain->SetShowOnTaskBar(true);
  EXPECT_FALSE(plain->windowFlags().testFlag(Qt::Tool));
  delete plain;

  SetApplicationHelp([](int32_t context) { shownHelpContext = context; });
  auto* helped = new THelpedForm;
  EXPECT_TRUE(helped->ActionHelp()->isEnabled());
  helped->ActionHelp()->trigger();
  EXPECT_EQ(shownHelpContext, 4711);
  delete helped;
  SetApplicationHelp(nullptr);
}

// Window managers put a window without a place in the screen's top left corner, which is where a
// maximised main window has its menus.
TEST(OwnForm, AWindowWithoutAPlaceOpensInTheMainWindowsWorkAreaAndKeepsAGivenPlace) {
  QMainWindow main;
  main.setMenuBar(new QMenuBar);
  main.menuBar()->addMenu(QStringLiteral("File"));
  main.addToolBar(QStringLiteral("Tools"))->addAction(QStringLiteral("Start"));
  main.setCentralWidget(new QWidget);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  main.setGeometry(screen.adjusted(0, 0, -screen.width() / 4, -screen.height() / 4));
  main.show();
  SetApplicationMainForm(&main);
  ASSERT_GT(main.centralWidget()->mapToGlobal(QPoint(0, 0)).y(), main.geometry().top());

  // A registered work area takes the place of all below the tool bars.
  auto* toolbarRow = new QWidget(main.centralWidget());
  toolbarRow->setGeometry(0, 0, main.centralWidget()->width(), 40);
  auto* graphs = new QWidget(main.centralWidget());
  graphs->setGeometry(0, 40, main.centralWidget()->width(), main.centralWidget()->height() - 40);
  toolbarRow->show();
  graphs->show();
  SetApplicationWorkArea(graphs);
  const QRect work(graphs->mapToGlobal(QPoint(0, 0)), graphs->size());

  std::vector<QPoint> places;
  for (int i = 0; i < 3; ++i) {
    auto* form = new TOwnForm;
    form->resize(120, 80);
    form->show();
    const QRect frame = form->frameGeometry();
    EXPECT_TRUE(work.contains(frame.topLeft())) << i << ": " << frame.x() << ',' << frame.y();
    EXPECT_TRUE(screen.contains(frame)) << i;
    places.push_back(frame.topLeft());
    delete form;
  }
  EXPECT_NE(places[0], places[1]) << "each new window a step further";
  EXPECT_NE(places[1], places[2]);

  // A window larger than the work area still keeps its top edge below the menus.
  auto* large = new TOwnForm;
  large->resize(screen.size());
  large->show();
  EXPECT_GE(large->frameGeometry().top(), work.top());
  delete large;

  // A remembered place is kept, also on a later showing.
  auto* placed = new TOwnForm;
  placed->setGeometry(screen.left() + 5, screen.top() + 7, 100, 60);
  placed->show();
  EXPECT_EQ(placed->geometry().topLeft(), screen.topLeft() + QPoint(5, 7));
  placed->hide();
  placed->show();
  EXPECT_EQ(placed->geometry().topLeft(), screen.topLeft() + QPoint(5, 7));
  delete placed;
  SetApplicationWorkArea(nullptr);
  SetApplicationMainForm(nullptr);
}
