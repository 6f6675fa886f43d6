#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window reads from a settings page after the page has applied its values. Each
// page class that carries such values implements the matching interface beside its frame base.

#include <QString>

#include <cstdint>

class TGraphSettings;

// The general page: the icon size and the item index of its "show object tree" choice
// (0 never, 1 always, 2 and 3 the same overridden by a settings file).
class TAppGeneralFrameValues {
 public:
  virtual int32_t GetIconSize() const = 0;
  virtual int32_t GetShowObjectTreeIndex() const = 0;

 protected:
  ~TAppGeneralFrameValues() = default;
};

// The graph appearance pages: the appearance scheme shown.
class TGraphAppearanceFrameValues {
 public:
  virtual const TGraphSettings& GetScheme() const = 0;

 protected:
  ~TGraphAppearanceFrameValues() = default;
};

// The toolbar size pages: the icon size in pixels at 96 dpi, the text size in percent of the
// toolbar font and (instrument page) whether quick setup is shown.
class TToolbarSizeFrameValues {
 public:
  virtual int32_t GetCurrentIconSize() const = 0;
  virtual int32_t GetCurrentTextSize() const = 0;
  virtual bool GetShowQuickSetup() const = 0;

 protected:
  ~TToolbarSizeFrameValues() = default;
};

// The toolbar layout pages: the layout selected, a comma list of item names.
class TToolbarFrameValues {
 public:
  virtual QString GetCurrentSelection() const = 0;

 protected:
  ~TToolbarFrameValues() = default;
};
