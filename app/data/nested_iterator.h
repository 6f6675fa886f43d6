#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Walks the leaves of nested data (the elements that are not nested themselves) in order,
// forwards or backwards, handing each leaf out with the scaling of every scaled level above it
// applied. A plain data set is a tree with one leaf: the set itself.

#include "data/kx_data.h"

#include <vector>

class IKXDataIterator : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{902A6FD1-C2CC-4F23-BB13-D8070626CE5D}");
  // Interface of this area; no caller in the program yet.
  virtual bool GetBeforeFirst() = 0;
  // Interface of this area; no caller in the program yet.
  virtual bool GetAfterLast() = 0;
  virtual TKXDataPtr GetCurrent() = 0;
  // The position of the current element in each level, outermost first (empty for plain data).
  virtual std::vector<int64_t> GetCurrentIndices() = 0;
  virtual void SetData(const TKXDataPtr& AData) = 0;
  virtual TKXDataPtr GetData() = 0;
  virtual void Rewind() = 0;
  // Interface of this area; no caller in the program yet.
  virtual void Wind() = 0;
  // True when the iterator stands on a leaf afterwards.
  virtual bool Next() = 0;
  // Interface of this area; no caller in the program yet.
  virtual bool Prior() = 0;

 protected:
  ~IKXDataIterator() = default;
};

ComPtr<IKXDataIterator> CreateDataIterator(const TKXDataPtr& AData);
