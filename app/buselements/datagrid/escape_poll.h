#pragma once
// Long grid operations ask this at their checkpoints: whether the user pressed Escape. The
// platform has no query of a key's present state, so pending events are let through first,
// with all other user input dropped so that nothing re-enters the grid or the graph; at most
// every 100 ms, so that the checkpoints stay cheap.

bool EscapePressedWhileBusy();
