#include "core/objects/interfaces.h"

IInterface* Identity(IInterface* obj) {
  ComPtr<IInterface> unknown = QueryAs<IInterface>(obj);
  return unknown.get();
}

bool SameObject(IInterface* a, IInterface* b) {
  if (!a || !b) return a == b;
  return Identity(a) == Identity(b);
}

QVariant VarFromUnknown(IInterface* obj) { return QVariant::fromValue(TUnknownVar{obj}); }
QVariant VarFromDispatch(IDispatch* obj) { return QVariant::fromValue(TDispatchVar{obj}); }

bool VarIsDispatch(const QVariant& v) { return v.metaType() == QMetaType::fromType<TDispatchVar>(); }
bool VarIsUnknown(const QVariant& v) { return v.metaType() == QMetaType::fromType<TUnknownVar>(); }

ComPtr<IInterface> VarToInterface(const QVariant& v) {
  if (VarIsUnknown(v)) return v.value<TUnknownVar>().value;
  if (VarIsDispatch(v)) return ComPtr<IInterface>(v.value<TDispatchVar>().value.get());
  return {};
}
