#pragma once
// A pool of colours handed out to new objects: in turn, or by a fixed index (a channel takes
// the colour of its number).

#include "coregui/routines/colour_routines.h"
#include "signals/events/multicast_event.h"

#include <QString>

#include <vector>

class TColorPool {
 public:
  // "$" and six hexadecimal digits per colour (blue high, red low), ";"-separated; entries
  // that do not read as such a colour are left out.
  void SetColorsString(const QString& text);
  // -1: the next colour in turn; index >= 0: entry index modulo the count. An empty pool gives
  // green.
  TColor Get(int32_t index);
  // Takes back a colour handed out in turn; only the one handed out last is given again next.
  void Return(TColor color);
  // The colours in the form SetColorsString reads.
  QString ColorsString() const;
  int32_t Count() const { return int32_t(FColors.size()); }

  // Fired when the colours change.
  TMultiCastEvent<TColorPool*> ChangeEvent;

 private:
  std::vector<TColor> FColors;
  size_t FNext = 0;
};
