#include "instrumentui/triggerwindows/trigger_system_form.h"

#include "core/resources/kx_strings.h"
#include "coregui/uibase/dpi_scaling.h"
#include "instrumentui/triggerframes/trigger_system_frame.h"

#include <QVBoxLayout>

namespace {
constexpr uint32_t kTriggerSystemTextID = 1049182;
}  // namespace

TTriggerSystemForm::TTriggerSystemForm(IInstrumentTrigger* ATrigger, QWidget* AOwner) : TTriggerWindow(AOwner) {
  setObjectName(QStringLiteral("TriggerSystemForm"));
  setWindowTitle(UIString(kTriggerSystemTextID));
  TriggerSystemConnectedFrame = new TTriggerSystemConnectedFrame(Content());
  ContentLayout()->addWidget(TriggerSystemConnectedFrame, 1);
  TriggerSystemConnectedFrame->OnTriggerHiding = [this](TTriggerSystemConnectedFrame*) { CloseForGoneTrigger(); };
  TriggerSystemConnectedFrame->SetInstrumentTrigger(ATrigger);
  resize(ScaleForDpi(739), ScaleForDpi(283) + pnlBottom->sizeHint().height());
}

bool TTriggerSystemForm::SourceAdvanced() const { return TriggerSystemConnectedFrame->SourceAdvanced(); }
void TTriggerSystemForm::SetSourceAdvanced(bool value) { TriggerSystemConnectedFrame->SetSourceAdvanced(value); }
void TTriggerSystemForm::SelectSourceAdvanced() { TriggerSystemConnectedFrame->SelectSourceAdvanced(); }
