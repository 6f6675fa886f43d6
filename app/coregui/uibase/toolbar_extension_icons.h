#pragma once
// Every toolbar asks the style for its extension button's icon as it is made, and Qt's Fusion
// style reads that icon's image files anew for each request: a start with its two dozen toolbars
// read them two dozen times. Under Fusion the application's style keeps the icons it made.

// Puts the keeping style in place of the application's Fusion style (once; another style stays).
void KeepToolbarExtensionIcons();
