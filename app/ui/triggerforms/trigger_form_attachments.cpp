#include "ui/triggerforms/trigger_form_attachments.h"

#include "core/iff/iff_helper.h"
#include "coregui/uibase/main_form.h"
#include "graph/settings_menu_hooks.h"
#include "objectmodel/routines/desktop_routines.h"
#include "signals/settings/trigger_interfaces.h"
#include "ui/attachments/object_attachments_io.h"
#include "ui/editrows/instrument_controls.h"
#include "ui/triggerforms/trigger_window.h"

namespace {

TRect BoundsOf(const QWidget* window) {
  const QRect g = window->geometry();
  return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

// The remembered place moved onto the desktop where needed, and the always-on-top state.
void ApplyState(TTriggerWindow* form, const TFormStateAttachementTriggerProperties& state) {
  const TRect& r = state.Location();
  if (r.Right - r.Left > 0 && r.Bottom - r.Top > 0) {
    const TRect placed = RectOnDesktop(r);
    form->setGeometry(placed.Left, placed.Top, placed.Right - placed.Left, placed.Bottom - placed.Top);
  }
  form->SetAlwaysOnTop(state.AlwaysOnTop());
}

}  // namespace

TFormAttachementTriggerProperties::TFormAttachementTriggerProperties(IInterface* ASubject)
    : TFormAttachement(ASubject) {
  const ComPtr<ITrigger> trigger = QueryAs<ITrigger>(ASubject);
  if (!trigger) return;
  TTriggerWindow* form = NewTriggerWindow(ASubject, ApplicationMainForm());
  if (!form) return;
  form->setWindowTitle(TriggerWindowCaption(trigger.get()));
  form->OnClosing = [this] { WindowClosing(); };
  SetForm(form);
  form->show();
  if (const auto* state = TryGetFor<TFormStateAttachementTriggerProperties>(ASubject)) ApplyState(form, *state);
}

TFormAttachementTriggerProperties::~TFormAttachementTriggerProperties() {
  // Freed with its subject while the window stays until it closes itself: it must not call back.
  if (TTriggerWindow* form = TriggerForm()) form->OnClosing = nullptr;
}

TTriggerWindow* TFormAttachementTriggerProperties::TriggerForm() const {
  // Only trigger windows are ever attached here.
  return static_cast<TTriggerWindow*>(Form());
}

void TFormAttachementTriggerProperties::WindowClosing() {
  if (const ComPtr<IInterface> subject = Subject()) {
    auto* state = GetFor<TFormStateAttachementTriggerProperties>(subject.get());
    state->SetLocation(BoundsOf(TriggerForm()));
    state->SetAlwaysOnTop(TriggerForm()->AlwaysOnTop());
  }
  // Unhooks the window before it is destroyed, so the destruction reaches nothing of this.
  delete this;
}

uint32_t TFormAttachementTriggerProperties::LoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk) {
  const uint32_t result = TFormAttachement::LoadFromIFFStream(AIFF, AChunk);
  if (TTriggerWindow* form = TriggerForm()) {
    TIFFHelper h(AIFF, AChunk);
    form->SetAlwaysOnTop(h.ReadLongBool("ATOP", form->AlwaysOnTop()));
    if (form->IsTriggerSystem()) form->SetSourceAdvanced(h.ReadLongBool("TSAV", form->SourceAdvanced()));
  }
  return result;
}

uint32_t TFormAttachementTriggerProperties::SaveToIFFStream(TIFFStream* AIFF, PChunkItem AChunk) {
  const uint32_t result = TFormAttachement::SaveToIFFStream(AIFF, AChunk);
  if (TTriggerWindow* form = TriggerForm()) {
    TIFFHelper h(AIFF, AChunk);
    h.WriteLongBool("ATOP", form->AlwaysOnTop());
    if (form->IsTriggerSystem()) h.WriteLongBool("TSAV", form->SourceAdvanced());
  }
  return result;
}

uint32_t TFormStateAttachementTriggerProperties::LoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk) {
  const uint32_t result = TFormStateAttachement::LoadFromIFFStream(AIFF, AChunk);
  TIFFHelper h(AIFF, AChunk);
  FAlwaysOnTop = h.ReadLongBool("ATOP", FAlwaysOnTop);
  FSourceAdvanced = h.ReadLongBool("TSAV", FSourceAdvanced);
  return result;
}

uint32_t TFormStateAttachementTriggerProperties::SaveToIFFStream(TIFFStream* AIFF, PChunkItem AChunk) {
  const uint32_t result = TFormStateAttachement::SaveToIFFStream(AIFF, AChunk);
  TIFFHelper h(AIFF, AChunk);
  h.WriteLongBool("ATOP", FAlwaysOnTop);
  h.WriteLongBool("TSAV", FSourceAdvanced);
  return result;
}

void ShowTriggerPropertiesForm(IInterface* ASubject, bool ASelectAdvanced) {
  if (!ASubject || !QueryAs<ITrigger>(ASubject)) return;
  auto* attachment = TCustomObjectAttachment::GetFor<TFormAttachementTriggerProperties>(ASubject);
  TTriggerWindow* form = attachment->TriggerForm();
  if (!form) {
    // No window could be made (no factory installed): nothing to remember either.
    delete attachment;
    return;
  }
  form->show();
  form->raise();
  form->activateWindow();
  if (ASelectAdvanced && form->IsTriggerSystem()) form->SelectSourceAdvanced();
}

bool CloseTriggerPropertiesForm(IInterface* ASubject) {
  if (!ASubject) return false;
  const auto* attachment = TCustomObjectAttachment::TryGetFor<TFormAttachementTriggerProperties>(ASubject);
  if (!attachment || !attachment->Form()) return false;
  attachment->Form()->close();
  return true;
}

void ToggleTriggerPropertiesForm(IInterface* ASubject) {
  if (!CloseTriggerPropertiesForm(ASubject)) ShowTriggerPropertiesForm(ASubject, false);
}

void RegisterTriggerPropertiesForms() {
  RegisterAttachmentClass<TFormAttachementTriggerProperties>();
  RegisterAttachmentClass<TFormStateAttachementTriggerProperties>();
  // As IInterface: the graphs' hook of the same name takes the trigger itself.
  InstallShowTriggerPropertiesForm([](ITrigger* ATrigger, bool bSelectAdvancedSource) {
    ShowTriggerPropertiesForm(static_cast<IInterface*>(ATrigger), bSelectAdvancedSource);
  });
  InstallToggleTriggerPropertiesForm(
      [](ITrigger* ATrigger) { ToggleTriggerPropertiesForm(static_cast<IInterface*>(ATrigger)); });
}
