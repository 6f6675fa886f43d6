/*
 * Runs the connection-test window for one instrument and carries its place in and out of an
 * IFormState. The TCTFormShower constructor switches testing to all channels, builds the tiles and
 * subscribes to each channel that has a test; Show runs the dialog, ChannelChanged updates tiles
 * meanwhile, and the destructor undoes the switch and the subscriptions. FInstrumentGone links the
 * paths: once set, neither Show nor the destructor touches the instrument or the stored place.
 */
#include "toolbars/connection_test_shower.h"

#include "core/iff/iff_helper.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/dpi_scaling.h"
#include "instruments/control_interfaces.h"
#include "instruments/instrument_ref.h"
#include "toolbars/connection_test_form.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

constexpr TSettingIndex kChannelConnectedSetting = 3;

QString ObjectName(IInterface* object) {
  const ComPtr<IKXObject> named = QueryAs<IKXObject>(object);
  return named ? named->GetName(0, TNameFlags(nfAliasIfAvailable | nfShort)) : QString();
}

// Passed as the deleter of FInstrumentRef, so the reference ends through Free() and not through
// delete.
void FreeInstrumentRef(TInstrumentRef* ref) { ref->Free(); }

// On some screen: a stored place off every screen gives the default placement.
bool OnADesktop(const TRect& r) {
  // TRect excludes its right and bottom edges while QRect's corner points are included, hence the
  // - 1: Left 0 and Right 100 give a width of 100.
  const QRect bounds(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1));
  for (const QScreen* screen : QGuiApplication::screens())
    if (screen->availableGeometry().intersects(bounds)) return true;
  return false;
}

}  // namespace

bool TFormState::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IFormState::IID)
    *obj = static_cast<IFormState*>(this);
  else if (iid == IIFFLoadSave::IID)
    *obj = static_cast<IIFFLoadSave*>(this);
  else
    return TInterfacedObject::GetOwnInterface(iid, obj);
  // The pointer handed out carries its own reference, which the caller releases.
  _AddRef();
  return true;
}

uint32_t TFormState::LoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunkItem, uint32_t) {
  TIFFHelper h(AIFF, AChunkItem);
  int32_t rect[4] = {};
  // A missing or short chunk leaves the bounds as they were; in a new object they are zero, and
  // Show then skips them.
  if (h.GetSize("RECT") < sizeof rect || !h.Read("RECT", rect, sizeof rect)) return 0;
  const uint16_t ppi = h.ReadWord("SPPI", 96);
  FBoundsRect = ScaleRectForDpi({rect[0], rect[1], rect[2], rect[3]}, ppi == 0 ? 96 : ppi);
  return 0;
}

uint32_t TFormState::SaveToIFFStream(TIFFStream* AIFF, PChunkItem& AChunkItem, bool& bParentChunk, uint32_t) {
  bParentChunk = true;
  TIFFHelper h(AIFF, AChunkItem);
  // The order must match the indexes that LoadFromIFFStream uses.
  const int32_t rect[4] = {FBoundsRect.Left, FBoundsRect.Top, FBoundsRect.Right, FBoundsRect.Bottom};
  h.Write("RECT", rect, sizeof rect);
  h.WriteWord("SPPI", uint16_t(ScreenPixelsPerInch()));
  return 0;
}

TCTFormShower::TCTFormShower(IInstrumentConnectionTest* AInstrumentConnectionTest, IFormState* AFormState)
    : FInstrumentRef(nullptr, FreeInstrumentRef),
      FInstrumentConnectionTest(AInstrumentConnectionTest),
      FFormState(AFormState) {
  const ComPtr<IInstrument> instrument = QueryAs<IInstrument>(AInstrumentConnectionTest->GetController().get());
  FInstrumentRef.reset(new TInstrumentRef(instrument.get(), false));
  FInstrumentRef->OnObjectHiding = [this](TObjectRef*) { InstrumentHiding(); };
  // Read before the next line overwrites it, so that the destructor can put it back.
  FAllChannelsBackup = AInstrumentConnectionTest->GetAllChannels();
  AInstrumentConnectionTest->SetAllChannels(true);
  FForm = std::make_unique<TConnectionTestForm>();
  FForm->setWindowTitle(UIString(KXID_CONNECTION_TEST) + QStringLiteral(" - ") + ObjectName(instrument.get()));
  // Without an instrument the window opens with no tiles.
  const int32_t count = instrument ? int32_t(instrument->GetChannelCount()) : 0;
  FForm->SetChannelCount(count);
  for (int32_t i = 0; i < count; ++i) {
    const ComPtr<IChannel> channel = instrument->GetChannel(i);
    FForm->SetCaptions(i, ObjectName(channel.get()));
    const ComPtr<IChannelConnectionTest> test = QueryAs<IChannelConnectionTest>(channel.get());
    FForm->SetChannelEnabled(i, bool(test));
    if (!test) continue;
    FForm->SetConnected(i, test->GetConnected());
    // The destructor must pass the same object and function pair to remove this handler.
    test->AddChangeHandler({this, &TCTFormShower::ChannelChanged});
  }
}

TCTFormShower::~TCTFormShower() {
  // FInstrumentConnectionTest is a plain pointer that keeps nothing alive, so it is not used once
  // the instrument has gone.
  if (FInstrumentGone) return;
  FInstrumentConnectionTest->SetAllChannels(FAllChannelsBackup);
  if (const ComPtr<IInstrument> instrument = FInstrumentRef->GetInstrument())
    for (uint32_t i = 0; i < instrument->GetChannelCount(); ++i)
      if (const ComPtr<IChannelConnectionTest> test =
              QueryAs<IChannelConnectionTest>(instrument->GetChannel(int32_t(i)).get()))
        test->RemoveChangeHandler({this, &TCTFormShower::ChannelChanged});
}

int TCTFormShower::Show() {
  const TRect stored = FFormState ? FFormState->GetBoundsRect() : TRect{};
  if (stored.Right > stored.Left && stored.Bottom > stored.Top && OnADesktop(stored))
    FForm->setGeometry(stored.Left, stored.Top, stored.Right - stored.Left, stored.Bottom - stored.Top);
  DialogPresenter().ExecuteDialog(*FForm);
  // Returns before the place is stored, so an aborted window leaves the remembered bounds alone.
  if (FInstrumentGone) return mrAbort;
  if (FFormState) {
    const QRect g = FForm->geometry();
    // QRect::right() is one less than left + width, so the edges are summed: left 10 and width 300
    // store Right 310, which gives 300 back in Show.
    FFormState->SetBoundsRect({g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
  }
  return FForm->result() == QDialog::Accepted ? mrOk : mrCancel;
}

void TCTFormShower::InstrumentHiding() {
  // Set before done() ends the modal loop, because Show tests it as soon as the dialog returns.
  FInstrumentGone = true;
  FForm->done(mrAbort);
}

void TCTFormShower::ChannelChanged(void* data, IInterface* sender, uint64_t changes) {
  auto* self = static_cast<TCTFormShower*>(data);
  if (!(changes & SettingBit(kChannelConnectedSetting))) return;
  const ComPtr<IChannelConnectionTest> test = QueryAs<IChannelConnectionTest>(sender);
  const ComPtr<IChannel> channel = QueryAs<IChannel>(test ? test->GetController().get() : nullptr);
  // The number is checked first because Frame() uses at(), which throws for an index past the last
  // tile.
  if (test && channel && channel->GetChannelNr() < self->FForm->ChannelCount())
    self->FForm->SetConnected(channel->GetChannelNr(), test->GetConnected());
}
