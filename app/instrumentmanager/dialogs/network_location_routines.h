#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Editing a network location, the host name or IPv4 address of an instrument server with an
// optional ":" and port, and the rule that checks it.

#include <QString>

// An error text, empty when the text is a valid location. Never raises.
QString ValidateHostPort(const QString& location);

// Modal editors; on OK the entries are written back and the result is true, else nothing changes.
bool EditNetworkLocation(QString& location);
// With the check box that connects the location automatically.
bool EditNetworkLocationChk(QString& location, bool& connectAutomatically);
