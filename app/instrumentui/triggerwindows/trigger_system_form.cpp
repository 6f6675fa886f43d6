/*
 * Fills the common trigger window with the trigger system frame, binds the frame to the
 * instrument's trigger and passes the advanced-source calls on to it.
 */
#include "instrumentui/triggerwindows/trigger_system_form.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/dpi_scaling.h"
#include "instrumentui/triggerframes/trigger_system_frame.h"

#include <QVBoxLayout>

TTriggerSystemForm::TTriggerSystemForm(IInstrumentTrigger* ATrigger, QWidget* AOwner) : TTriggerWindow(AOwner) {
  setObjectName(QStringLiteral("TriggerSystemForm"));
  setWindowTitle(UIString(KXID_FORCE_TRIGGER));
  TriggerSystemConnectedFrame = new TTriggerSystemConnectedFrame(Content());
  ContentLayout()->addWidget(TriggerSystemConnectedFrame, 1);
  // Installed before SetInstrumentTrigger, so there is no moment in which a bound trigger could go
  // away without closing the window.
  TriggerSystemConnectedFrame->OnTriggerHiding = [this](TTriggerSystemConnectedFrame*) { CloseForGoneTrigger(); };
  TriggerSystemConnectedFrame->SetInstrumentTrigger(ATrigger);
  resize(ScaleForDpi(739), ScaleForDpi(283) + pnlBottom->sizeHint().height());
}

// The window keeps no copy of the advanced state; the frame alone holds it, so the two cannot
// disagree.
bool TTriggerSystemForm::SourceAdvanced() const { return TriggerSystemConnectedFrame->SourceAdvanced(); }
void TTriggerSystemForm::SetSourceAdvanced(bool value) { TriggerSystemConnectedFrame->SetSourceAdvanced(value); }
void TTriggerSystemForm::SelectSourceAdvanced() { TriggerSystemConnectedFrame->SelectSourceAdvanced(); }
