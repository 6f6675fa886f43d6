/*
 * Converts a presenter request into a page tree and runs the settings window on it.
 * InstallSettingsWindowPresenter registers a callback that passes the request's rows through
 * SettingsPageTreeOf and hands the tree to ExecuteSettingsWindow.
 */
#include "services/settingspages/settings_window_presenting.h"

#include "core/resources/mem_ini_file.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/form_placement.h"
#include "coregui/uibase/settings_window_presenter.h"
#include "services/settingspages/settings_page.h"

#include <vector>

std::unique_ptr<TSettingsPage> SettingsPageTreeOf(const TSettingsWindowRequest& request) {
  std::unique_ptr<TSettingsPage> root;
  // The latest page of each level; a row's parent is the latest page one level up.
  std::vector<TSettingsPage*> latest;
  for (const TSettingsPageRow& row : request.pages) {
    if (row.level <= 0) {
      // The first root stays; rows after a second one continue under it, since latest is
      // unchanged.
      if (root) continue;
      root = std::make_unique<TSettingsPage>(row.caption, row.frameClass);
      latest = {root.get()};
      continue;
    }
    if (!root) {
      root = std::make_unique<TSettingsPage>(QString());
      latest = {root.get()};
    }
    // With a root and one level-1 page, latest holds two entries: level 2 fits, level 3 has no
    // parent and is skipped.
    if (size_t(row.level) > latest.size()) continue;
    // Cutting to the row's level leaves its parent last.
    latest.resize(size_t(row.level));
    latest.push_back(latest.back()->Add(row.caption, row.frameClass));
  }
  // Without rows an empty page stands in, so the result is never null.
  return root ? std::move(root) : std::make_unique<TSettingsPage>(QString());
}

bool ExecuteSettingsWindow(QWidget* owner, std::unique_ptr<TSettingsPage> root, TMemIniFile* ini,
                           const QString& boundsSection, TSettingsWindow::TFrameEvent onFrameApply) {
  TSettingsWindow window(owner);
  window.SetIniFile(ini);
  const bool placed = ini && !boundsSection.isEmpty();
  if (placed) IniReadFormBounds(*ini, boundsSection, &window);
  window.FOnFrameApply = std::move(onFrameApply);
  window.FOnFrameSave = [](TSettingsFrame*) {};
  window.SetRootPage(std::move(root));
  const bool confirmed = DialogPresenter().ExecuteDialog(window);
  // The placement is written after a cancel too.
  if (placed) WriteFormPlacement(*ini, boundsSection, &window);
  return confirmed;
}

void InstallSettingsWindowPresenter() {
  SetSettingsWindowPresenter([](const TSettingsWindowRequest& request) {
    return ExecuteSettingsWindow(request.owner, SettingsPageTreeOf(request), request.ini, request.boundsSection,
                                 request.onFrameApply);
  });
}
