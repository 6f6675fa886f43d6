#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The names of the inputs of processing objects, by class: the sources row shows them in front
// of the sources ("A:", "B:", ...). The areas that build the objects register them at start-up.

#include <QStringList>
#include <QUuid>

// Replaces an earlier registration of the class.
void RegisterSourceLabels(const QUuid& classGUID, const QStringList& labels);
// Empty when none are registered.
QStringList GetSourceLabels(const QUuid& classGUID);
