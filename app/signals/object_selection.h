#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The modal check-list form on which the user picks some of a set of objects. The user
// interface installs the form; until then nothing is offered and nothing is picked.

#include "signals/signal_list_routines.h"

#include <QString>

#include <functional>

// Shows objects, each by its name with a check box, under caption; returns the ticked ones in
// their order after OK, nothing after Cancel.
using TObjectSelectionForm = std::function<TInterfaceList(const QString& caption, const TInterfaceList& objects)>;

void SetObjectSelectionForm(TObjectSelectionForm form);
bool ObjectSelectionFormAvailable();
TInterfaceList SelectObjects(const QString& caption, const TInterfaceList& objects);
