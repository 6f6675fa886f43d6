#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a desktop's stored instruments and generators are at hand before the search for
// network instruments ends. The start-up loads such a desktop at once and lets network
// instruments arrive later; a desktop that names any other device waits for the search, since
// its load would otherwise give the stored device a demo in its place.

class QString;

// True when the file is a desktop and each instrument and generator it stores is a demo or has
// its serial number among the device list's items of its kind (a combined instrument: each of
// its members); false for a file that cannot be read as a desktop.
bool DesktopDevicesAtHand(const QString& fileName);
