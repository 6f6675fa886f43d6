/*
 * Tests how a list of offers from the update service becomes notification bars: which offers show,
 * with which text and links, and what the links do. The fixture puts its own presenter and URL
 * opener in place, so bars are collected in shown and addresses in opened instead of reaching a
 * window or a browser. ShowUpdateOffers takes whether the check is automatic, whether the request
 * succeeded, and the answer. The ini file carries ignored offers from one call to the next.
 */
#include "services/updates/update_offers.h"

#include "core/resources/kx_strings.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/tests/app_environment.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/link_opening.h"
#include "coregui/uibase/notification.h"
#include "objectmodel/routines/general_routines.h"
#include "objectmodel/values/text_format.h"
#include "services/tests/scoped_ui_texts.h"

#include <QCoreApplication>
#include <QPointer>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using nlohmann::json;

class UpdateOffers : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    // The offers' names come in several languages, so the chain is fixed to make the expected
    // texts independent of the machine.
    savedLanguages = std::exchange(LanguageChain, QList<uint16_t>{1033});
    // The host becomes the parent of each bar, so bars still open at the end of a test are
    // destroyed with it.
    saved = SetNotificationPresenter([this](TCustomNotification* bar) {
      bar->setParent(&host);
      // The empty notification that the presenter shows at once has no text.
      if (auto* offer = qobject_cast<TNotification*>(bar)) shown.push_back(offer);
    });
    savedOpener = SetURLOpener([this](const QUrl& url) { opened << url.toString(); });
  }
  // Both callbacks capture this fixture, so they have to be replaced before it is destroyed.
  void TearDown() override {
    SetNotificationPresenter(saved);
    SetURLOpener(savedOpener);
    LanguageChain = savedLanguages;
    AppEnvironmentTest::TearDown();
  }
  // Gives the captions in link order, so a position in the list is also the index for LinkAddress
  // and ActivateLink.
  static QStringList Captions(const TNotification& bar) {
    QStringList captions;
    for (int32_t i = 0; i < bar.LinkCount(); ++i) captions << bar.LinkCaption(i);
    return captions;
  }

  // The offers' texts and the language of the names as the program's English table has them,
  // whatever table the test binary loads.
  const TScopedUITexts texts{{KXID_VERSION_OF_IS_AVAILABLE, QStringLiteral("Version %s of %s is available.")},
                             {KXID_DOWNLOAD, QStringLiteral("Download")},
                             {KXID_SKIP_THIS_VERSION, QStringLiteral("Skip this version")},
                             {KXID_WHAT_S_NEW, QStringLiteral("What's new")}};
  QWidget host;
  // A QPointer becomes null when its bar is deleted, which is how a test sees that a bar has
  // closed.
  std::vector<QPointer<TNotification>> shown;
  QStringList opened;
  TNotificationPresenter saved;
  TURLOpener savedOpener;
  QList<uint16_t> savedLanguages;
  const json answer = json::parse(R"([
    {"name": {"de": "Lumetra D", "en": "Lumetra"}, "version": "2.1", "checksumMD5": "aa11",
     "changelogurl": "https://example.com/log", "url": "https://example.com/get"},
    {"name": {"en": "Driver"}, "version": "7", "checksumMD5": "bb22", "url": "http://example.com/drv"}
  ])");
};

TEST_F(UpdateOffers, AnAutomaticCheckLeavesOutIgnoredUpdatesAndOffersToIgnoreTheOthers) {
  // An ignored offer is a key named after its checksum. The value is empty: the key's presence is
  // what counts.
  WriteFile(ConfigIni(), "[AutomaticCheckForUpdatesIgnored]\naa11=\n");
  ShowUpdateOffers(true, true, answer);
  ASSERT_EQ(shown.size(), 1u);
  const TNotification& bar = *shown[0];
  EXPECT_EQ(bar.Text(), QStringLiteral("Version 7 of Driver is available."));
  // This offer has no changelogurl and so no link for it, which puts the download at index 1.
  EXPECT_EQ(Captions(bar), QStringList({UIString(KXID_SKIP_THIS_VERSION), UIString(KXID_DOWNLOAD)}));
  EXPECT_EQ(bar.LinkAddress(1), "http://example.com/drv");
  // The host itself is never shown, so isVisible() would be false; isVisibleTo asks whether the
  // bar would show along with it.
  EXPECT_TRUE(bar.isVisibleTo(&host));
}

