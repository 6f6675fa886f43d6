/*
 * Turns a QMenu into plain values that a test can compare and print, walking its actions in order
 * so that a wrong order shows up as well. MenuTextsTest swaps the global UIStrings for a small
 * fixed table while a test runs, which keeps the expected captions independent of loaded
 * resources. A fixture that overrides SetUp or TearDown must call the base version, since the swap
 * happens there.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the menu tests compare: the entries of a menu as tags, captions and states, and the
// texts the lists are made of.

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "instrumentui/menus/imenu_item.h"

#include <QMenu>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// One entry: a separator has tag kSeparatorTag.
struct TMenuEntry {
  // Expected lists rely on the defaults below: {1} is an enabled, unchecked entry, {3, false} a
  // disabled one and {0, true, true} a checked one.
  int64_t tag;
  bool enabled = true;
  bool checked = false;
  friend bool operator==(const TMenuEntry&, const TMenuEntry&) = default;
};
// Must differ from the tags of real entries, which can be negative too: -1, -1000 and -2000 are in
// use.
constexpr int64_t kSeparatorTag = -99999;

// GoogleTest prints mismatches through this operator, for example as {102 disabled} or {-1
// checked}.
inline std::ostream& operator<<(std::ostream& out, const TMenuEntry& e) {
  return out << "{" << e.tag << (e.enabled ? "" : " disabled") << (e.checked ? " checked" : "") << "}";
}

// Actions that are neither a TIMenuItem nor a separator are skipped, so an index into the result
// need not be an index into menu->actions().
inline std::vector<int64_t> MenuTags(QMenu* menu) {
  std::vector<int64_t> tags;
  for (QAction* action : menu->actions())
    if (auto* item = dynamic_cast<TIMenuItem*>(action))
      tags.push_back(item->Tag);
    else if (action->isSeparator())
      tags.push_back(kSeparatorTag);
  return tags;
}

inline std::vector<TMenuEntry> MenuEntries(QMenu* menu) {
  std::vector<TMenuEntry> entries;
  for (QAction* action : menu->actions())
    if (auto* item = dynamic_cast<TIMenuItem*>(action))
      entries.push_back({item->Tag, item->isEnabled(), item->isChecked()});
    else if (action->isSeparator())
      entries.push_back({kSeparatorTag, true, false});
  return entries;
}

inline QStringList MenuTexts(QMenu* menu) {
  QStringList texts;
  for (QAction* action : menu->actions()) texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
  return texts;
}

// Returns the first match when a tag occurs twice, as 100000 can among the record lengths, and
// null when there is none.
inline TIMenuItem* ItemWithTag(QMenu* menu, int64_t tag) {
  for (QAction* action : menu->actions())
    if (auto* item = dynamic_cast<TIMenuItem*>(action); item && item->Tag == tag) return item;
  return nullptr;
}

// The texts of the lists, set for each test and put back after it.
class MenuTextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Moving leaves UIStrings null until the next statement fills it, so no text may be looked up
    // in between.
    saved = std::move(UIStrings);
    UIStrings = std::make_unique<TKXIDWideStrings>();
    const std::pair<uint32_t, const char*> texts[] = {{KXID_USER_DEFINED, "User defined"},
                                                      {KXID_UNIT_DATA_SIZE, "Samples"},
                                                      {KXID_UNIT_HERTZ, "Hz"},
                                                      {KXID_UNIT_SECOND, "s"},
                                                      {KXID_UNIT_DIVISION, "div"},
                                                      {KXID_UNIT_VOLT, "V"},
                                                      {KXID_UNIT_AMPERE, "A"},
                                                      {KXID_UNIT_OHM, "Ohm"},
                                                      {KXID_COUPLING_AC_PART, "AC"},
                                                      {KXID_COUPLING_DC_PART, "DC"},
                                                      {KXID_COUPLING, "Coupling"},
                                                      {KXID_AUTO_RANGING, "Auto"},
                                                      {KXID_CH, "Ch"},
                                                      {KXID_TRIGGER_SOURCE_NONE, "None"},
                                                      {KXID_SAMPLE_FREQUENCY, "Sample frequency"},
                                                      {KXID_RECORD_LENGTH, "Record length"},
                                                      {KXID_RANGE, "Range"}};
    for (const auto& [id, text] : texts) UIStrings->AddItem(id, QString::fromLatin1(text));
  }
  // Putting the saved table back frees the test's own, so a derived TearDown that may still need
  // texts does its work first.
  void TearDown() override { UIStrings = std::move(saved); }
  std::unique_ptr<TKXIDWideStrings> saved;
};
