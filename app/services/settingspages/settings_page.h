#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A node of the settings window's page tree: its caption and the class name of the frame that
// shows its settings. A page without a frame class only groups the pages below it.

#include <QString>

#include <memory>
#include <vector>

class TSettingsPage {
 public:
  explicit TSettingsPage(QString caption, QString frameClass = {});
  TSettingsPage(const TSettingsPage&) = delete;
  TSettingsPage& operator=(const TSettingsPage&) = delete;

  // Appends a child page, owned by this one, and returns it.
  TSettingsPage* Add(const QString& caption, const QString& frameClass = {});

  const QString& Caption() const { return FCaption; }
  const QString& FrameClass() const { return FFrameClass; }
  bool IsGrouping() const { return FFrameClass.isEmpty(); }
  TSettingsPage* Parent() const { return FParent; }
  int32_t Count() const { return int32_t(FChildren.size()); }
  TSettingsPage* Child(int32_t index) const { return FChildren.at(size_t(index)).get(); }

 private:
  QString FCaption;
  QString FFrameClass;
  TSettingsPage* FParent = nullptr;
  std::vector<std::unique_ptr<TSettingsPage>> FChildren;
};
