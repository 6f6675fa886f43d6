#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A handler bound to an object that can be called through a plain function: the method pointer
// names it (equal when code and object are), the typed caller calls it.

#include "core/objects/method.h"

template <class... Args>
struct TMethodEvent {
  TMethod Method;
  void (*Invoke)(const TMethod&, Args...) = nullptr;

  template <class T>
  static TMethodEvent Bind(T* object, void (T::*handler)(Args...)) {
    return {MakeMethod(object, handler), &Call<T>};
  }
  void operator()(Args... args) const { Invoke(Method, args...); }
  explicit operator bool() const { return Invoke != nullptr; }
  friend bool operator==(const TMethodEvent& a, const TMethodEvent& b) { return a.Method == b.Method; }

 private:
  template <class T>
  static void Call(const TMethod& method, Args... args) {
    void (T::*handler)(Args...);
    std::memcpy(&handler, method.Code.data(), sizeof(handler));
    (static_cast<T*>(method.Data)->*handler)(args...);
  }
};
