#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The folder into which data collectors save their recordings and the recording index. It is
// read from the shared INI store on every call, so a changed setting counts at the next save.

#include <QString>

// The documents folder followed by the maker's and the product's folder; empty without one.
QString DefaultAutoSavePath();
// The user's folder when "DataCollector"/"UseUserAutoSavePath" is set, else DefaultAutoSavePath.
QString GetDataCollectorAutoSavePath();
