#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A pool of colours handed out to new objects: in turn, or by a fixed index (a channel takes
// the colour of its number). Objects give their colour back when they go, so the next one
// reuses it.

#include "coregui/routines/colour_routines.h"
#include "signals/events/multicast_event.h"

#include <QString>

#include <vector>

class TColorPool {
 public:
  int32_t Count() const { return int32_t(FColors.size()); }
  // -1: the next colour in turn (raises EListError on an empty pool); any other index reads by
  // position: negative reads the first, beyond the end wraps; an empty pool gives green.
  TColor Get(int32_t nIndex);
  // Steps the hand-out back when the colour is the one handed out last.
  void Return(TColor AColor);
  void Add(const std::vector<TColor>& arCol);
  // Appends each ";"-separated entry (decimal, or hexadecimal after "$") up to the first one
  // that does not convert; false when such an entry was met.
  bool AddFromString(const QString& sColors);
  // Both raise EListError for a position outside the list.
  void Delete(int32_t nIndex);
  void Move(int32_t CurIndex, int32_t nNewIndex);
  // A position outside the list is ignored.
  void Replace(TColor AColor, int32_t nIndex);
  // Hands out from the first colour again; the colours stay as they are.
  void Reset() { FIndex = 0; }
  void Clear();
  // Nested; changes while held fire one notification at the outermost release.
  void HoldChanges() { ++FHoldCount; }
  void ReleaseChanges();

  // "$" and at least six upper-case hexadecimal digits per colour (blue high, red low),
  // ";"-separated.
  QString ColorsString() const;
  // A text that is not a colour list leaves a filled pool as it was, without an error.
  void SetColorsString(const QString& text);

  // Fired after every change of the colours, not of the hand-out position.
  TMultiCastEvent<TColorPool*> ChangeEvent;

 private:
  void Changed();

  std::vector<TColor> FColors;
  int32_t FIndex = 0;
  int32_t FHoldCount = 0;
  bool FChanged = false;
};
