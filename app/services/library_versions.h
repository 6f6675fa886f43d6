#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The version texts of the libraries for the About box, and the application's own use of
// libkorvex-core and libkorvex-usb for the length of the run.

#include <QString>

// "<major>.<minor>.<patch>.<build>" followed directly by the library's extra text.
QString GetLibKorvexCoreVersionStr();
QString GetLibKorvexUSBVersionStr();
QString GetLibKorvexNWVersionStr();
QString GetLibKorvexTPVersionStr();

// Takes one use of each library at start-up; the stop gives back what the start took.
void StartLibKorvexUses();
void StopLibKorvexUses();
