#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The class an object belongs to, as far as it tells.

#include "core/objects/common_interfaces.h"

// The class GUID of a controlled object; null for any other object.
inline QUuid ClassGUIDOf(IInterface* object) {
  const ComPtr<IControlledObject> controlled = QueryAs<IControlledObject>(object);
  return controlled ? controlled->GetClassGUID() : QUuid();
}
