// SPDX-License-Identifier: GPL-3.0-or-later
// Network locations: the host and port rule over its accepted and refused texts, and the two
// editors, which write back only on OK and keep the form open on a bad entry.

#include "instrumentmanager/dialogs/network_location_routines.h"

#include "coregui/uibase/edit_form_chk.h"
#include "instrumentmanager/dialogs/tests/answering_dialog_presenter.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// An empty result means accepted. A port may be hexadecimal, so "$10" is 16 and "0x1F" is 31, and
// 65535 is the highest one. "1.2.3.x" passes as a name because its last part is no number.
TEST(ValidateHostPort, AcceptsHostsAndAddressesWithAndWithoutPort) {
  for (const char* text : {"192.168.1.10", "192.168.1.10:5025", "scope-7.lab", "host_1~x", "a..b", "10.0.0.1:65535",
                           "1.2.3.x", "10.0.0.1:$10", "10.0.0.1:0x1F", "0.0.0.0", "255.255.255.255:1"}) {
    EXPECT_EQ(ValidateHostPort(text), "") << text;
  }
}

// The text is split at the first colon, so "fe80::1" has the port ":1". A colon with nothing
// behind it is refused, though a host without a colon is fine. The twenty nines exceed 64 bits and
// must still come back as typed.
TEST(ValidateHostPort, RefusesBadPortsWithThePortText) {
  struct Case {
    const char* text;
    const char* port;
  };
  for (const Case& c :
       {Case{"scope:", ""}, Case{"scope:0", "0"}, Case{"scope:65536", "65536"}, Case{"scope:abc", "abc"},
        Case{"fe80::1", ":1"}, Case{"scope:-1", "-1"}, Case{"scope:99999999999999999999", "99999999999999999999"}}) {
    EXPECT_EQ(ValidateHostPort(c.text), QStringLiteral("Invalid port \"%1\".").arg(c.port)) << c.text;
  }
}

// A text of digits and dots alone has to be a full address of four parts up to 255, so "123",
// "192.168.1" and "1.2.3.4.5" fail. The last entry checks that a very long host is handled and
// reported whole.
TEST(ValidateHostPort, RefusesBadHostsWithTheHostText) {
  struct Case {
    QString text, host;
  };
  const Case cases[] = {{":5025", ""},
                        {"", ""},
                        {"192.168.1", "192.168.1"},
                        {"192.168.1.256", "192.168.1.256"},
                        {"10.0.0.-1", "10.0.0.-1"},
                        {"123", "123"},
                        {"scope.lab.", "scope.lab."},
                        {"my scope", "my scope"},
                        {"user@scope", "user@scope"},
                        {QStringLiteral("m\u00FCller"), QStringLiteral("m\u00FCller")},
                        {"1.2.3.4.5", "1.2.3.4.5"},
                        {QString(100000, u'a') + u'!', QString(100000, u'a') + u'!'}};
  for (const Case& c : cases)
    EXPECT_EQ(ValidateHostPort(c.text), QStringLiteral("Invalid host \"%1\".").arg(c.host))
        << c.text.left(40).toStdString();
}

// Answers the editors' forms by script and records what each form showed when it opened.
class NetworkLocationEditors : public ::testing::Test {
 protected:
  // Types each entry and presses OK, then Cancel when the form is still open.
  void Answer(QStringList entries, bool check = false, bool cancel = false) {
    // The script runs later, when an editor shows its form, so the entries are captured by value.
    presenter->Script = [entries, check, cancel, this](QDialog& dialog) {
      auto& form = dynamic_cast<TEditForm&>(dialog);
      title = form.windowTitle();
      // The pointer cast gives null for the plain form, which has no check box.
      if (auto* chk = dynamic_cast<TEditFormChk*>(&form)) {
        checkCaption = chk->CheckBox->text();
        chk->CheckBox->setChecked(check);
        height = chk->height();
      }
      // Read before the first entry overwrites it, so this is the text the editor put in.
      shownText = form.Edit->text();
      for (const QString& entry : entries) {
        form.Edit->setText(entry);
        form.btOK->click();
        // A refused entry leaves the result unchanged and the form open, so the next entry is
        // typed into the same form.
        if (form.result() == QDialog::Accepted) return;
      }
      // The form is modal, so without this click the editor under test would not return after its
      // last entry was refused.
      if (cancel || form.result() != QDialog::Accepted) form.btCancel->click();
    };
  }
  TAnsweringPresenterScope presenter;
  QString title, checkCaption, shownText;
  int height = 0;
};

TEST_F(NetworkLocationEditors, ABadEntryKeepsTheFormOpenAndOKWritesBack) {
  QString location = "old.lab";
  Answer({"bad host", "new.lab:5025"});
  EXPECT_TRUE(EditNetworkLocation(location));
  EXPECT_EQ(location, "new.lab:5025");
  EXPECT_EQ(shownText, "old.lab");
  EXPECT_EQ(title, "Network location");
  EXPECT_EQ(presenter->Messages, QStringList{"Invalid host \"bad host\"."});
}

TEST_F(NetworkLocationEditors, CancelChangesNeitherTheTextNorTheFlag) {
  QString location = "old.lab";
  bool automatic = true;
  Answer({"new.lab"}, false, true);
  presenter->Script = [](QDialog& dialog) {
    auto& form = dynamic_cast<TEditFormChk&>(dialog);
    form.Edit->setText("new.lab");
    form.CheckBox->setChecked(false);
    form.btCancel->click();
  };
  EXPECT_FALSE(EditNetworkLocationChk(location, automatic));
  EXPECT_EQ(location, "old.lab");
  EXPECT_TRUE(automatic);
  // The only entry has a bad port, so the form is cancelled and the text stays as it was.
  Answer({"bad:port"});
  EXPECT_FALSE(EditNetworkLocation(location));
  EXPECT_EQ(location, "old.lab");
}

// The flag starts as true and is unticked, so a flag that was not written back would show.
TEST_F(NetworkLocationEditors, TheCheckBoxEditorWritesBothBackAndKeepsItsHeight) {
  QString location = "old.lab";
  bool automatic = true;
  Answer({"10.0.0.2:80"}, false);
  EXPECT_TRUE(EditNetworkLocationChk(location, automatic));
  EXPECT_EQ(location, "10.0.0.2:80");
  EXPECT_FALSE(automatic);
  EXPECT_EQ(checkCaption, "Connect automatically");
  EXPECT_EQ(height, TEditFormChk::kFormHeight);
}

}  // namespace