TEST_F(UpdateOffers, AManualCheckShowsEveryOfferWithoutTheIgnoreLink) {
  WriteFile(ConfigIni(), "[AutomaticCheckForUpdatesIgnored]\naa11=\n");
  ShowUpdateOffers(false, true, answer);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(Captions(*shown[0]), QStringList({UIString(KXID_WHAT_S_NEW), UIString(KXID_DOWNLOAD)}));
  // The program's own version is appended to the change log's address as "?v=", while the download
  // address stays as it came.
  EXPECT_EQ(shown[0]->LinkAddress(0), "https://example.com/log?v=" + GetFileVersionStr());
  EXPECT_EQ(shown[0]->LinkAddress(1), "https://example.com/get");
  EXPECT_EQ(Captions(*shown[1]), QStringList({UIString(KXID_DOWNLOAD)}));
}

TEST_F(UpdateOffers, IgnoringAnOfferWritesItsKeyAtOnceAndClosesTheBar) {
  ShowUpdateOffers(true, true, answer);
  ASSERT_EQ(shown.size(), 2u);
  // Link 0 is the skip link in an automatic check, as the second offer has no change log.
  shown[1]->ActivateLink(0);
  // Delivers what closing the bar has posted, so that the pointer below can be checked.
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(shown[1].isNull());
  // A new TMemIniFile reads from disk, so the key must already have been written there and not
  // just be held in memory.
  EXPECT_TRUE(TMemIniFile(ConfigIni()).ValueExists("AutomaticCheckForUpdatesIgnored", "bb22"));
  shown.clear();
  // Of the two offers only "aa11" is left, as "bb22" is now ignored.
  ShowUpdateOffers(true, true, answer);
  EXPECT_EQ(shown.size(), 1u);
}

TEST_F(UpdateOffers, UnreadableElementsAreSkippedAndOthersStillShow) {
  // The first element has a name only in a language outside the chain and the second is no object,
  // so both are left out. The third shows although it has neither checksum nor address: without a
  // checksum there is no key to ignore it by, and without an address no download, hence no links.
  const json offers = json::parse(R"([
    {"name": {"xx": "Nobody's"}, "version": "1", "checksumMD5": "cc33"},
    "not an object",
    {"name": {"en": "No checksum"}, "version": "3", "url": null}
  ])");
  ShowUpdateOffers(true, true, offers);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->Text(), QStringLiteral("Version 3 of No checksum is available."));
  EXPECT_EQ(shown[0]->LinkCount(), 0);
}

TEST_F(UpdateOffers, FailedRequestsAndAnswersOtherThanArraysShowNothing) {
  // The answer is a valid list here, so only the failed request can keep it from showing. The
  // other two calls succeed but bring an object and a null.
  ShowUpdateOffers(false, false, answer);
  ShowUpdateOffers(false, true, json::parse(R"({"name": {"en": "x"}})"));
  ShowUpdateOffers(true, true, json());
  EXPECT_TRUE(shown.empty());
}

TEST_F(UpdateOffers, TheDownloadAddressCarriesTheSystemIdentification) {
  // The identification is read from this file without its line break and added to the download
  // address as "?id=". Without the file the address stays unchanged, as the tests above show.
  WriteFile(Path("config/Lumetra/SystemID"), "0123-ABCD\n");
  ShowUpdateOffers(false, true, answer);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1]->LinkAddress(0), "http://example.com/drv?id=0123-ABCD");
  shown[1]->ActivateLink(0);
  EXPECT_EQ(opened, QStringList({"http://example.com/drv?id=0123-ABCD"}));
}

TEST_F(UpdateOffers, LinksOtherThanWebAddressesAreNotOffered) {
  // Neither address is http or https. The offer itself still appears, only without links.
  const json offers = json::parse(R"json([{"name": {"en": "Tool"}, "version": "1",
    "changelogurl": "file:///usr/bin/xterm", "url": "javascript:alert(1)"}])json");
  ShowUpdateOffers(false, true, offers);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->LinkCount(), 0);
}

}  // namespace
