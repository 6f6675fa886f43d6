#include "ui/triggerforms/trigger_properties_form.h"

#include "core/objects/kx_object.h"
#include "core/objects/object_references.h"
#include "core/resources/kx_strings.h"
#include "objectmodel/items/interface_item.h"
#include "objectmodel/items/item_interfaces.h"
#include "objectmodel/items/published_class.h"
#include "signals/settings/trigger_interfaces.h"
#include "ui/editrows/edit_row_factory.h"
#include "ui/editrows/object_edit_rows.h"

#include <QCloseEvent>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr uint32_t kTriggerPropertiesTextID = 1049425;
constexpr TUICategory kNeverShownCategory = 65535;

// The instrument or channel a trigger is part of, which publishes the trigger's items; the
// trigger itself when it stands alone.
ComPtr<IInterface> OwnerOf(ITrigger* trigger) {
  const ComPtr<IControlledObject> controlled = QueryAs<IControlledObject>(trigger);
  ComPtr<IInterface> controller = controlled ? controlled->GetController() : nullptr;
  return controller ? controller : ComPtr<IInterface>(trigger);
}

bool ShowsTriggerSystem(ITrigger* trigger) {
  return QueryAs<IInstrumentTrigger>(trigger) && !QueryAs<ITriggerInput>(trigger);
}

// The settings objects whose published properties the window shows.
QList<TPublishedObject*> ShownTargets(ITrigger* trigger, IInterface* owner, bool system) {
  QList<TPublishedObject*> targets;
  const auto add = [&targets](IInterface* object) {
    if (auto* published = dynamic_cast<TPublishedObject*>(object)) targets << published;
  };
  if (const ComPtr<ISettings> next = trigger->GetNext()) add(next.get());
  if (!system) return targets;
  if (const ComPtr<ITriggerInputs> inputs = QueryAs<ITriggerInputs>(owner))
    for (int32_t i = 0; i < inputs->GetCount(); ++i)
      if (const ComPtr<ITriggerInput> input = inputs->GetInput(i))
        if (const ComPtr<ISettings> next = input->GetNext()) add(next.get());
  if (const ComPtr<ITriggerOutputs> outputs = QueryAs<ITriggerOutputs>(owner))
    for (int32_t i = 0; i < outputs->GetCount(); ++i) add(outputs->GetOutput(i).get());
  return targets;
}

void CreateTriggerRows(ITrigger* trigger, bool system, TKxObjectEditRows* rows) {
  const ComPtr<IInterface> owner = OwnerOf(trigger);
  const ComPtr<IKxInterfaceItemList> items = QueryAs<IKxInterfaceItemList>(owner);
  if (!items) return;
  const QList<TPublishedObject*> targets = ShownTargets(trigger, owner.get(), system);
  for (int32_t i = 0; i < items->GetCount(); ++i) {
    const ComPtr<IKxInterfaceItem> item = items->GetInterfaceItem(i);
    const auto* bound = dynamic_cast<TKxInterfaceItemObject*>(item.get());
    if (bound && targets.contains(bound->TargetObject()) && item->GetCategory() != kNeverShownCategory)
      CreateInterfaceItemEditRowFrame(item.get(), rows);
  }
}

}  // namespace

QString TriggerPropertiesCaption(ITrigger* ATrigger) {
  if (!ATrigger) return UIString(kTriggerPropertiesTextID);
  const ComPtr<IKXObject> owner = QueryAs<IKXObject>(OwnerOf(ATrigger));
  QString caption = owner ? owner->GetName(0, nfAliasIfAvailable | nfShort) : QString();
  if (const ComPtr<ITriggerInput> input = QueryAs<ITriggerInput>(ATrigger))
    caption += QLatin1Char('.') + input->GetName();
  return caption + QStringLiteral(" - ") + UIString(kTriggerPropertiesTextID);
}

TTriggerPropertiesForm::TTriggerPropertiesForm(ITrigger* ATrigger, QWidget* AOwner)
    : TOwnDialog(AOwner), FTriggerRef(new TObjectRef(nullptr, false), FreeReference) {
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  FTriggerSystem = ATrigger && ShowsTriggerSystem(ATrigger);
  setObjectName(FTriggerSystem ? QStringLiteral("TriggerSystemForm") : QStringLiteral("TriggerPropertiesForm"));
  setWindowTitle(TriggerPropertiesCaption(ATrigger));
  FRows = new TKxObjectEditRows(Content());
  ContentLayout()->addWidget(FRows, 1);
  if (ATrigger) {
    FTriggerRef->SetIFace(ATrigger);
    FTriggerRef->OnObjectHiding = [this](TObjectRef*) {
      // Whatever hangs on the trigger goes with it: there is nobody left to tell.
      OnClosing = nullptr;
      close();
    };
    CreateTriggerRows(ATrigger, FTriggerSystem, FRows);
  }
  FRows->FixRowOrder();
  FRows->NegotiateRowWidths();
  adjustSize();
}

TTriggerPropertiesForm::~TTriggerPropertiesForm() {
  ReportClosing();
  FTriggerRef->OnObjectHiding = nullptr;
}

ComPtr<ITrigger> TTriggerPropertiesForm::Trigger() const {
  const ComPtr<IInterface> trigger = FTriggerRef->IFace();
  return trigger ? QueryAs<ITrigger>(trigger.get()) : nullptr;
}

void TTriggerPropertiesForm::closeEvent(QCloseEvent* event) {
  TOwnDialog::closeEvent(event);
  if (event->isAccepted()) ReportClosing();
}

void TTriggerPropertiesForm::ReportClosing() {
  // Taken out first: the handler may clear it while it runs.
  const std::function<void()> closing = std::exchange(OnClosing, nullptr);
  if (closing) closing();
}
