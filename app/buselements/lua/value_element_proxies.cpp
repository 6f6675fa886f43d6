/*
 * Wraps single raw samples of a record as QVariant values for scripts and catalogues one proxy
 * class per sample type. Each catalogue entry joins a class name, a factory and the element type
 * information of the same T. A proxy made by that factory fetches its sample through RecordOf when
 * GetValue is called, and SampleVariant picks the QVariant type at compile time.
 */
#include "buselements/lua/value_element_proxies.h"

#include "arrays/host_types.h"
#include "buselements/element_classes.h"
#include "decoders/pwm/ev_state.h"

#include <memory>

namespace {

template <class T>
QVariant SampleVariant(T value) {
  // Any nonzero TWordBool counts as true, and an EV state passes through int8_t, so a stored byte
  // 0xFF reads as -1.
  if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>)
    return QVariant(double(value));
  else if constexpr (std::is_same_v<T, TWordBool>)
    return QVariant(value.value != 0);
  else if constexpr (std::is_same_v<T, uint64_t>)
    return QVariant(qulonglong(value));
  else if constexpr (std::is_same_v<T, TEVState>)
    return QVariant(int32_t(int8_t(value)));
  // Only unsigned 64-bit values stay unsigned: no Lua integer holds all of them.
  else
    return QVariant(qlonglong(value));
}

template <class T>
class TElementProxyValue final : public TCustomElementProxyValue {
 public:
  const TKxElementTypeInfo* GetElementTypeInfo() const override { return TypeInfoOf<T>(); }
  QVariant GetValue() const override {
    if (const T* sample = RecordOf<T>()) return SampleVariant(*sample);
    // An EV state without element reads its first state.
    if constexpr (std::is_same_v<T, TEVState>) return QVariant(int32_t(0));
    // Without a sample the result is an invalid QVariant, which differs from a sample of 0.
    return {};
  }
};

template <class T>
std::unique_ptr<TCustomElementProxy> CreateValueProxy() {
  return std::make_unique<TElementProxyValue<T>>();
}

template <class T>
void CatalogueValueProxy(const char* className) {
  // Each T has its own static, built on the first call and alive until the program ends; a second
  // name for the same T would have no effect.
  static const TElementProxyClass cls{QString::fromLatin1(className), &CreateValueProxy<T>, TypeInfoOf<T>()};
  CatalogueElementProxyClass(cls);
}

}  // namespace

void CatalogueValueElementProxies() {
  CatalogueValueProxy<TEVState>("TElementProxyEVState");
  CatalogueValueProxy<float>("TElementProxyValueFloat32");
  CatalogueValueProxy<double>("TElementProxyValueFloat64");
  CatalogueValueProxy<uint8_t>("TElementProxyValueUInt8");
  CatalogueValueProxy<uint16_t>("TElementProxyValueUInt16");
  CatalogueValueProxy<uint32_t>("TElementProxyValueUInt32");
  CatalogueValueProxy<uint64_t>("TElementProxyValueUInt64");
  CatalogueValueProxy<int8_t>("TElementProxyValueInt8");
  CatalogueValueProxy<int16_t>("TElementProxyValueInt16");
  CatalogueValueProxy<int32_t>("TElementProxyValueInt32");
  CatalogueValueProxy<int64_t>("TElementProxyValueInt64");
  CatalogueValueProxy<TWordBool>("TElementProxyValueBool16");
}
