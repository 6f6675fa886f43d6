#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Long grid operations ask at their checkpoints whether the user pressed Escape. The platform
// has no query of a key's present state, so pending events are let through first: Escape, the
// timers and what windows need to paint. The rest of the user's input is dropped, the main
// thread's messages (boxes, loads, a later start's hand-over) wait until the look has ended, and
// the windows of a busy grid refuse to close, so that nothing re-enters a grid or frees it. A box
// that opens all the same takes its input as usual. At the first checkpoint of an operation and
// then at most every 100 ms, so that checkpoints stay cheap.

#include <QElapsedTimer>

class QWidget;

class TEscapePoll {
 public:
  bool operator()();

 private:
  QElapsedTimer FSinceLastPoll;
};

// Marks a grid busy while it lives: the polls refuse to close the window that holds it (its own
// window or the one it was placed in), and a close asked meanwhile is asked again once the grid's
// last mark has ended, after the event that ran the operation.
class TBusyGridMark {
 public:
  explicit TBusyGridMark(QWidget* grid);
  ~TBusyGridMark();
  TBusyGridMark(const TBusyGridMark&) = delete;
  TBusyGridMark& operator=(const TBusyGridMark&) = delete;

 private:
  QWidget* FGrid;
};
