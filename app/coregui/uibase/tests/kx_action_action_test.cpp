/*
 * Binds a Qt action to items registered on a test target and checks that caption, enabled state
 * and lifetime follow the item. Triggering or executing the action runs the bound item, a refused
 * item leaves the earlier binding in place, and an error from the item ends up as a message.
 */
#include "coregui/uibase/kx_action_action.h"

#include "coregui/tests/scripted_dialog_presenter.h"
#include "objectmodel/items/tests/property_fixture.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace {

class KxActionAction : public PropertyFixture {
 protected:
  ComPtr<IKxInterfaceItem> ItemOf(const QString& name) {
    target->items->RegisterInterfaceItem(target.get(), name, QString(), 0);
    return target->items->InterfaceItemOf(name);
  }
};

TEST_F(KxActionAction, RunsTheBoundActionAndFollowsItsState) {
  QWidget button;
  // The guarded pointer turns null once the action is deleted, which is how the end of the test
  // sees it.
  QPointer<TKxActionAction> action = new TKxActionAction(&button);
  button.addAction(action);
  action->SetKxAction(ItemOf("Start").get());
  EXPECT_EQ(action->text(), "Start");
  ASSERT_TRUE(action->KxAction());
  action->trigger();
  EXPECT_EQ(target->starts, 1);
  EXPECT_TRUE(action->Execute());
  EXPECT_EQ(target->starts, 2);
  target->items->SetEnabled("Start", false);
  EXPECT_FALSE(action->isEnabled());
  // The action goes with the item's object, out of the controls it sits on.
  target->items->Clear();
  // No event loop runs here, so deferred deletions have to be delivered by hand before the check.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(action.isNull());
  EXPECT_TRUE(button.actions().isEmpty());
}

TEST_F(KxActionAction, RefusesAnythingButAnActionAndKeepsItsBinding) {
  TKxActionAction action;
  // A binding is made first, so that the checks after a refusal can tell a kept item from an empty
  // one.
  action.SetKxAction(ItemOf("Start").get());
  for (IKxInterfaceItem* other : {ItemOf("Voltage").get(), static_cast<IKxInterfaceItem*>(nullptr)}) {
    try {
      action.SetKxAction(other);
      ADD_FAILURE() << "accepted a property";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "TKxActionAction only supports actions!");
    }
    EXPECT_EQ(action.text(), "Start");
    ASSERT_TRUE(action.KxAction());
    EXPECT_EQ(action.KxAction()->GetItemName(), "Start");
  }
}

TEST_F(KxActionAction, AFailingActionIsReportedNotThrownOutOfTheTrigger) {
  TScopedDialogPresenter presenter;
  TKxActionAction action;
  action.SetKxAction(ItemOf("Fail").get());
  action.trigger();
  EXPECT_EQ(presenter->Messages, QStringList{"failed"});
}

}  // namespace
