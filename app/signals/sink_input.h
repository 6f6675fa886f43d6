#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// One input position of a sink for the user interface: shows the name and colour of the source
// connected there and connects, replaces or disconnects it. Sinks create one per position.

#include "objectmodel/items/item_list_object.h"
#include "objectmodel/items/published_class.h"
#include "signals/source_sink.h"

class TCustomSink;

// Asked for its interface items, the input hands out its item list.
class TCustomSinkInput : public TInterfacedObject, public TPublishedObject, public virtual ISinkInput {
 public:
  TCustomSinkInput();
  const TPublishedClass* PublishedClass() const override;

  // The sink is not counted: it clears its inputs before it goes, so an input never points to a
  // sink that has gone (a counted link would keep every sink with inputs alive for ever).
  void SetSink(ISink* sink) { FSink = sink; }
  ComPtr<ISink> GetSink() const { return ComPtr<ISink>(FSink); }
  void SetInputIndex(int32_t index) { FInputIndex = index; }
  int32_t GetInputIndex() const { return FInputIndex; }
  // Called by the sink before it drops the input.
  void Clear();

  ComPtr<ISource> GetSource() override;
  TColor GetColor() override { return -1; }
  void Disconnect() override;
  // The sink's result codes are not passed on.
  void ConnectSource(ISource* source) override;
  QString GetName(int32_t nDepth, TNameFlags options) override { return QString(); }

  TKxInterfaceItemListObjectForward* InterfaceItems() const { return FInterfaceItems; }

 protected:
  bool BeforeDestruction() override;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

 private:
  TKxInterfaceItemListObjectForward* FInterfaceItems;  // owned
  int32_t FInputIndex = -1;
  ISink* FSink = nullptr;
};

// The input of a TCustomSink: its name and colour come from the sink.
class TSinkInputCustomSink : public TCustomSinkInput {
 public:
  TColor GetColor() override;
  QString GetName(int32_t nDepth, TNameFlags options) override;

 private:
  TCustomSink* OwnerSink() const;
};
