#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A group through which a graph saves and loads its traces answers this: it names the proxy
// sink that stands for its graph, so a desktop can link the stored group to the live graph.

#include "core/objects/interfaces.h"

class ISink;

class IGraphSignals : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{7B2D4E19-C3A8-4F6B-8D05-1E9A3C7F2B64}");
  // Null once the proxy went away.
  virtual ComPtr<ISink> GetGraphSinkProxy() = 0;

 protected:
  ~IGraphSignals() = default;
};
