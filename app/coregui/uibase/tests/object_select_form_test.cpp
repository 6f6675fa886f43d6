/*
 * Drives the object selection dialog without a user. SelectObjectsOnForm hands its form to the
 * installed dialog presenter, here a scripted one that ticks rows by their text, can drop an
 * object while the form is open and then presses a button. What the presenter noted is compared
 * with the list that comes back. The fixture installs the presenter before each test and removes
 * it afterwards, and its object list is the only owner of the objects, which the test on vanishing
 * objects relies on.
 */
#include "coregui/uibase/object_select_form.h"

#include "core/objects/kx_object.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/dialog_presenter.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

class TPickable : public TKXObject {
 public:
  explicit TPickable(IInterface* controller = nullptr) : TKXObject(controller) {}
  QUuid ClassGUID() const override {
    return QUuid(0x6A1C0F17u, 0x51E1, 0x4C7A, 0x9B, 0x21, 0x0E, 0x5D, 0x33, 0x48, 0x72, 0x16);
  }
};

// Ticks the rows named in tick, runs during() while the form is open, and presses OK or Cancel.
struct TTickingPresenter : TDialogPresenter {
  QStringList tick;
  bool pressOK = true;
  std::function<void()> during;
  QStringList shownRows;
  QString title;
  int shown = 0;
  int rowsAfter = 0;
  int32_t ShowMessage(TMessageRequest&) override { return mrOk; }
  // Runs straight through with no event loop. The ticks are set before during() runs, so an object
  // can disappear after it was ticked.
  bool ExecuteDialog(QDialog& dialog) override {
    ++shown;
    // The cast to a reference throws std::bad_cast if another kind of dialog arrives.
    auto& form = dynamic_cast<TObjectSelectFrm&>(dialog);
    title = form.windowTitle();
    for (int i = 0; i < form.ListView()->topLevelItemCount(); ++i) {
      QTreeWidgetItem* row = form.ListView()->topLevelItem(i);
      shownRows << row->text(0);
      if (tick.contains(row->text(0))) row->setCheckState(0, Qt::Checked);
    }
    if (during) during();
    rowsAfter = form.ListView()->topLevelItemCount();
    // OK is the default button, Cancel the other one.
    for (QPushButton* b : form.findChildren<QPushButton*>())
      if (b->isDefault() == pressOK) b->click();
    return form.result() == QDialog::Accepted;
  }
};

class ObjectSelectForm : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"scope A", "scope B", "meter"}) {
      ComPtr<TPickable> object(NewObject<TPickable>());
      object->SetAlias(QString::fromLatin1(name));
      // The list takes its own reference; the local one ends with each pass of the loop.
      objects.append(ComPtr<IInterface>(object->OwnUnknown()));
    }
    SetDialogPresenter(presenter);
  }
  void TearDown() override { SetDialogPresenter(nullptr); }
  QStringList Aliases(const TInterfaceList& list) {
    QStringList names;
    for (const ComPtr<IInterface>& o : list) names << QueryAs<IKXObject>(o)->GetAlias();
    return names;
  }
  TInterfaceList objects;
  // Shared with the dialog presenter setting, so that the tests can still script it and read its
  // notes.
  std::shared_ptr<TTickingPresenter> presenter = std::make_shared<TTickingPresenter>();
};

TEST_F(ObjectSelectForm, OKGivesTheTickedObjectsInRowOrderAndCancelNone) {
  struct Case {
    QStringList tick;
    bool pressOK;
    QStringList picked;
  };
  const Case cases[] = {
      {{"meter", "scope A"}, true, {"scope A", "meter"}},
      {{}, true, {}},
      {{"scope B"}, false, {}},
  };
  for (const Case& c : cases) {
    presenter->tick = c.tick;
    presenter->pressOK = c.pressOK;
    // The same presenter serves each case and appends its rows, so the old ones must go first.
    presenter->shownRows.clear();
    EXPECT_EQ(Aliases(SelectObjectsOnForm(QStringLiteral("Disconnect"), objects)), c.picked)
        << c.tick.join(',').toStdString();
    EXPECT_EQ(presenter->shownRows, QStringList({"scope A", "scope B", "meter"}));
    EXPECT_EQ(presenter->title, QStringLiteral("Disconnect"));
  }
}

TEST_F(ObjectSelectForm, IsNotShownWithoutRows) {
  EXPECT_TRUE(SelectObjectsOnForm(QStringLiteral("Disconnect"), {}).isEmpty());
  // Objects without a name are no rows either.
  EXPECT_TRUE(SelectObjectsOnForm(QStringLiteral("Disconnect"), {ComPtr<IInterface>()}).isEmpty());
  EXPECT_EQ(presenter->shown, 0);
}

TEST_F(ObjectSelectForm, AnObjectThatGoesAwayLosesItsRow) {
  TInterfaceList held = objects;
  // The copy in held shares the objects; without this line the fixture's references would keep
  // "scope B" alive.
  objects.clear();  // the form's caller holds them only through this list
  presenter->tick = QStringList({"scope A", "scope B"});
  presenter->during = [&] { held.removeAt(1); };  // "scope B" is destroyed while the form is open
  EXPECT_EQ(Aliases(SelectObjectsOnForm(QStringLiteral("Disconnect"), held)), QStringList({"scope A"}));
  // Three rows less the destroyed one. Its tick goes with it, so only "scope A" is returned.
  EXPECT_EQ(presenter->rowsAfter, 2);

  TObjectSelectFrm form;
  // After the removal above index 1 is "meter". The form gets a bare pointer and must not keep the
  // object alive, or its row would stay below.
  form.Add(QueryAs<IKXObject>(held[1]).get());
  ASSERT_EQ(form.ListView()->topLevelItemCount(), 1);
  held.removeAt(1);
  EXPECT_EQ(form.ListView()->topLevelItemCount(), 0);
  EXPECT_TRUE(form.CheckedObjects().isEmpty());
}

}  // namespace
