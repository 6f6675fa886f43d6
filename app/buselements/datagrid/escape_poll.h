#pragma once
// Long grid operations ask at their checkpoints whether the user pressed Escape. The platform
// has no query of a key's present state, so pending events are let through first, with all
// other user input and requests to close windows dropped so that nothing re-enters the grid or
// the graph or frees them; at the first checkpoint of an operation and then at most every
// 100 ms, so that checkpoints stay cheap.

#include <QElapsedTimer>

class TEscapePoll {
 public:
  bool operator()();

 private:
  QElapsedTimer FSinceLastPoll;
};
