#pragma once
// The toolbar item classes that the program has so far: the channel's name item and the battery
// indicator. The value items and the actions register beside them when they are built.

void RegisterToolbarClasses();
