#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The class reference of an element translator: the registries and the grid's stored column
// settings find a translator class by its name and its class GUID, and make instances of it.

#include <QString>
#include <QUuid>

#include <memory>

class TCustomElementTranslator;

struct TElementTranslatorClass {
  QString ClassName;
  QUuid ClassGUID;
  std::unique_ptr<TCustomElementTranslator> (*Create)() = nullptr;
};

// The class reference of concrete translator T, which names itself in kClassName and kClassGUID.
template <class T>
const TElementTranslatorClass& TranslatorClassOf() {
  static const TElementTranslatorClass cls{
      QString::fromLatin1(T::kClassName), T::kClassGUID,
      []() -> std::unique_ptr<TCustomElementTranslator> { return std::make_unique<T>(); }};
  return cls;
}
