#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The proxies of every bus's message records and of the sample values, with their flag and
// SENT format objects, and the catalogue entries the program's registration resolves by name.

#include <QList>

struct TElementProxyClass;

void CatalogueElementProxyClasses();
// A proxy made from its record's description for every bus record that no class of the list
// reads (named "TElementProxy" and the record's name without "T" and "Message"): a new record reaches scripts without a
// proxy of its own.
void AppendRecordProxyClasses(QList<const TElementProxyClass*>& classes);
