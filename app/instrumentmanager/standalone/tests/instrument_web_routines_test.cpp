#include "instrumentmanager/standalone/instrument_web_routines.h"

#include "binding/device_list_item_unknown_origin.h"
#include "binding/device_locations.h"
#include "core/objects/hide_object.h"
#include "core/objects/kx_object.h"
#include "instrumentmanager/standalone/tests/test_instrument.h"
#include "instrumentmanager/standalone_monitor.h"
#include "signals/devices/device_list.h"

#include <gtest/gtest.h>

namespace {

// A network server location whose abilities the test sets.
class TFakeWebServer : public TCustomDeviceLocationNetwork, public virtual ILibKorvexDeviceLocationServer {
 public:
  bool webUI = false, standalone = false;
  uint32_t address = 0x7F000001;

  bool IsLocalhost() override { return false; }
  bool Connect(bool) override { return true; }
  bool Disconnect(bool) override { return true; }
  bool Remove(bool) override { return true; }
  TLibKorvexDeviceLocationServerStatus Status() override { return ssConnected; }
  TLibKorvexDeviceLocationServerError LastError() override { return seNone; }
  bool IsSingleDeviceServer() override { return true; }
  QString Description() override { return {}; }
  uint32_t IPv4Address() override { return address; }
  uint16_t IPPort() override { return 5450; }
  QString URL() override { return {}; }
  TVersionNumber Version() override { return {}; }
  QString VersionExtra() override { return {}; }
  TVersionNumber LibKorvexVersion() override { return {}; }
  QString LibKorvexVersionExtra() override { return {}; }
  TMultiCastEvent<IInterface*>& OnRemoved() override { return removed; }
  TMultiCastEvent<IInterface*>& OnStatusChanged() override { return statusChanged; }
  bool HasWiFi() override { return false; }
  bool HasWebUI() override { return webUI; }
  bool HasStandaloneSupport() override { return standalone; }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ILibKorvexDeviceLocationServer::IID)
      return Provide(static_cast<ILibKorvexDeviceLocationServer*>(this), obj);
    return TCustomDeviceLocationNetwork::GetOwnInterface(iid, obj);
  }

 private:
  TMultiCastEvent<IInterface*> removed, statusChanged;
};

class TOpenWebInstrument : public TInterfacedSimpleHideObject {};

class TWatchedStandalone : public TKXObject, public virtual IStandaloneInstrument {
 public:
  TWatchedStandalone() : TKXObject(nullptr) {}
  bool GetMonitorEnabled() override { return true; }
  void SetMonitorEnabled(bool) override {}
  QString GetHostname() override { return QStringLiteral("192.168.4.17"); }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IStandaloneInstrument::IID) return Provide<IStandaloneInstrument>(this, obj);
    return TKXObject::GetOwnInterface(iid, obj);
  }
};

class InstrumentWebRoutines : public ::testing::Test {
 protected:
  void TearDown() override {
    GetDeviceList().Items().Clear();
    SetInstrumentWebPort(0);
    SetStandaloneMeasuringModeRequest(nullptr);
  }
  // An open instrument listed with the location.
  ComPtr<IInterface> ListInstrument(const ComPtr<IDeviceLocation>& location) {
    ComPtr<TOpenWebInstrument> instrument(new TOpenWebInstrument);
    instrument->RunAfterConstruction();
    GetDeviceList().Items().Add(new TDeviceListItemUnknownOrigin(ComPtr<IInterface>(instrument.get()), location));
    return ComPtr<IInterface>(instrument.get());
  }
};

}  // namespace

TEST_F(InstrumentWebRoutines, TheServerOfTheInstrumentsEntryTellsWhatItOffers) {
  const struct {
    bool webUI, standalone;
    uint16_t webPort;
    const char* url;
  } cases[] = {
      {true, true, 0, "http://127.0.0.1"},
      {true, false, 8080, "http://127.0.0.1:8080"},
      {false, true, 0, ""},
      {false, false, 0, ""},
  };
  for (const auto& c : cases) {
    ComPtr<TFakeWebServer> server(NewObject<TFakeWebServer>());
    server->webUI = c.webUI;
    server->standalone = c.standalone;
    SetInstrumentWebPort(c.webPort);
    const ComPtr<IInterface> instrument = ListInstrument(ComPtr<IDeviceLocation>(server.get()));
    QString url = QStringLiteral("left over");
    EXPECT_EQ(GetInstrumentWebUIURL(instrument.get(), url), c.webUI);
    EXPECT_EQ(url, c.url);
    EXPECT_EQ(InstrumentHasWebUI(instrument.get()), c.webUI);
    EXPECT_EQ(InstrumentHasStandaloneSupport(instrument.get()), c.standalone);
    GetDeviceList().Items().Clear();
  }
}

TEST_F(InstrumentWebRoutines, InstrumentsOfOtherLocationsOrNoneOfferNothing) {
  ComPtr<TDeviceLocationLocal> local(NewObject<TDeviceLocationLocal>());
  const ComPtr<IInterface> usb = ListInstrument(ComPtr<IDeviceLocation>(local.get()));
  const ComPtr<IInterface> unplaced = ListInstrument(nullptr);
  ComPtr<TOpenWebInstrument> unlisted(new TOpenWebInstrument);
  unlisted->RunAfterConstruction();
  for (IInterface* object : {usb.get(), unplaced.get(), static_cast<IInterface*>(unlisted.get())}) {
    QString url;
    EXPECT_FALSE(GetInstrumentWebUIURL(object, url));
    EXPECT_TRUE(url.isEmpty());
    EXPECT_FALSE(InstrumentHasStandaloneSupport(object));
  }
}

TEST_F(InstrumentWebRoutines, TheModeSwitchLogsInAndAsksForTheMode) {
  TTestInstrument instrument("secret");
  InstallStandaloneMeasuringModeRequest();
  SetStandaloneMeasuringMode(instrument.Host(), QStringLiteral("secret"), simInstrument);
  const std::vector<TTestInstrument::TRequest> requests = instrument.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].target, "/rpc/login");
  EXPECT_EQ(requests[1].target, "/rpc/set_measuring_mode/Instrument");
  EXPECT_EQ(requests[1].cookie, "session=1") << "the request carries the login";
  EXPECT_THROW(SetStandaloneMeasuringMode(instrument.Host(), QStringLiteral("wrong"), simStandalone), std::exception);
}

TEST_F(InstrumentWebRoutines, AStandaloneInstrumentHasItsWebInterfaceWithoutBeingOpen) {
  ComPtr<TWatchedStandalone> standalone(NewObject<TWatchedStandalone>());
  QString url;
  EXPECT_TRUE(GetInstrumentWebUIURL(standalone->OwnUnknown(), url));
  EXPECT_EQ(url, "http://192.168.4.17");
  EXPECT_FALSE(InstrumentHasStandaloneSupport(standalone->OwnUnknown())) << "that is for open instruments";
}
