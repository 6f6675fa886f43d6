#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Rebuilding the toolbars of an instrument's dock from another layout, out of the instrument's
// item pool: the instrument toolbar (tag 0), or the channel toolbars (tag n > 0, the items of
// channel n - 1) in the dock and on every page of its channel tabs.

#include <QList>
#include <QString>

#include <cstdint>

class QTabWidget;
class TInstrumentDock;
class TSpTBXDock;

// The docks on the pages of channel tabs; none without tabs.
QList<TSpTBXDock*> ChannelTabDocks(QTabWidget* tabs);

void ReloadInstrumentToolbar(TInstrumentDock& docks, int32_t index, const QString& layout);
// The channel tabs, where the instrument has them, then fit their pages again.
void ReloadChannelToolbars(TInstrumentDock& docks, int32_t index, const QString& layout);
