#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A write to a display, socket or pipe whose reader has gone (an X server that ended under the
// window, at a logout or a dropped ssh -X connection) fails with EPIPE, which the writer reports,
// instead of ending the program by SIGPIPE before Qt can say that the connection broke. The
// signal gets a handler that does nothing rather than being ignored: an ignored signal stays
// ignored in the programs the window starts, a handler goes back to the default at their exec. A
// signal that was ignored when the program started stays ignored.
void LetBrokenPipesFailWrites();
