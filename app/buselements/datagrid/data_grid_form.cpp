/*
 * A window that leaves its removal to its owner: closing it only raises OnCloseRequest, its
 * destruction OnDestroying.
 */
#include "buselements/datagrid/data_grid_form.h"

#include <QCloseEvent>

TDataGridForm::TDataGridForm(QWidget* owner) : TOwnForm(owner) { setAttribute(Qt::WA_DeleteOnClose, false); }

TDataGridForm::~TDataGridForm() {
  // Moved to a local first, so the member no longer holds the hook while it runs.
  if (const std::function<void()> destroying = std::move(OnDestroying)) destroying();
}

const TPublishedClass* TDataGridForm::PublishedClass() const {
  static const TPublishedClass cls = [] {
    using T = TDataGridForm;
    TPublishedClass c(QStringLiteral("TDataGridForm"));
    c.Publish<T>()
        .Property(
            "AlwaysOnTop", [](const T& w) { return w.AlwaysOnTop(); }, [](T& w, bool v) { w.SetAlwaysOnTop(v); })
        .Method("FormToFront", &T::FormToFront);
    return c;
  }();
  return &cls;
}

void TDataGridForm::FormToFront() {
  show();
  raise();
  activateWindow();
}

void TDataGridForm::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps the window open.
  event->ignore();
  // Runs on a copy, so the handler may replace OnCloseRequest meanwhile.
  if (const std::function<void()> request = OnCloseRequest) request();
}
