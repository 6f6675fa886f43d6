#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Published properties and methods: what an object offers the user interface by name. A class
// describes them once in a TPublishedClass (typed getters and setters behind variant access);
// an object reports its description through TPublishedObject. Names are looked up without
// regard to case, as the user interface addresses them.

#include "core/objects/interfaces.h"
#include "objectmodel/items/type_info.h"

#include <QVariant>

#include <functional>
#include <type_traits>
#include <vector>

class TPublishedClass;

// The mix-in of every object whose properties and methods are published.
class TPublishedObject {
 public:
  virtual const TPublishedClass* PublishedClass() const = 0;

 protected:
  ~TPublishedObject() = default;
};

struct TPublishedProperty {
  QString Name;
  PTypeInfo Kind = nullptr;
  std::function<QVariant(const TPublishedObject&)> Get;
  std::function<void(TPublishedObject&, const QVariant&)> Set;  // empty: read-only
};

struct TPublishedMethod {
  QString Name;
  std::function<void(TPublishedObject&)> Call;
};

template <class T>
class TPublisher;

class TPublishedClass {
 public:
  explicit TPublishedClass(QString className, const TPublishedClass* parent = nullptr)
      : FClassName(std::move(className)), FParent(parent) {}

  const QString& ClassName() const { return FClassName; }
  const TPublishedClass* Parent() const { return FParent; }
  // The class's own entries, without the parent's.
  const std::vector<TPublishedProperty>& OwnProperties() const { return FProperties; }
  // Own entries first, then the parent's.
  const TPublishedProperty* FindProperty(const QString& name) const;
  const TPublishedMethod* FindMethod(const QString& name) const;
  // Every property, the bases' first, each class's in the order it was added.
  void ListProperties(std::vector<const TPublishedProperty*>& properties) const;

  void AddProperty(TPublishedProperty property) { FProperties.push_back(std::move(property)); }
  void AddMethod(TPublishedMethod method) { FMethods.push_back(std::move(method)); }
  template <class T>
  TPublisher<T> Publish() {
    return TPublisher<T>(*this);
  }

 private:
  QString FClassName;
  const TPublishedClass* FParent;
  std::vector<TPublishedProperty> FProperties;
  std::vector<TPublishedMethod> FMethods;
};

// The class name of a target for messages; "nil" for none.
QString PublishedClassName(const TPublishedObject* object);
bool HasPublishedProperty(const TPublishedObject* object, const QString& name);
bool HasPublishedMethod(const TPublishedObject* object, const QString& name);
const TPublishedProperty* FindPublishedProperty(const TPublishedObject* object, const QString& name);

// Reads a published property: interfaces as interface variants, enumerations and sets as their
// numbers, or as their names when preferStrings is set. The name must be published.
QVariant GetPublishedPropertyValue(const TPublishedObject* object, const QString& name, bool preferStrings = false);
// Writes a published property; a 64-bit integer written to a set becomes a 32-bit mask first.
// Raises EConvertError when the value does not convert, and whatever the setter raises.
void SetPublishedPropertyValue(TPublishedObject* object, const QString& name, const QVariant& value);

