/*
 * Keeps one replaceable presenter in a function-local static and passes requests for the settings
 * window to it.
 */
#include "coregui/uibase/settings_window_presenter.h"

#include <utility>

namespace {
TSettingsWindowPresenter& InstalledSettingsWindowPresenter() {
  static TSettingsWindowPresenter presenter;
  return presenter;
}
}  // namespace

TSettingsWindowPresenter SetSettingsWindowPresenter(TSettingsWindowPresenter presenter) {
  // After the swap the parameter holds the former presenter, which the caller can install again
  // later.
  std::swap(InstalledSettingsWindowPresenter(), presenter);
  return presenter;
}

bool ShowSettingsWindow(const TSettingsWindowRequest& request) {
  const TSettingsWindowPresenter& presenter = InstalledSettingsWindowPresenter();
  return presenter && presenter(request);
}
