/*
 * Links the window of the compression test to the sink that owns it. Triggering the cylinder count
 * action looks up the sink's CylinderCount property and opens its edit dialog, while property
 * changes of the form go back to the sink's item list. Both handlers use the sink pointer without
 * a check, so the sink must outlive the window.
 */
#include "sinks/output/compression_test_window.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/property_user_value.h"
#include "objectmodel/items/item_list_object.h"
#include "signals/custom_sink.h"

#include <QToolBar>

TCompressionTestWindow::TCompressionTestWindow(TCustomSink* ASink, QWidget* AOwner)
    : TCustomBarDisplayWindow(AOwner), FSink(ASink), FAcCylinderCount(new TKXAction(this)) {
  FAcCylinderCount->setText(UIString(KXID_CYLINDER_COUNT) + QStringLiteral("..."));
  connect(FAcCylinderCount, &QAction::triggered, this, [this] {
    try {
      TKxInterfaceItemListObjectForward* items = FSink->InterfaceItems();
      // Looked up on each click; without a list, or when the item is no property, the click does
      // nothing.
      auto* item =
          items ? dynamic_cast<IKxProperty*>(items->InterfaceItemObjectOf(QStringLiteral("CylinderCount"))) : nullptr;
      if (item) EditPropertyUserDefinedValue(item, this);
    } catch (const std::exception& e) {
      ShowExceptionMessage(e);
    }
  });
  // After the always-on-top button.
  const QList<QAction*> actions = ToolBar()->actions();
  // insertAction appends when given null, so a toolbar with fewer than two actions gets the button
  // at its end.
  ToolBar()->insertAction(actions.size() > 1 ? actions[1] : nullptr, FAcCylinderCount);
  connect(this, &TOwnForm::PropertyChanged, this, [this](TOwnForm*, const QString& name) {
    if (TKxInterfaceItemListObjectForward* items = FSink->InterfaceItems()) items->Changed(name);
  });
}

TCompressionTestWindow::~TCompressionTestWindow() {
  if (const std::function<void()> destroying = std::move(OnDestroying)) destroying();
}

const TPublishedClass* TCompressionTestWindow::PublishedClass() const {
  static const TPublishedClass cls = [] {
    using T = TCompressionTestWindow;
    TPublishedClass c(QStringLiteral("TCompressionTestWindow"));
    c.Publish<T>()
        .Property(
            "AlwaysOnTop", [](const T& w) { return w.AlwaysOnTop(); }, [](T& w, bool v) { w.SetAlwaysOnTop(v); })
        .Method("FormToFront", &T::FormToFront);
    return c;
  }();
  return &cls;
}

void TCompressionTestWindow::FormToFront() {
  show();
  raise();
  activateWindow();
}