// The conversions between property values and variants used by the typed accessors.
namespace published_detail {
QVariant ToVariant(bool v);
QVariant ToVariant(int32_t v);
QVariant ToVariant(uint32_t v);
QVariant ToVariant(int64_t v);
QVariant ToVariant(double v);
QVariant ToVariant(const QString& v);
QVariant ToVariant(const QVariant& v);
QVariant ToVariant(const ComPtr<IInterface>& v);
QVariant ToVariant(const std::vector<int32_t>& v);
QVariant ToVariant(const std::vector<uint32_t>& v);
QVariant ToVariant(const std::vector<double>& v);
QVariant ToVariant(const std::vector<QString>& v);

void FromVariant(const QVariant& in, bool& out);
void FromVariant(const QVariant& in, int32_t& out);
void FromVariant(const QVariant& in, uint32_t& out);
void FromVariant(const QVariant& in, int64_t& out);
void FromVariant(const QVariant& in, double& out);
void FromVariant(const QVariant& in, QString& out);
void FromVariant(const QVariant& in, QVariant& out);
void FromVariant(const QVariant& in, ComPtr<IInterface>& out);
// An enumeration ordinal checked against the type's names.
int32_t EnumOrdinalFromVariant(const QVariant& in, PTypeInfo kind);

template <class V>
PTypeInfo DefaultKind() {
  if constexpr (std::is_same_v<V, bool>)
    return TypeInfoBoolean();
  else if constexpr (std::is_same_v<V, int32_t>)
    return TypeInfoInteger();
  else if constexpr (std::is_same_v<V, uint32_t>)
    return TypeInfoCardinal();
  else if constexpr (std::is_same_v<V, int64_t>)
    return TypeInfoInt64();
  else if constexpr (std::is_same_v<V, double>)
    return TypeInfoDouble();
  else if constexpr (std::is_same_v<V, QString>)
    return TypeInfoUnicodeString();
  else if constexpr (std::is_same_v<V, QVariant>)
    return TypeInfoVariant();
  else if constexpr (std::is_same_v<V, ComPtr<IInterface>>)
    return TypeInfoInterface();
  else if constexpr (std::is_same_v<V, std::vector<uint32_t>>)
    return TypeInfoCardinalArray();
  else if constexpr (std::is_same_v<V, std::vector<int32_t>>)
    return TypeInfoIntegerArray();
  else if constexpr (std::is_same_v<V, std::vector<double>>)
    return TypeInfoDoubleArray();
  else if constexpr (std::is_same_v<V, std::vector<QString>>)
    return TypeInfoStringArray();
  else
    static_assert(sizeof(V) == 0, "give the kind of this property explicitly");
}
}  // namespace published_detail

// Fills a TPublishedClass from member functions of T:
//   cls.Publish<TScope>().Property("Level", &TScope::Level, &TScope::SetLevel).Method("Start", &TScope::Start);
template <class T>
class TPublisher {
 public:
  explicit TPublisher(TPublishedClass& cls) : FClass(cls) {}

  // A property with the kind of its C++ value type; pass nullptr as setter for read-only ones.
  template <class Get, class Set>
  TPublisher& Property(const QString& name, Get get, Set set) {
    using V = std::decay_t<std::invoke_result_t<Get, const T&>>;
    PTypeInfo kind = nullptr;
    if constexpr (!std::is_enum_v<V>) kind = published_detail::DefaultKind<V>();
    return Property(name, kind, get, set);
  }
  template <class Get>
  TPublisher& Property(const QString& name, Get get) {
    return Property(name, get, nullptr);
  }

  // A property of a named kind (TPercentage, an enumeration, a subrange ...).
  template <class Get, class Set>
  TPublisher& Property(const QString& name, PTypeInfo kind, Get get, Set set) {
    using V = std::decay_t<std::invoke_result_t<Get, const T&>>;
    TPublishedProperty p;
    p.Name = name;
    p.Kind = kind;
    p.Get = [get](const TPublishedObject& o) {
      const V v = std::invoke(get, static_cast<const T&>(o));
      if constexpr (std::is_enum_v<V>)
        return published_detail::ToVariant(int32_t(v));
      else
        return published_detail::ToVariant(v);
    };
    if constexpr (!std::is_null_pointer_v<Set>) {
      p.Set = [set, kind](TPublishedObject& o, const QVariant& in) {
        V v{};
        if constexpr (std::is_enum_v<V>) {
          v = static_cast<V>(published_detail::EnumOrdinalFromVariant(in, kind));
        } else {
          static_cast<void>(kind);  // only an enumeration reads its names from the type information
          published_detail::FromVariant(in, v);
        }
        std::invoke(set, static_cast<T&>(o), v);
      };
    }
    FClass.AddProperty(std::move(p));
    return *this;
  }
  template <class Get>
  TPublisher& Property(const QString& name, PTypeInfo kind, Get get) {
    return Property(name, kind, get, nullptr);
  }

  TPublisher& Method(const QString& name, void (T::*method)()) {
    FClass.AddMethod({name, [method](TPublishedObject& o) { (static_cast<T&>(o).*method)(); }});
    return *this;
  }

 private:
  static_assert(std::is_base_of_v<TPublishedObject, T>);
  TPublishedClass& FClass;
};
