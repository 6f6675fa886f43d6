#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Copying the properties of one settings object into another through the target's setters, so
// that each change takes its effect on whatever the target drives.

class QObject;

// Every property of target's class, in declaration order (base classes first), read from the
// property of the same name of source when it has one.
void AssignPropertiesBySetters(const QObject& source, QObject& target);
