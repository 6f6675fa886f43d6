/*
 * Pins down two ways to find grid classes: a registry from a key, which is a number, a GUID or a
 * type name, to an ordered list of translator classes, and catalogues that find a class by its
 * name. Both hand back the address of the registered object, so the tests can tell apart classes
 * with equal names.
 */
#include "buselements/element_classes.h"

#include <gtest/gtest.h>

namespace {

TEST(ElementTranslatorClasses, EachKeyKeepsItsClassesInOrderWithoutADuplicateCheck) {
  TElementTranslatorClasses classes;
  const TElementTranslatorClass numeric{QStringLiteral("TNumeric")}, hex{QStringLiteral("THex")},
      dec{QStringLiteral("TDec")};
  const QUuid record = QUuid::createUuid();
  classes.Add(11, numeric);
  classes.Add(12, numeric);
  classes.Add(record, hex);
  classes.Add(record, dec);
  classes.Add(record, hex);
  classes.Add(QStringLiteral("TState"), dec);
  EXPECT_EQ(classes.ClassesOf(11), QList<const TElementTranslatorClass*>{&numeric});
  EXPECT_EQ(classes.ClassesOf(record), (QList<const TElementTranslatorClass*>{&hex, &dec, &hex}));
  EXPECT_EQ(classes.ClassesOf(QStringLiteral("TState")), QList<const TElementTranslatorClass*>{&dec});
  EXPECT_TRUE(classes.ClassesOf(7).isEmpty());
  EXPECT_TRUE(classes.ClassesOf(QUuid::createUuid()).isEmpty());
}

TEST(ElementClassCatalogues, FindByNameAndKeepTheFirst) {
  // Static, because the catalogue keeps these addresses after the test has ended.
  static const TElementTranslatorClass first{QStringLiteral("TCatalogued")}, second{QStringLiteral("TCatalogued")};
  CatalogueElementTranslatorClass(first);
  CatalogueElementTranslatorClass(second);
  EXPECT_EQ(FindCataloguedElementTranslatorClass(QStringLiteral("TCatalogued")), &first);
  EXPECT_EQ(FindCataloguedElementTranslatorClass(QStringLiteral("TMissing")), nullptr);
  static const TElementProxyClass proxy{QStringLiteral("TProxy")};
  CatalogueElementProxyClass(proxy);
  EXPECT_EQ(FindCataloguedElementProxyClass(QStringLiteral("TProxy")), &proxy);
  // Translators and proxies have separate catalogues, so a translator's name finds no proxy.
  EXPECT_EQ(FindCataloguedElementProxyClass(QStringLiteral("TCatalogued")), nullptr);
}

}  // namespace
