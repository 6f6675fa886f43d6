// SPDX-License-Identifier: GPL-3.0-or-later
// The implicit base for its element types and the constant, alternating and linear kinds.
#include "arrays/array_templates.h"
#include "arrays/implicit_array_kinds.h"
#include "arrays/implicit_array_templates.h"

namespace {
// Answers iid with the marker interface I of obj, else asks the next layer.
template <class I, class Obj, class Next>
bool AnswerInterface(Obj* obj, const QUuid& iid, void** out, Next next) {
  if (iid != I::IID) return next();
  *out = static_cast<I*>(obj);
  obj->_AddRef();
  return true;
}
}  // namespace

template <class T>
QString TArrayConstant<T>::ClassName() const {
  return HostTypeClassName<T>("TArrayConstant");
}
template <class T>
bool TArrayConstant<T>::GetOwnInterface(const QUuid& iid, void** obj) {
  return AnswerInterface<IArrayNewConstant>(this, iid, obj,
                                            [&] { return TCustomArrayImplicit<T>::GetOwnInterface(iid, obj); });
}

template <class T>
QString TArrayAlternating<T>::ClassName() const {
  return HostTypeClassName<T>("TArrayAlternating");
}
template <class T>
bool TArrayAlternating<T>::GetOwnInterface(const QUuid& iid, void** obj) {
  return AnswerInterface<IArrayNewAlternating>(this, iid, obj,
                                               [&] { return TCustomArrayImplicit<T>::GetOwnInterface(iid, obj); });
}

template <class T>
bool TArrayLinear<T>::GetOwnInterface(const QUuid& iid, void** obj) {
  return AnswerInterface<IArrayNewLinear>(this, iid, obj,
                                          [&] { return TCustomArrayImplicit<T>::GetOwnInterface(iid, obj); });
}

template class TCustomArrayImplicit<TWordBool>;
template class TCustomArrayImplicit<float>;
template class TCustomArrayImplicit<double>;
template class TArrayConstant<TWordBool>;
template class TArrayAlternating<TWordBool>;
template class TArrayLinear<double>;
