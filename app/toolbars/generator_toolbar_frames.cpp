/*
 * Builds the settings pages for the layout and size of a generator window's toolbars. A layout
 * page creates the actions and control items with no generator bound, wraps the actions in toolbar
 * items and appends everything to the customizer.
 */
#include "toolbars/generator_toolbar_frames.h"

#include "coregui/objects/image_strips.h"
#include "coregui/objects/png_image_list.h"
#include "coregui/uibase/dpi_scaling.h"
#include "coregui/uibase/own_action_manager.h"
#include "coregui/uibase/settings_frame_registry.h"
#include "toolbars/generator_actions.h"
#include "toolbars/generator_items.h"
#include "toolbars/toolbar_items.h"

TToolbarFrameGenerator::TToolbarFrameGenerator(const QString& iniIdentifier, int32_t helpContext, QWidget* parent)
    : TToolbarFrame(iniIdentifier, parent), FImages(new TPNGImageList(this)) {
  SetHelpContext(helpContext);
  const int size = ScaleImageSize(24);
  FImages->SetSize(size, size);
  FImages->SetListID(MainImageSet());
  // FImages must exist by now, since filling hands it to the actions. Called from a constructor,
  // this runs the version of this class, even for a derived page.
  FillCustomizer();
  FinishCustomizer();
}

void TToolbarFrameGenerator::FillCustomizer() {
  CreateGeneratorActions(PageActions(), nullptr);
  CreateGeneratorWindowActions(PageActions());
  for (QAction* action : PageActions().Actions()) {
    SetGeneratorActionImages(action, FImages);
    auto* item = new TTBActionItem(action, nullptr);
    item->setObjectName(action->objectName());
    CustomizerItems().Append(item);
  }
  // Control items append themselves to the container, so they need no wrapper and follow the
  // actions in the list.
  CreateGeneratorItems(CustomizerItems(), nullptr);
}

TToolbarSizeGeneratorFrame::TToolbarSizeGeneratorFrame(QWidget* parent)
    : TToolbarSizeFrame(QStringLiteral("Generator"), parent) {
  SetHelpContext(1106);
}

// Only creators are registered; no page is constructed here.
void RegisterGeneratorToolbarFrames() {
  RegisterSettingsFrameClass(QStringLiteral("TToolbarFrameGeneratorTop"), [] { return new TToolbarFrameGeneratorTop; });
  RegisterSettingsFrameClass(QStringLiteral("TToolbarFrameGeneratorBottom"),
                             [] { return new TToolbarFrameGeneratorBottom; });
  RegisterSettingsFrameClass(QStringLiteral("TToolbarSizeGeneratorFrame"),
                             [] { return new TToolbarSizeGeneratorFrame; });
}
