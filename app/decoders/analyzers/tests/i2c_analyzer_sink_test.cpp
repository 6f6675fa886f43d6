// SPDX-License-Identifier: GPL-3.0-or-later
// The I2C analyzer as a user meets it: SCL and SDA connected, the protocol page, the address list
// page with its dialogs and INI files, the stored settings and closing the window.
#include "decoders/analyzers/i2c_analyzer_sink.h"
#include "decoders/analyzers/i2c_analyzer_window.h"
#include "decoders/decoder_registration.h"

#include "core/iff/iff_stream.h"
#include "core/routines/raw_data_types.h"
#include "core/routines/stream_types.h"
#include "coregui/resources/small_controls.h"
#include "coregui/tests/scripted_dialog_presenter.h"
#include "signals/signal_registry.h"
#include "signals/tests/buffer_source.h"
#include "signals/tests/hide_at_end.h"

#include "i2c_capture_generator.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

class I2CAnalyzerSinkTest : public ::testing::Test {
 protected:
  // SCL and SDA of the transfers, connected in that order.
  ComPtr<TSinkI2CAnalyzer> ConnectedSink(const std::vector<TI2CTransferSpec>& transfers, double high = 3.3) {
    std::vector<double> scl, sda;
    // Bit 0 of a sample is SCL and bit 1 is SDA; each becomes its own row of voltages, 0 or the
    // given high level.
    for (uint8_t sample : GenerateI2CCapture(transfers, 20).Samples) {
      scl.push_back((sample & 1) ? high : 0.0);
      sda.push_back((sample & 2) ? high : 0.0);
    }
    auto sink = hide(ComPtr<TSinkI2CAnalyzer>(NewObject<TSinkI2CAnalyzer>(nullptr)));
    FScl = hide(BufferSource(scl, dtFloat64, 0, 5, 1e6));
    FSda = hide(BufferSource(sda, dtFloat64, 0, 5, 1e6));
    FScl->SetAlias("clock");
    FSda->SetAlias("data");
    // The order decides the roles: the first source is decoded as SCL, the second as SDA. EXPECT
    // is used because ASSERT can only leave a function that returns nothing.
    EXPECT_EQ(sink->ConnectSource(FScl.get()), connect_result::Done);
    EXPECT_EQ(sink->ConnectSource(FSda.get()), connect_result::Done);
    return sink;
  }
  ComPtr<TBufferSource> FScl, FSda;
  // Declared last and so destroyed first, while FScl and FSda still hold their sources.
  THideAtEnd hide;
};

TEST_F(I2CAnalyzerSinkTest, WritesTheProtocolOfTheConnectedLines) {
  const auto sink = ConnectedSink({{.Address = 0x50, .Data = {0x12, 0x34}}});
  const QStringList lines = sink->ProtocolLines();
  // Stops the test before the two lines below are indexed in a list that is too short.
  ASSERT_GE(lines.size(), 2);
  EXPECT_TRUE(lines[0].startsWith("SCL = ")) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].startsWith("SDA = ")) << lines[1].toStdString();
  EXPECT_TRUE(lines.contains("Write Address: 0x050")) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines.contains("0x0000: 12 34"));
  EXPECT_TRUE(sink->Window()->SwapInputsAction()->isEnabled());
}

TEST_F(I2CAnalyzerSinkTest, VoltageAndSwappedInputsDecodeAgain) {
  const auto sink = ConnectedSink({{.Address = 0x50, .Data = {0x12}}});
  // With collection off each decoding starts the protocol afresh. Otherwise the byte decoded on
  // connecting would stay in the list and the checks for its absence would fail.
  sink->SetCollectData(false);
  EXPECT_FALSE(sink->Window()->CollectDataAction()->isChecked());
  // Changing the voltage decodes the connected data again at once. A high level needs 70 percent
  // of it: 3.5 V at 5 V, but only 2.31 V at 3.3 V, which these lines reach.
  sink->SetVoltage(5.0);
  EXPECT_FALSE(sink->ProtocolLines().contains("0x0000: 12")) << "3.3 V lines never pass 3.5 V";
  sink->SetVoltage(3.3);
  EXPECT_TRUE(sink->ProtocolLines().contains("0x0000: 12")) << sink->ProtocolLines().join('\n').toStdString();
  // With clock and data exchanged the same samples no longer give the byte, while the protocol
  // still begins with its SCL line.
  sink->SwapInputs();
  EXPECT_FALSE(sink->ProtocolLines().contains("0x0000: 12"));
  EXPECT_TRUE(sink->ProtocolLines().value(0).startsWith("SCL = ")) << sink->ProtocolLines().value(0).toStdString();
}

