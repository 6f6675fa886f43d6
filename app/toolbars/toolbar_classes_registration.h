#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The toolbar item and action classes that the program has so far: the channel's name item,
// the battery indicator and the instrument, channel and trigger actions. The value items
// register beside them when they are built.

void RegisterToolbarClasses();
// The actions alone, in the order of their toolbars, for tests that bring their own items.
void RegisterToolbarActionClasses();
