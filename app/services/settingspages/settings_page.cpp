/*
 * Builds a tree of settings pages: each parent owns its children, and Add returns a non-owning
 * pointer to the new child.
 */
#include "services/settingspages/settings_page.h"

TSettingsPage::TSettingsPage(QString caption, QString frameClass)
    : FCaption(std::move(caption)), FFrameClass(std::move(frameClass)) {}

TSettingsPage* TSettingsPage::Add(const QString& caption, const QString& frameClass) {
  auto page = std::make_unique<TSettingsPage>(caption, frameClass);
  page->FParent = this;
  FChildren.push_back(std::move(page));
  return FChildren.back().get();
}
