#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// State that a part of the main window keeps for the window's lifetime lives in one child object
// of the window, made on first use and freed with the window.

#include "main/main_form.h"

#include <type_traits>

template <typename T>
T& FormPart(TLMSMainForm& form) {
  for (QObject* child : form.children())
    if (auto* part = dynamic_cast<T*>(child)) return *part;
  if constexpr (std::is_constructible_v<T, TLMSMainForm&>)
    return *new T(form);
  else
    return *new T(&form);
}
