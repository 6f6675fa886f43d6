#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the grid benchmarks register as the program's start-up does, once for every benchmark
// of the binary whichever runs first: the element proxies their Lua filters read, and the
// columns of a record type.

#include "buselements/bus_element_registration.h"
#include "buselements/element_classes.h"
#include "main/class_registrations.h"

#include <QSet>
#include <QUuid>

inline void RegisterGridBenchProxies() {
  RegisterBusElementClasses();
  for (const char* name : {"TElementProxyUART", "TElementProxyCAN", "TElementProxyJ1939", "TElementProxyCANopen"}) {
    const TElementProxyClass* cls = FindCataloguedElementProxyClass(QString::fromLatin1(name));
    if (cls && !ElementProxyClasses().contains(cls)) ElementProxyClasses().append(cls);
  }
}

// The program's columns of the record, in its table order.
inline void RegisterProgramColumnsOf(const QUuid& record) {
  static QSet<QUuid> registered;
  if (registered.contains(record)) return;
  registered.insert(record);
  RegisterBusElementClasses();
  for (const TTranslatorRow& row : ElementTranslatorRows())
    if (row.Kind == TTranslatorKeyKind::Record && row.RecordGUID == record)
      for (const char* name : row.Classes)
        if (const TElementTranslatorClass* cls = FindCataloguedElementTranslatorClass(QString::fromLatin1(name)))
          ElementTranslatorClasses().Add(row.RecordGUID, *cls);
}
