#include "toolbars/generator_toolbar_frames.h"

#include "coregui/uibase/own_action_manager.h"
#include "coregui/uibase/settings_frame_registry.h"
#include "toolbars/generator_actions.h"
#include "toolbars/generator_items.h"
#include "toolbars/toolbar_items.h"

TToolbarFrameGenerator::TToolbarFrameGenerator(const QString& iniIdentifier, int32_t helpContext, QWidget* parent)
    : TToolbarFrame(iniIdentifier, parent) {
  SetHelpContext(helpContext);
  FillCustomizer();
  FinishCustomizer();
}

void TToolbarFrameGenerator::FillCustomizer() {
  CreateGeneratorActions(PageActions(), nullptr);
  CreateGeneratorWindowActions(PageActions());
  for (QAction* action : PageActions().Actions()) {
    auto* item = new TTBActionItem(action, nullptr);
    item->setObjectName(action->objectName());
    CustomizerItems().Append(item);
  }
  CreateGeneratorItems(CustomizerItems(), nullptr);
}

void RegisterGeneratorToolbarFrames() {
  RegisterSettingsFrameClass(QStringLiteral("TToolbarFrameGeneratorTop"), [] { return new TToolbarFrameGeneratorTop; });
  RegisterSettingsFrameClass(QStringLiteral("TToolbarFrameGeneratorBottom"),
                             [] { return new TToolbarFrameGeneratorBottom; });
}
