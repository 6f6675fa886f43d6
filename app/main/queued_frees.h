#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own queued work that frees objects: calls queued to the message loop (some hold
// the last reference of an object) and deferred deletions.

// Sends every queued call and deferred deletion still waiting, and those that they queue in
// turn. Qt deletes what is left in its queue at its shut-down while it holds the queue's lock;
// an object freed from there waits on that lock for good.
void SendQueuedFrees();
