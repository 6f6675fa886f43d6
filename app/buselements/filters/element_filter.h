#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Element filters: they assign the elements of one data set to their outputs by writing the
// ascending positions of the passing elements into index arrays the caller sizes, and cut each
// array to what was written. They copy nothing; the selector and extractor workers do.

#include "arrays/array_interfaces.h"
#include "data/kx_data.h"

#include <QString>

#include <vector>

class TKxRecordInfo;

// One index array (UInt8, UInt16 or UInt32 positions) per filter output.
using TElementSelections = std::vector<ComPtr<IArrayNew>>;

class IElementFilter : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{39AD0EB6-C0CF-4C90-A333-7065AFA4664C}");
  virtual int32_t OutputCountMin() = 0;
  virtual int32_t OutputCountMax() = 0;
  virtual QString GetOutputName(int32_t nOutput) = 0;
  // False: the input was not filtered (no outputs, a base without array, an output count out
  // of bounds); the caller treats it as unsupported input.
  virtual bool Filter(const TKXDataPtr& AInput, TElementSelections& ASelections) = 0;
  virtual void Reset() = 0;

 protected:
  ~IElementFilter() = default;
};

class TCustomElementFilter : public TInterfacedObject, public virtual IElementFilter {
 public:
  TCustomElementFilter() = default;

  int32_t OutputCountMin() override { return FOutputCountMin; }
  int32_t OutputCountMax() override { return FOutputCountMax; }
  QString GetOutputName(int32_t) override { return {}; }
  void Reset() override {}

  bool FullCheck() const { return FFullCheck; }
  void SetFullCheck(bool value) { FFullCheck = value; }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

  bool FFullCheck = true;
  int32_t FOutputCountMin = 1;
  int32_t FOutputCountMax = 1;
  int32_t FOutputCount = 0;
};

// The frame of a one-pass scan over the plain elements: it sets up the index arrays, hands the
// raw element data to FilterElements and cuts the arrays afterwards, also after an error.
class TCustomElementFilterSimple : public TCustomElementFilter {
 public:
  // The kind of the input's base (the data grid has a base kind of its own name).
  enum TBaseType : uint8_t {
    btUnknown,
    btLinear,
    btIndex32,
    btIndex64,
    btSection32,
    btSection64,
    btSectionFloat32,
    btSectionFloat64,
  };

  bool Filter(const TKXDataPtr& AInput, TElementSelections& ASelections) override;

 protected:
  // Raises when the element type cannot be filtered.
  virtual void CheckInput() {}
  // data: the raw plain elements; base: the base entries aligned to them, or null.
  virtual void FilterElements(const void* data, const void* base, int64_t count) = 0;
  virtual void FilterFinished() {}

  void SelectElement(int64_t position) { SelectElementFor(position, 0); }
  void SelectElementFor(int64_t position, int32_t output) {
    void* target = FSelections[output];
    const int64_t at = FSelectionLengths[output]++;
    switch (FSelectionType) {
      case vtUInt8: static_cast<uint8_t*>(target)[at] = uint8_t(position); break;
      case vtUInt16: static_cast<uint16_t*>(target)[at] = uint16_t(position); break;
      case vtUInt32: static_cast<uint32_t*>(target)[at] = uint32_t(position); break;
      default: --FSelectionLengths[output]; break;
    }
  }
  // Every element passes into every output, or none does.
  static void SelectAll(TElementSelections& ASelections);
  static void SelectNone(TElementSelections& ASelections);

  TKXVarType FSelectionType = vtUndefined;
  std::vector<void*> FSelections;
  std::vector<int64_t> FSelectionLengths;
  TKXVarType FElementType = vtUndefined;
  const TKxRecordInfo* FRecordInfo = nullptr;
  TBaseType FBaseType = btUnknown;
};
