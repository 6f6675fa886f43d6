// SPDX-License-Identifier: GPL-3.0-or-later
// Every graph class that the areas' start-ups catalogue is one a desktop can make again: a row of
// the registration tables puts it into the registry by its class GUID. A catalogued class
// without a row would be saved but load as nothing, and a row without a catalogued class names
// nothing. The cases run after the program's start-up registrations.

#include "main/class_registrations.h"
#include "signals/custom_signal.h"
#include "signals/signal_registry.h"

#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Every row's condition holding: the disk writer and the writer plug-in sink are registered
// only where their stream formats and plug-in file are found.
const TRegistrationConditions kEveryCondition{[] { return true; }, [] { return true; }};

// The generator's data sources: their owners make and feed them (the generator display's preview
// shows its arbitrary waveform in one), and no desktop holds them.
const QStringList kOwnedOnly{QStringLiteral("TKXDataSourceBase"), QStringLiteral("TKXDataSourceDual"),
                             QStringLiteral("TSrcArbitrary")};

QSet<QUuid> RegisteredClassGUIDs() {
  QSet<QUuid> guids;
  for (const auto* rows : {&SourceAndProcessingRows(), &SinkRows(), &ClassOnlyRows()})
    for (const TResolvedSignalClass& entry : ResolveSignalClassRows(*rows, kEveryCondition))
      guids.insert(entry.Class->ClassGUID);
  return guids;
}

TEST(CataloguedClasses, EveryCataloguedClassHasARegistrationRow) {
  const std::vector<const TSignalClass*> catalogued = CataloguedSignalClasses();
  ASSERT_FALSE(catalogued.empty()) << "the start-up registrations catalogue the program's classes";
  const QSet<QUuid> registered = RegisteredClassGUIDs();
  QStringList withoutRow;
  for (const TSignalClass* cls : catalogued)
    if (!registered.contains(cls->ClassGUID) && !kOwnedOnly.contains(cls->ClassName)) withoutRow << cls->ClassName;
  EXPECT_TRUE(withoutRow.isEmpty()) << "catalogued without a row: " << withoutRow.join(u' ').toStdString();
}

// The other way round: a row whose class no start-up catalogues stays out of the registry in
// silence, so the class could never be made again from a desktop or offered in a menu.
TEST(CataloguedClasses, EveryRegistrationRowNamesACataloguedClass) {
  QStringList withoutClass;
  for (const auto* rows : {&SourceAndProcessingRows(), &SinkRows(), &ClassOnlyRows()})
    for (const TSignalClassRow& row : *rows)
      if (!FindCataloguedSignalClass(QString::fromLatin1(row.ClassName))) withoutClass << row.ClassName;
  EXPECT_TRUE(withoutClass.isEmpty()) << "rows of no catalogued class: " << withoutClass.join(u' ').toStdString();
}

}  // namespace
