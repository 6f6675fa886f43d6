/*
 * Supplies tests with sources whose samples are plain bytes in memory, so that code reading
 * through GetDataPointer can be fed different sample types. BufferSource copies typed values in
 * and sets type, size, frequency and range. ListOf and Container then bundle such sources, as an
 * interface list or as the outputs of one object.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A source that holds its samples in a raw buffer of any type, as channels and block outputs do.

#include "core/objects/kx_object.h"
#include "core/routines/raw_data_types.h"
#include "signals/custom_source.h"
#include "signals/signal_list_routines.h"

#include <cstring>
#include <vector>

class TBufferSource : public TCustomSource {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{3E8A5C21-7B94-4D06-9F1A-6C2B8E4D7A13}");
  static constexpr const char* kClassName = "TBufferSource";
  explicit TBufferSource(IInterface* controller) : TCustomSource(controller) {}
  const TSignalClass& SignalClass() const override { return SignalClassOf<TBufferSource>(); }
  // data() of an empty vector need not be null, so the empty case is answered explicitly.
  void* GetDataPointer() override { return bytes.empty() ? nullptr : bytes.data(); }
  std::vector<char> bytes;
};

// type has to describe T, because the values are copied byte for byte without conversion. The data
// size counts samples, not bytes: three int16_t values fill 6 bytes and set a size of 3.
template <class T>
ComPtr<TBufferSource> BufferSource(const std::vector<T>& values, uint32_t type, double min = -1, double max = 1,
                                   double fs = 1000) {
  ComPtr<TBufferSource> s(NewObject<TBufferSource>(nullptr));
  s->SetDataTypeSI(type);
  s->bytes.resize(values.size() * sizeof(T));
  if (!values.empty()) std::memcpy(s->bytes.data(), values.data(), s->bytes.size());
  s->SetDataSize(int64_t(values.size()));
  s->SetSampleFrequency(fs);
  s->SetMinMaxVal(min, max, true);
  return s;
}

// The fold appends the sources in argument order, each through its IInterface.
template <class... S>
TInterfaceList ListOf(const S&... sources) {
  TInterfaceList list;
  (list.append(ComPtr<IInterface>(QueryAs<IInterface>(sources.get()))), ...);
  return list;
}

// A named holder of sources, as a processing block with several outputs is.
class TBufferContainer : public TKXObject, public virtual ISourceContainer {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{8C1F7E42-5A93-4B2D-9E06-1D4A7C3B9F58}");
  explicit TBufferContainer(IInterface* controller) : TKXObject(controller) {}
  // An index outside the outputs gives an empty pointer, so callers have to test the result.
  ComPtr<ISource> GetOutput(int32_t index) override {
    return index >= 0 && index < int32_t(outputs.size()) ? QueryAs<ISource>(outputs[size_t(index)].get())
                                                         : ComPtr<ISource>();
  }
  int32_t GetOutputCount() override { return int32_t(outputs.size()); }
  // Answers -1 even for a source that is in outputs, so a search by source finds no place in this
  // container.
  int32_t IndexOfOutput(ISource*) override { return -1; }
  std::vector<ComPtr<TBufferSource>> outputs;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ISourceContainer::IID) return Provide<ISourceContainer>(this, obj);
    return TKXObject::GetOwnInterface(iid, obj);
  }
};

inline ComPtr<TBufferContainer> Container(std::vector<ComPtr<TBufferSource>> outputs) {
  ComPtr<TBufferContainer> c(NewObject<TBufferContainer>(nullptr));
  c->outputs = std::move(outputs);
  return c;
}
