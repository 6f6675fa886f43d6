/*
 * Checks that RegisterUIForms makes the object selection form available and that SelectObjects
 * then shows it through the dialog presenter. What gets registered is shared by the whole process,
 * so the test starts by clearing the form and ends by undoing the registrations.
 */
#include "ui/ui_registration.h"

#include "core/objects/kx_object.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/object_select_form.h"
#include "coregui/uibase/object_edit_form_hooks.h"
#include "graph/settings_menu_hooks.h"
#include "signals/object_selection.h"
#include "signals/processing_class_guids.h"
#include "ui/attachments/object_attachments_io.h"
#include "ui/editrows/edit_row_factory.h"
#include "ui/editrows/instrument_controls.h"

#include <QDialog>

#include <gtest/gtest.h>

namespace {

// A small object to offer for selection: it adds just a class GUID, and the test gives it an
// alias.
class TNamed : public TKXObject {
 public:
  TNamed() : TKXObject(nullptr) {}
  QUuid ClassGUID() const override {
    return QUuid(0x2F0C1B6Eu, 0x7D42, 0x4E0B, 0x8A, 0x51, 0x6C, 0x17, 0x90, 0x3D, 0x25, 0xE4);
  }
};

// Records which dialog was shown and cancels it.
struct TCancellingPresenter : TDialogPresenter {
  bool selectionFormShown = false;
  int32_t ShowMessage(TMessageRequest&) override { return mrOk; }
  // The dialog's type is noted without showing it. Returning false counts as cancelling, which is
  // why SelectObjects must come back empty.
  bool ExecuteDialog(QDialog& dialog) override {
    selectionFormShown = dynamic_cast<TObjectSelectFrm*>(&dialog) != nullptr;
    return false;
  }
};

TEST(UIRegistration, TheStartUpInstallsTheObjectSelectionForm) {
  // A form installed earlier would otherwise hide a RegisterUIForms that installs none.
  SetObjectSelectionForm(nullptr);
  ASSERT_FALSE(ObjectSelectionFormAvailable());
  RegisterUIForms();
  EXPECT_TRUE(ObjectSelectionFormAvailable());
  const auto presenter = std::make_shared<TCancellingPresenter>();
  SetDialogPresenter(presenter);
  ComPtr<TNamed> object(NewObject<TNamed>());
  object->SetAlias(QStringLiteral("scope"));
  EXPECT_TRUE(SelectObjects(QStringLiteral("Disconnect"), {ComPtr<IInterface>(object->OwnUnknown())}).isEmpty());
  EXPECT_TRUE(presenter->selectionFormShown);
  SetDialogPresenter(nullptr);
  SetObjectSelectionForm(nullptr);
  // What the start-up installed besides, so no later test meets it.
  SetObjectEditFormHooks({});
  InstallShowTriggerPropertiesForm({});
  InstallToggleTriggerPropertiesForm({});
  UnregisterAttachmentClasses();
  for (const QUuid& panel : {class_guids::StandaloneInstrument, class_guids::StandaloneInstrumentsMonitor})
    RegisterEditRowControlsFunction(panel, {});
}

}  // namespace
