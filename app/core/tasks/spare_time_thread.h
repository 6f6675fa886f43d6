#pragma once
// Work done ahead of its first use on a thread of its own must not slow the thread that will
// use it: on a computer with few processors it would take their time from the start it is
// meant to shorten.

// Lets the calling thread run only on processor time that no other thread of the system asks
// for; a thread that waits for its result gives it that time.
void RunInSpareTimeOnly();
