/*
 * Makes trigger windows through a factory that is installed at run time, and builds their
 * captions. A window deletes itself after closing. Its close event and its destructor both lead to
 * one report, which empties the callback as it takes it, so a close followed by the deletion tells
 * the owner once.
 */
#include "ui/triggerforms/trigger_window.h"

#include "core/objects/kx_object.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "signals/settings/trigger_interfaces.h"

#include <QCloseEvent>

#include <utility>

namespace {

// The static is built on the first call, so installing works in whatever order files initialise.
// It starts out empty and then tests false.
TTriggerWindowFactory& InstalledFactory() {
  static TTriggerWindowFactory factory;
  return factory;
}

// The instrument or channel a trigger is part of; the trigger itself when it stands alone.
ComPtr<IInterface> OwnerOf(ITrigger* trigger) {
  const ComPtr<IControlledObject> controlled = QueryAs<IControlledObject>(trigger);
  ComPtr<IInterface> controller = controlled ? controlled->GetController() : nullptr;
  return controller ? controller : ComPtr<IInterface>(trigger);
}

}  // namespace

TTriggerWindow::TTriggerWindow(QWidget* AOwner) : TOwnDialog(AOwner) {
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
}

TTriggerWindow::~TTriggerWindow() { ReportClosing(); }

void TTriggerWindow::closeEvent(QCloseEvent* event) {
  TOwnDialog::closeEvent(event);
  // A refused close leaves the window open, so the callback must stay in place for the later one.
  if (event->isAccepted()) ReportClosing();
}

void TTriggerWindow::CloseForGoneTrigger() {
  // Cleared first, because close() runs closeEvent, which would otherwise report.
  OnClosing = nullptr;
  close();
}

void TTriggerWindow::ReportClosing() {
  // Taken out first: the handler may clear it while it runs.
  const std::function<void()> closing = std::exchange(OnClosing, nullptr);
  if (closing) closing();
}

void InstallTriggerWindowFactory(TTriggerWindowFactory AFactory) { InstalledFactory() = std::move(AFactory); }

TTriggerWindow* NewTriggerWindow(IInterface* ASubject, QWidget* AOwner) {
  const TTriggerWindowFactory& factory = InstalledFactory();
  return factory && ASubject ? factory(ASubject, AOwner) : nullptr;
}

bool ShowsTriggerSystem(ITrigger* ATrigger) {
  return ATrigger && QueryAs<IInstrumentTrigger>(ATrigger) && !QueryAs<ITriggerInput>(ATrigger);
}

QString TriggerWindowCaption(ITrigger* ATrigger) {
  if (!ATrigger) return UIString(KXID_TRIGGER_PROPERTIES);
  const ComPtr<IKXObject> owner = QueryAs<IKXObject>(OwnerOf(ATrigger));
  QString caption = owner ? owner->GetName(0, nfAliasIfAvailable | nfShort) : QString();
  // Owner "A" with input "B" gives "A.B" before the dash.
  if (const ComPtr<ITriggerInput> input = QueryAs<ITriggerInput>(ATrigger))
    caption += QLatin1Char('.') + input->GetName();
  return caption + QStringLiteral(" - ") + UIString(KXID_TRIGGER_PROPERTIES);
}
