/*
 * Fills the common trigger window with the properties frame of one trigger and closes it when the
 * frame reports that trigger gone.
 */
#include "instrumentui/triggerwindows/trigger_properties_form.h"

#include "coregui/uibase/dpi_scaling.h"
#include "instrumentui/triggerframes/trigger_properties_frame_connected.h"

#include <QVBoxLayout>

TTriggerPropertiesForm::TTriggerPropertiesForm(ITrigger* ATrigger, QWidget* AOwner) : TTriggerWindow(AOwner) {
  setObjectName(QStringLiteral("TriggerPropertiesForm"));
  TriggerPropertiesFrameConnected = new TTriggerPropertiesFrameConnected(Content());
  ContentLayout()->addWidget(TriggerPropertiesFrameConnected, 1);
  // Set before the trigger is bound, so the window can already answer if the trigger goes away.
  TriggerPropertiesFrameConnected->OnTriggerHiding = [this](TTriggerPropertiesFrameConnected*) {
    CloseForGoneTrigger();
  };
  TriggerPropertiesFrameConnected->SetTrigger(ATrigger);
  resize(ScaleForDpi(741), ScaleForDpi(282) + pnlBottom->sizeHint().height());
}
