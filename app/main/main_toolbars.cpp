// SPDX-License-Identifier: GPL-3.0-or-later
// The rows and positions of the seven main toolbars in the top area, kept in section
// "Main toolbars": per toolbar its visibility (named like the toolbar), " position" and " row".

#include "main/main_form.h"

#include "core/resources/app_ini.h"
#include "coregui/objects/global_image_lists.h"
#include "coregui/objects/image_list_groups.h"
#include "coregui/objects/kx_image_list.h"
#include "coregui/objects/png_image_list.h"
#include "coregui/resources/small_controls.h"

#include <QIcon>
#include <QPixmap>
#include <QToolBar>

#include <algorithm>
#include <map>
#include <numeric>

const std::array<const char*, kMainToolbarCount> kMainToolbarNames = {
    "Main menu", "File", "View", "Quick functions", "Tools", "Generators", "UserPresets"};

namespace {
const QString kSection = QStringLiteral("Main toolbars");
QString Key(int32_t index, const char* suffix) {
  return QString::fromLatin1(kMainToolbarNames[size_t(index)]) + QLatin1String(suffix);
}
}  // namespace

void TLMSMainForm::SetToolbarShown(int32_t index, bool shown) {
  FToolbarShown.at(size_t(index)) = shown;
  FStdToolbars[size_t(index)]->setVisible(shown);
  if (TKXAction* view = FindAction(QStringLiteral("FAcViewToolbars%1").arg(index))) view->setChecked(shown);
}

void TLMSMainForm::ReadMainToolbars() {
  TAppIniAccess ini;
  int32_t largest = 0;
  for (int32_t i = 0; i < kMainToolbarCount; ++i) {
    SetToolbarShown(i, ini->ReadBool(kSection, Key(i, ""), true));
    FToolbarPositions[size_t(i)] = ini->ReadInteger(kSection, Key(i, " position"), std::max(largest + 1, i));
    largest = std::max(largest, FToolbarPositions[size_t(i)]);
    FToolbarRows[size_t(i)] = ini->ReadInteger(kSection, Key(i, " row"), 1);
  }
  LayOutMainToolbars();
}

void TLMSMainForm::LayOutMainToolbars() {
  std::array<int32_t, kMainToolbarCount> order{};
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [this](int32_t a, int32_t b) {
    return std::pair(FToolbarRows[size_t(a)], FToolbarPositions[size_t(a)]) <
           std::pair(FToolbarRows[size_t(b)], FToolbarPositions[size_t(b)]);
  });
  const bool indexShown = FKXIDXToolbar->isVisibleTo(this);
  if (FToolbarsLaidOut) {
    for (QToolBar* bar : FStdToolbars) removeToolBar(bar);
    removeToolBar(FLogoBar);
    if (toolBarBreak(FKXIDXToolbar)) removeToolBarBreak(FKXIDXToolbar);
    removeToolBar(FKXIDXToolbar);
  }
  FToolbarsLaidOut = true;
  int32_t row = FToolbarRows[size_t(order[0])];
  for (const int32_t i : order) {
    if (FToolbarRows[size_t(i)] != row) {
      // The logo closes the first row at its right end.
      if (row == FToolbarRows[size_t(order[0])]) addToolBar(Qt::TopToolBarArea, FLogoBar);
      addToolBarBreak(Qt::TopToolBarArea);
      row = FToolbarRows[size_t(i)];
    }
    addToolBar(Qt::TopToolBarArea, FStdToolbars[size_t(i)]);
    FStdToolbars[size_t(i)]->setVisible(FToolbarShown[size_t(i)]);
  }
  if (row == FToolbarRows[size_t(order[0])]) addToolBar(Qt::TopToolBarArea, FLogoBar);
  FLogoBar->show();
  // The recording-index toolbar keeps a row of its own below the main toolbars.
  addToolBarBreak(Qt::TopToolBarArea);
  addToolBar(Qt::TopToolBarArea, FKXIDXToolbar);
  FKXIDXToolbar->setVisible(indexShown);
}

void TLMSMainForm::TakeToolbarLayoutFromScreen() {
  // Rows follow the toolbars' vertical places, positions their horizontal ones; hidden toolbars
  // keep what they had.
  std::map<int32_t, int32_t> rowOfTop;
  int32_t firstRow = INT32_MAX;
  for (int32_t i = 0; i < kMainToolbarCount; ++i)
    if (FToolbarShown[size_t(i)]) {
      rowOfTop[FStdToolbars[size_t(i)]->geometry().top()] = 0;
      firstRow = std::min(firstRow, FToolbarRows[size_t(i)]);
    }
  int32_t next = firstRow;
  for (auto& [top, row] : rowOfTop) row = next++;
  for (int32_t i = 0; i < kMainToolbarCount; ++i) {
    if (!FToolbarShown[size_t(i)]) continue;
    const QRect bounds = FStdToolbars[size_t(i)]->geometry();
    FToolbarRows[size_t(i)] = rowOfTop[bounds.top()];
    FToolbarPositions[size_t(i)] = bounds.left();
  }
}

void TLMSMainForm::WriteMainToolbars() {
  if (isVisible()) TakeToolbarLayoutFromScreen();
  TAppIniAccess ini;
  for (int32_t i = 0; i < kMainToolbarCount; ++i) {
    ini->WriteBool(kSection, Key(i, ""), FToolbarShown[size_t(i)]);
    ini->WriteInteger(kSection, Key(i, " position"), FToolbarPositions[size_t(i)]);
    ini->WriteInteger(kSection, Key(i, " row"), FToolbarRows[size_t(i)]);
  }
}

void TLMSMainForm::FollowToolbarIconSize() {
  // An empty list of the toolbar set, only to hear of its size.
  auto* sizer = new TKxImageList(this);
  sizer->OnReSize = [this](TKxImageList* list) { ApplyMainIconSize(list->Width()); };
  ToolbarImageLists().Add(sizer);
  ApplyMainIconSize(sizer->Width());
}

void TLMSMainForm::ApplyMainIconSize(int32_t size) {
  // Joining the toolbar set already tells of a new size, so the size can come twice.
  if (FMainIconSize && *FMainIconSize == size) return;
  FMainIconSize = size;
  // Menus draw the small image, toolbars the one of the chosen size.
  const TPNGImageList* large = size > 0 ? TGlobalImageLists::GetImageList(size, size) : nullptr;
  const TPNGImageList* small = TGlobalImageLists::GetImageList(16, 16);
  for (TKXAction* action : FActions) {
    const QVariant index = action->property("imageIndex");
    const int32_t image = index.isValid() ? index.toInt() : -1;
    if (image < 0) continue;
    QIcon icon;
    for (const TPNGImageList* images : {small, large})
      if (images && image < images->Count()) icon.addPixmap(QPixmap::fromImage(images->Image(image)));
    if (!icon.isNull()) action->setIcon(icon);
  }
  if (size <= 0) return;
  // The instrument toolbars have a size of their own; the main menu bar shows texts.
  QList<QToolBar*> bars(FStdToolbars.begin() + 1, FStdToolbars.end());
  bars << FKXIDXToolbar << findChild<QToolBar*>(QStringLiteral("FHidePanelToolBar"));
  for (QToolBar* bar : bars)
    if (bar) bar->setIconSize(QSize(size, size));
}