TEST_F(I2CAnalyzerSinkTest, TheAddressListNamesAddressesAndRefusesDuplicates) {
  const auto sink = ConnectedSink({});
  TI2CAnalyzerWindow& window = *sink->Window();
  TScopedDialogPresenter presenter;
  QString typed = "0x50";
  // The answer refers to typed itself, so assigning a new text changes what the next dialog is
  // given.
  presenter->OnDialog = [&](QDialog& dialog) { return AnswerEditForm(dialog, typed); };
  window.AddAddress();
  // The second time the address is already listed: the list stays as it is and one message names
  // the address in its three-digit form.
  window.AddAddress();
  EXPECT_EQ(window.AddressNames(), (TI2CAddressNames{{"0x050", ""}}));
  ASSERT_EQ(presenter->Messages.size(), 1);
  EXPECT_TRUE(presenter->Messages[0].contains("0x050")) << presenter->Messages[0].toStdString();
  // One above the highest address allowed, so it is refused like the duplicate.
  typed = "1024";
  window.AddAddress();
  EXPECT_EQ(window.AddressNames().size(), 1) << "outside 8..1023";
  // EditName and DeleteAddress work on the current row, so one is chosen before each of them.
  window.AddressList()->setCurrentItem(window.AddressList()->topLevelItem(0));
  typed = "EEPROM";
  window.EditName();
  EXPECT_EQ(window.AddressNames().value("0x050"), "EEPROM");

  QTemporaryDir dir;
  // Saved before the address is deleted, so that the name found after loading can only have come
  // from the file.
  ASSERT_TRUE(window.SaveAddressNames(dir.filePath("names.ini")));
  window.AddressList()->setCurrentItem(window.AddressList()->topLevelItem(0));
  window.DeleteAddress();
  EXPECT_TRUE(window.AddressNames().isEmpty());
  EXPECT_FALSE(window.LoadAddressNames(dir.filePath("missing.ini")));
  // The count runs from the start of the test: the duplicate, 1024 and the missing file. Editing,
  // saving and deleting in between added none.
  EXPECT_EQ(presenter->Messages.size(), 3) << "the refused address and the missing file";
  ASSERT_TRUE(window.LoadAddressNames(dir.filePath("names.ini")));
  EXPECT_EQ(window.AddressNames(), (TI2CAddressNames{{"0x050", "EEPROM"}}));
  EXPECT_FALSE(window.SaveAddressNames(dir.filePath("no folder/names.ini")));
}

// Files dragged onto the window as a file manager offers them; true when the window takes them.
bool DropOnI2CWindow(TI2CAnalyzerWindow& window, const QList<QUrl>& urls) {
  QMimeData data;
  data.setUrls(urls);
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // Cleared first, so that an accepted event afterwards is the window's own answer.
  enter.ignore();
  // sendEvent returns only after the window has handled the event, so the answer can be read at
  // once and data on the stack lives long enough.
  QCoreApplication::sendEvent(&window, &enter);
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  drop.ignore();
  QCoreApplication::sendEvent(&window, &drop);
  // The window has to decide the same on entering as on dropping, or the pointer would promise
  // something else than what happens.
  EXPECT_EQ(enter.isAccepted(), drop.isAccepted());
  return drop.isAccepted();
}

