/*
 * Checks that references to instruments and channels follow their object through writing,
 * replacing, clearing and closing. One template helper runs the same sequence for both reference
 * types, taking the getter and setter as member pointers. A separate test closes an instrument
 * that is still referenced and watches the order of event and release.
 */
#include "instruments/channel_ref.h"
#include "instruments/instrument_ref.h"

#include <gtest/gtest.h>

#include "core/objects/common_interfaces.h"
#include "instruments/tests/test_instrument.h"

namespace {

using TRefsTestHW = TTestHWOf<TCustomHW, TTestChannel>;

// The channel test uses channels 0 and 1 of one instrument, so it needs at least two.
ComPtr<TRefsTestHW> MakeRefsTestHW() { return ComPtr<TRefsTestHW>(NewObject<TRefsTestHW>(2, 0, 0)); }

// Writes, rewrites and clears the referenced object and checks that hide events follow it.
template <class TRef, class TObj>
void CheckTypedReference(TRef& reference, TObj* object, TObj* other, ComPtr<TObj> (TRef::*read)() const,
                         void (TRef::*write)(TObj*), IHideNotify* hideOther) {
  int hidings = 0;
  reference.OnObjectHiding = [&](TObjectRef*) { ++hidings; };
  (reference.*write)(object);
  EXPECT_EQ((reference.*read)().get(), object);
  (reference.*write)(object);  // reconnects, keeps the object
  EXPECT_EQ((reference.*read)().get(), object);
  (reference.*write)(other);
  EXPECT_EQ((reference.*read)().get(), other);
  (reference.*write)(nullptr);
  EXPECT_EQ((reference.*read)(), nullptr);
  EXPECT_FALSE(reference.HasRef());
  // The hide event comes from the last object written before the clear. A count above 0 would mean
  // that writing null had dropped the pointer but left the connection in place.
  hideOther->HideNotify();  // no longer connected
  EXPECT_EQ(hidings, 0);
}

}  // namespace

TEST(InstrumentAndChannelRefs, WriteRewriteAndClear) {
  const ComPtr<TRefsTestHW> first = MakeRefsTestHW(), second = MakeRefsTestHW();
  TInstrumentRef instruments(nullptr, false);
  CheckTypedReference<TInstrumentRef, IInstrument>(instruments, first.get(), second.get(),
                                                   &TInstrumentRef::GetInstrument, &TInstrumentRef::SetInstrument,
                                                   QueryAs<IHideNotify>(second.get()).get());
  const ComPtr<IChannel> a = first->GetChannel(0), b = first->GetChannel(1);
  TChannelRef channels(nullptr, false);
  CheckTypedReference<TChannelRef, IChannel>(channels, a.get(), b.get(), &TChannelRef::GetChannel,
                                             &TChannelRef::SetChannel, QueryAs<IHideNotify>(b.get()).get());
}

TEST(InstrumentAndChannelRefs, ClosedInstrumentReadsNoneAfterOneHidingEvent) {
  const ComPtr<TRefsTestHW> hw = MakeRefsTestHW();
  TInstrumentRef reference(hw.get(), false);
  int hidings = 0;
  bool sawInstrumentWhileHiding = false;
  reference.OnObjectHiding = [&](TObjectRef*) {
    ++hidings;
    // Read inside the handler, because the reference must still give the instrument while the
    // event runs, so that a handler can reach it one last time. Only after HideNotify returns does
    // the getter give null.
    sawInstrumentWhileHiding = reference.GetInstrument() != nullptr;
  };
  QueryAs<IHideNotify>(hw.get())->HideNotify();
  EXPECT_EQ(hidings, 1);
  EXPECT_TRUE(sawInstrumentWhileHiding);
  EXPECT_EQ(reference.GetInstrument(), nullptr);
}
