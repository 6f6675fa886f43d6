#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Sources of the newer kind hand out their block directly as a measured-data set.

#include "workers/bridges/source_includes.h"

#include "data/kx_data.h"

class ISource2 : public virtual ISignal {
 public:
  static constexpr QUuid IID = KxGuid("{AC12F401-EA04-43FA-8ED9-12ABA44227D0}");
  // The current data set; none without data.
  virtual TKXDataPtr GetData() = 0;

 protected:
  ~ISource2() = default;
};

class ISource2Internal : public virtual ISource2 {
 public:
  static constexpr QUuid IID = KxGuid("{992B6095-2079-47BA-9D4C-6A13CF3F01EF}");
  virtual void SetData(const TKXDataPtr& AData) = 0;
  virtual void ClearData() = 0;

 protected:
  ~ISource2Internal() = default;
};
