#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The instrument models the Instruments dialog describes on its demo page and names network
// instruments' access points by, and the texts of that page.

#include <QString>

#include <cstdint>

struct TInstrumentModel {
  const char* Name;
  const char* NameShort;
  int32_t ProductID;
  int32_t ImageIndex;
  int32_t ChannelCount;
  bool Differential;
  double MaxSampleRate;
  int32_t MaxRecordLength;
  int32_t MaxResolution;
  int32_t RangeCount;
  double MinRange;
  double MaxRange;
  bool Combinable;
  bool Feature2;
};

// The image of a demo model missing from the table.
inline constexpr int32_t kUnknownDemoImage = 340;

// Null when the product ID names no model.
const TInstrumentModel* FindInstrumentModel(int32_t productID);
// The first row in table order with that short name; null when none has it.
const TInstrumentModel* FindInstrumentModelByNameShort(const QString& nameShort);
// The position in the demo list's order; models not in it come last.
int32_t DemoSortRank(int32_t productID);
// The caption, followed by the model's lines when the table knows it.
QString DemoDescription(const QString& caption, int32_t productID);
// The top text of the demo page as the start page; the search link only while searching is off.
QString DemoStartTopText(bool searchLocalNetwork);
