#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A method pointer: the code, as the bytes of a member-function pointer, and the object. Two
// methods are equal when both the code and the object are.

#include <array>
#include <cstring>
#include <type_traits>

struct TMethod {
  std::array<unsigned char, 2 * sizeof(void*)> Code{};
  void* Data = nullptr;
  bool operator==(const TMethod&) const = default;
};

template <class T, class F>
TMethod MakeMethod(T* object, F handler) {
  static_assert(std::is_member_function_pointer_v<F> && sizeof(F) <= sizeof(TMethod::Code));
  TMethod method;
  std::memcpy(method.Code.data(), &handler, sizeof(F));
  method.Data = object;
  return method;
}