TEST_F(I2CAnalyzerSinkTest, ADroppedIniFileBecomesTheAddressList) {
  QTemporaryDir dir;
  // Adds the section heading in front of the given keys and returns the file as a local URL, the
  // form in which drops carry files.
  const auto iniWith = [&](const QString& name, const QByteArray& body) {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[I2C analyzer]\n" + body);
    return QUrl::fromLocalFile(dir.filePath(name));
  };
  const QUrl eeprom = iniWith("eeprom.ini", "0x050=EEPROM\n");
  const QUrl clock = iniWith("clock.ini", "0x068=Clock\n");
  const QUrl text = iniWith("names.txt", "0x020=Port\n");
  const QUrl upper = iniWith("upper.INI", "0x021=Upper\n");
  const QUrl remote("http://example.org/remote.ini");
  const QUrl missing = QUrl::fromLocalFile(dir.filePath("missing.ini"));
  const TI2CAddressNames before{{"0x010", "kept"}};
  struct TDropCase {
    const char* what;
    QList<QUrl> urls;
    bool taken;
    TI2CAddressNames names;  // the list afterwards
    int messages;
  };
  // A taken file replaces the list, so the earlier name is gone, and with several files only the
  // first INI file counts: clock.ini is loaded and eeprom.ini is not. The missing file is taken
  // for its name alone; loading it then fails with one message and leaves the list as it was.
  const TDropCase cases[] = {
      {"an INI file", {eeprom}, true, {{"0x050", "EEPROM"}}, 0},
      {"the first INI file of several", {text, clock, eeprom}, true, {{"0x068", "Clock"}}, 0},
      {"a text file", {text}, false, before, 0},
      {"an extension in capitals", {upper}, false, before, 0},
      {"a file elsewhere than on this computer", {remote}, false, before, 0},
      {"an INI file that is gone", {missing}, true, before, 1},
  };
  for (const TDropCase& c : cases) {
    // Each case gets a new sink and window, so no list or message carries over.
    const auto sink = ConnectedSink({});
    TI2CAnalyzerWindow& window = *sink->Window();
    window.SetAddressNames(before);
    TScopedDialogPresenter presenter;
    EXPECT_EQ(DropOnI2CWindow(window, c.urls), c.taken) << c.what;
    EXPECT_EQ(window.AddressNames(), c.names) << c.what;
    EXPECT_EQ(presenter->Messages.size(), c.messages) << c.what;
  }
}

TEST_F(I2CAnalyzerSinkTest, StoresVoltageCollectionAndTheWindow) {
  const auto sink = ConnectedSink({});
  sink->SetVoltage(5.0);
  sink->SetCollectData(false);
  TMemoryStream memory;
  ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&memory, false, true));
  PChunkItem chunk = iff->Root();
  bool parent = true;
  sink->SaveToIFFStream(iff.get(), chunk, parent, 0);
  // Looks for the chunk names in the raw bytes: the window's place with its pixels per inch, then
  // the settings.
  for (const char* id : {"RECT", "SPPI", "ATOP", "VOLT", "CLDT"}) EXPECT_TRUE(memory.Data().contains(id)) << id;
  // Loading into another sink shows that the values come from the stream and not from the calls
  // above.
  const auto loaded = hide(ComPtr<TSinkI2CAnalyzer>(NewObject<TSinkI2CAnalyzer>(nullptr)));
  loaded->LoadFromIFFStream(iff.get(), chunk, 0);
  EXPECT_EQ(loaded->Voltage(), 5.0);
  EXPECT_FALSE(loaded->CollectData());
}

TEST_F(I2CAnalyzerSinkTest, ClosingTheWindowRemovesTheSink) {
  const auto sink = ConnectedSink({});
  sink->Window()->close();
  // Deferred deletions wait for an event loop, and none runs here, so they are carried out by
  // hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The test still holds the sink, so it can be asked: it has let go of its window and both
  // sources.
  EXPECT_EQ(sink->Window(), nullptr);
  EXPECT_EQ(sink->GetSourceCount(), 0);
  RegisterDecoderClasses();
  // The lookup by name must give the very class object of the sink, not just some entry.
  EXPECT_EQ(FindCataloguedSignalClass(QStringLiteral("TSinkI2CAnalyzer")), &SignalClassOf<TSinkI2CAnalyzer>());
}

}  // namespace
