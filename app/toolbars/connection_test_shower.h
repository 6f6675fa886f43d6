#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Opens the connection-test window of one instrument and remembers where it stood. While the
// window is open every channel is tested; the instrument's choice returns afterwards. When the
// instrument goes away the window ends at once with mrAbort.

#include "core/iff/iff_load_save.h"
#include "core/objects/hide_object.h"
#include "core/objects/interfaced_object.h"
#include "objectmodel/routines/rect_routines.h"

#include <memory>

class IInstrumentConnectionTest;
class TConnectionTestForm;
class TInstrumentRef;

class IFormState : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{0F0B5C52-77F4-4F43-9C28-61A2C3F25D17}");
  virtual TRect GetBoundsRect() = 0;
  virtual void SetBoundsRect(const TRect& value) = 0;

 protected:
  ~IFormState() = default;
};

// The bounds in a chunk "RECT" (16 bytes) with the pixels per inch "SPPI" they were saved at.
class TFormState : public TInterfacedObject, public virtual IFormState, public virtual IIFFLoadSave {
 public:
  TFormState() = default;
  TRect GetBoundsRect() override { return FBoundsRect; }
  void SetBoundsRect(const TRect& value) override { FBoundsRect = value; }
  uint32_t LoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunkItem, uint32_t dwOptions) override;
  uint32_t SaveToIFFStream(TIFFStream* AIFF, PChunkItem& AChunkItem, bool& bParentChunk, uint32_t dwOptions) override;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

 private:
  TRect FBoundsRect{};
};

class TCTFormShower {
 public:
  TCTFormShower(IInstrumentConnectionTest* AInstrumentConnectionTest, IFormState* AFormState);
  ~TCTFormShower();
  TCTFormShower(const TCTFormShower&) = delete;
  TCTFormShower& operator=(const TCTFormShower&) = delete;
  // Runs the window modally: its modal result, mrAbort when the instrument went away.
  int Show();
  TConnectionTestForm* Form() const { return FForm.get(); }

 private:
  void InstrumentHiding();
  static void ChannelChanged(void* data, IInterface* sender, uint64_t changes);

  std::unique_ptr<TInstrumentRef, void (*)(TInstrumentRef*)> FInstrumentRef;
  IInstrumentConnectionTest* FInstrumentConnectionTest;
  std::unique_ptr<TConnectionTestForm> FForm;
  bool FAllChannelsBackup = false;
  bool FInstrumentGone = false;
  IFormState* FFormState;
};
