/*
 * Ties a graph's actions to pictures by storing an image index on each action as a property.
 * SetGraphActionImages writes the starting indexes, and RefreshGraphActionImages later reads back
 * whatever is stored, with both drawing through SetActionImage.
 */
#include "graph/graph_action_images.h"

#include "coregui/objects/kx_image_list.h"
#include "coregui/resources/small_controls.h"
#include "graph/graph_actions.h"

#include <QIcon>
#include <QPixmap>

#include <utility>
#include <vector>

namespace {
constexpr const char* kImageIndexProperty = "ImageIndex";

std::vector<std::pair<TKXAction*, int>> StartingImages(const TGraphActions& a) {
  return {{a.acOwnWindow, 82},
          {a.FAcMoveToDXView, 85},
          {a.acAxisLayout, 61},
          {a.acDelete, 7},
          {a.acClear, 73},
          {a.acToggleXY, 81},
          {a.acZoom, 93},
          {a.acUnZoom, 94},
          {a.FAcResetZoom, 95},
          {a.acDrawStyle, 78},
          {a.acShowValueWindow, 65},
          {a.acShowHCursors, 69},
          {a.acShowVCursors, 72},
          {a.acShowPhaseCursors, 70},
          {a.acSnapVCursors, 72},
          {a.FAcResetCursors, 71},
          {a.FAcCropDataCollectorToViewport, 62},
          {a.acShowZeroH, 86},
          {a.FAcBaseAxisTypeLog, 74},
          {a.acSmoothDrawing, 78},
          {a.acShowLegend, 79},
          {a.acAddComment, 63},
          {a.acRemoveAllComments, 64},
          {a.acReferencesVisible, 84}};
}
}  // namespace

void SetActionImage(QAction* action, int imageIndex, const TKxImageList* images) {
  // Stored even when no image can be drawn, so a later refresh with a filled list can still
  // produce the icon.
  action->setProperty(kImageIndexProperty, imageIndex);
  if (images && imageIndex >= 0 && imageIndex < images->Count())
    action->setIcon(QIcon(QPixmap::fromImage(images->Image(imageIndex))));
  else
    action->setIcon(QIcon());
}

int ActionImageIndex(const QAction* action) {
  const QVariant index = action->property(kImageIndexProperty);
  // An unset property would convert to 0, a valid image index, so it is reported as -1.
  return index.isValid() ? index.toInt() : -1;
}

void SetGraphActionImages(const TGraphActions& actions, const TKxImageList* images) {
  for (const auto& [action, index] : StartingImages(actions)) SetActionImage(action, index, images);
}

void RefreshGraphActionImages(const TGraphActions& actions, const TKxImageList* images) {
  // The table supplies only the actions here; its indexes are ignored. An action started at 78 and
  // since set to 80 is redrawn with 80.
  for (const auto& [action, index] : StartingImages(actions)) SetActionImage(action, ActionImageIndex(action), images);
}
