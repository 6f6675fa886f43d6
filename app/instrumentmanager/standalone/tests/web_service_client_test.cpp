/*
 * Tests the web service client against a TTestInstrument on a local port: the session's login,
 * requests and transfers, the password dialogs and the measuring mode. A test scripts answers or a
 * password, calls the client and then counts the requests the instrument recorded, so a hidden
 * retry or a needless login fails it as surely as a wrong result. TPasswordTyping takes the user's
 * place in dialogs. The ResponseStatus tests need no instrument and call the helpers directly.
 */
#include "instrumentmanager/standalone/zephlyn_session.h"

#include "core/resources/tests/app_environment.h"
#include "core/resources/text_ids.h"
#include "core/resources/kx_strings.h"
#include "coregui/uibase/dialog_presenter.h"
#include "instrumentmanager/standalone/http_client.h"
#include "instrumentmanager/standalone/tests/test_instrument.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDialog>
#include <QLineEdit>
#include <QTemporaryFile>

#include <deque>

namespace {

// Types the scripted passwords into password dialogs; an exhausted script cancels.
class TPasswordTyping : public TDialogPresenter {
 public:
  // Answers message boxes with their default button, so none waits for a user.
  int32_t ShowMessage(TMessageRequest& request) override { return DefaultMessageResult(request.Buttons); }
  bool ExecuteDialog(QDialog& dialog) override {
    // Cancelled dialogs count too. The dialog must contain a line edit, and the first one found
    // gets the text.
    ++asked;
    if (typed.empty()) return false;
    dialog.findChild<QLineEdit*>()->setText(typed.front());
    typed.pop_front();
    return true;
  }
  std::deque<QString> typed;
  int asked = 0;
};

// Gives "no error" when nothing is thrown, which the tables below use as the expected text of a
// success.
std::string ErrorMessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no error";
}

int CountRequests(const TTestInstrument& instrument, const std::string& target) {
  int count = 0;
  // Compares the whole target, so a path with a query added would not be counted.
  for (const TTestInstrument::TRequest& r : instrument.Requests()) count += r.target == target;
  return count;
}

// GoogleTest builds a new fixture for each test, so each starts with a fresh instrument, no
// recorded requests and the password "quarmo". The password cache outlives a fixture and is
// therefore cleared on both sides of a test.
class WebServiceClient : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    ClearInstrumentPasswordCache();
  }
  void TearDown() override {
    // Takes the test's dialog presenter out again, so a later test cannot meet its scripted
    // passwords.
    SetDialogPresenter(nullptr);
    ClearInstrumentPasswordCache();
    AppEnvironmentTest::TearDown();
  }
  // Adds the path as it is; names in it must already be encoded.
  QString Url(const char* path) const { return QStringLiteral("http://") + instrument.Host() + QLatin1String(path); }
  TTestInstrument instrument;
};

}  // namespace

TEST(ResponseStatus, StatusesBelow400PassAndOthersQuoteTheirAnswer) {
  const std::string longBody(1500, 'x');
  // The statuses that pass run from 100 to 399, so 99 raises just as 404 does. A 500 quotes only
  // its body, without the URL and cut to 1000 characters: of the 1500 here, the last 500 are
  // dropped.
  const struct {
    int32_t status;
    const char* reason;
    std::string body;
    std::string error;
  } cases[] = {
      {100, "Continue", "", "no error"},
      {101, "Switching Protocols", "", "no error"},
      {200, "OK", "", "no error"},
      {302, "Found", "", "no error"},
      {399, "", "", "no error"},
      {404, "Not Found", "nothing here", "URL 'http://h/x' returned error 404 ( Not Found ): nothing here"},
      {403, "Forbidden", "", "URL 'http://h/x' returned error 403 ( Forbidden ): "},
      {99, "", "", "URL 'http://h/x' returned error 99 (  ): "},
      {500, "Internal Server Error", "disk full", "Instrument error: disk full"},
      {500, "Internal Server Error", longBody, "Instrument error: " + longBody.substr(0, 1000)},
  };
  for (const auto& c : cases) {
    THttpResponse response;
    response.StatusCode = c.status;
    response.StatusText = QString::fromLatin1(c.reason);
    response.Body = QByteArray::fromStdString(c.body);
    EXPECT_EQ(ErrorMessageOf([&] { CheckResponseStatus(response, QStringLiteral("http://h/x")); }), c.error)
        << c.status;
  }
}

TEST(ResponseStatus, MeasurementNamesArePercentEncodedAsUtf8) {
  EXPECT_EQ(UrlEncodeName(QStringLiteral("2023-11-05T13:15:30Z_123456.kxs")), "2023-11-05T13%3A15%3A30Z_123456.kxs");
  // The slash is encoded as well, so a name cannot add a path segment. The micro sign is two bytes
  // in UTF-8 and becomes %C2%B5, while "~" stays as it is.
  EXPECT_EQ(UrlEncodeName(QStringLiteral("a b/\u00b5~")), "a%20b%2F%C2%B5~");
}

TEST_F(WebServiceClient, TheLoginPostsThePasswordAndTheSubmitFieldInOrder) {
  THTTPSessionZephlyn session;
  session.SetHostname(instrument.Host());
  session.SetPassword(QStringLiteral("quarmo"));
  session.Login();
  EXPECT_TRUE(session.LoggedIn());
  const std::vector<TTestInstrument::TRequest> requests = instrument.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, "/rpc/login") << "the password is never part of a URL";
  // Compared as an ordered list: the password has to come before the submit field.
  const std::vector<std::pair<std::string, std::string>> fields = {{"password", "quarmo"}, {"submit", "Sign In"}};
  EXPECT_EQ(requests[0].formFields, fields);
}

TEST_F(WebServiceClient, ARefusedLoginRaisesTheInvalidPasswordErrorAlone) {
  THTTPSessionZephlyn session;
  session.SetHostname(instrument.Host());
  session.SetPassword(QStringLiteral("guess"));
  EXPECT_THROW(session.Login(), EInvalidPassword);
  EXPECT_FALSE(session.LoggedIn());
  // A second attempt on the same session fails in the same way, and its message is exactly the
  // translated text.
  EXPECT_EQ(ErrorMessageOf([&] { session.Login(); }), UIString(KXID_INVALID_PASSWORD).toStdString())
      << "no status text of the 403";
}

TEST_F(WebServiceClient, AChangedHostOrPasswordLogsTheSessionOut) {
  THTTPSessionZephlyn session;
  session.SetHostname(instrument.Host());
  session.SetPassword(QStringLiteral("quarmo"));
  session.TryLogin();
  // Setting equal values must be recognised by comparison, or each call that configures the
  // session would cost a login.
  session.SetHostname(instrument.Host());
  session.SetPassword(QStringLiteral("quarmo"));
  EXPECT_TRUE(session.LoggedIn()) << "the same values keep the login";
  session.TryLogin();
  EXPECT_EQ(CountRequests(instrument, "/rpc/login"), 1);
  session.SetPassword(QStringLiteral("other"));
  EXPECT_FALSE(session.LoggedIn());
  // Going back to the former password does not bring the login back; the count rises to 2.
  session.SetPassword(QStringLiteral("quarmo"));
  session.TryLogin();
  EXPECT_EQ(CountRequests(instrument, "/rpc/login"), 2);
  // Only the setter is called here, so the login is dropped without a connection to the new
  // address.
  session.SetHostname(QStringLiteral("127.0.0.1:1"));
  EXPECT_FALSE(session.LoggedIn());
}

TEST_F(WebServiceClient, ARequestRefusedOnceLogsInAgainAndKeepsOnlyTheSecondBody) {
  QTemporaryFile file;
  ASSERT_TRUE(file.open());
  const std::string path = "/rpc/measurement_setfiles/download/setfile.kxs";
  TTestInstrument::TAnswer answer;
  answer.body = "SETTINGS";
  answer.forbiddenOnce = true;
  // Longer than "SETTINGS", so a target that was rewound but not shortened before the second
  // answer would still show the end of this text.
  answer.forbiddenBody = "<html>the login has expired, please sign in again</html>";
  instrument.Script(path, answer);
  THTTPSessionZephlyn session;
  session.SetHostname(instrument.Host());
  session.SetPassword(QStringLiteral("quarmo"));
  // Four requests in a row: login, a refusal that drops the session, login again, and the download
  // that succeeds.
  session.Request(Url(path.c_str()), &file);
  EXPECT_EQ(CountRequests(instrument, "/rpc/login"), 2) << "one login and one after the refusal";
  EXPECT_EQ(CountRequests(instrument, path), 2);
  // The file is read back through a second QFile, which sees only what has been flushed.
  file.flush();
  QFile written(file.fileName());
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), "SETTINGS");

  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  // Setting the script again arms the refusal once more. The refused body must also vanish from a
  // device that is not a file.
  instrument.Script(path, answer);
  session.Request(Url(path.c_str()), &buffer);
  EXPECT_EQ(buffer.data(), "SETTINGS");
}

TEST_F(WebServiceClient, OneShotRequestsAreNotRepeated) {
  TTestInstrument::TAnswer answer;
  answer.forbiddenOnce = true;
  instrument.Script("/rpc/set_measuring_mode/Standalone", answer);
  // The refusal has to reach the caller as an error, with one login and one request and no second
  // try of either.
  EXPECT_NE(ErrorMessageOf([&] {
              InstrumentRequest(instrument.Host(), QStringLiteral("quarmo"),
                                MeasuringModeURL(instrument.Host(), simStandalone));
            }),
            "no error");
  EXPECT_EQ(CountRequests(instrument, "/rpc/set_measuring_mode/Standalone"), 1);
  EXPECT_EQ(CountRequests(instrument, "/rpc/login"), 1);

  SetStandaloneEnabled(instrument.Host(), QStringLiteral("quarmo"), false);
  EXPECT_EQ(CountRequests(instrument, "/rpc/set_standalone_enabled/off"), 1);

  // A request set in the web service's place takes the switch; null gives it back.
  QStringList replaced;
  // The lambda refers to a local list, so it must be taken out again before the test returns.
  SetStandaloneEnabledRequest([&](const QString& host, const QString& password, bool enabled) {
    replaced << host << password << (enabled ? "on" : "off");
  });
  SetStandaloneEnabled(instrument.Host(), QStringLiteral("quarmo"), true);
  SetStandaloneEnabledRequest(nullptr);
  EXPECT_EQ(replaced, QStringList({instrument.Host(), "quarmo", "on"}));
  // While the replacement was set, nothing may have reached the instrument; the same call after
  // its removal does.
  EXPECT_EQ(CountRequests(instrument, "/rpc/set_standalone_enabled/on"), 0);
  SetStandaloneEnabled(instrument.Host(), QStringLiteral("quarmo"), true);
  EXPECT_EQ(CountRequests(instrument, "/rpc/set_standalone_enabled/on"), 1);
  EXPECT_EQ(MeasuringModeURL(QStringLiteral("h"), simInstrument), "http://h/rpc/set_measuring_mode/Instrument");
  EXPECT_EQ(DeleteAllMeasurementsURL(QStringLiteral("h")), "http://h/rpc/measurements/delete_all");
}

TEST_F(WebServiceClient, AnswersOfAnyKindGiveAClearResult) {
  // The answers are filled by position, so a field inserted into TAnswer would shift them; the
  // last true is truncated. That case announces 104 bytes and sends 4. The expected errors are
  // fragments, because the full text may hold the changing port.
  const struct {
    const char* what;
    TTestInstrument::TAnswer answer;
    std::string error;
  } cases[] = {
      {"404", {404, "", "nothing here"}, "returned error 404 ( Not Found ): nothing here"},
      {"500", {500, "", "no measurement running"}, "Instrument error: no measurement running"},
      {"302 without a place", {302, "", ""}, "no error"},
      {"a cut body", {200, "", "half", {}, 0, false, "", true}, "transfer closed"},
  };
  // One session runs through all the cases, so an error answer must leave it fit for the next
  // request.
  THTTPSessionZephlyn session;
  session.SetHostname(instrument.Host());
  session.SetPassword(QStringLiteral("quarmo"));
  for (const auto& c : cases) {
    instrument.Script("/rpc/measurements/delete_all", c.answer);
    const std::string error = ErrorMessageOf([&] { session.Request(Url("/rpc/measurements/delete_all")); });
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
}

TEST_F(WebServiceClient, TheMeasuringModeIsReadFromTheSettingsAnswer) {
  // Only the exact string "Standalone" gives true and "Instrument" false; standalone_enabled plays
  // no part. Another spelling, type or key, or a body that is no JSON object, must raise an error
  // and not pass for false.
  const struct {
    const char* body;
    const char* result;
  } cases[] = {
      {R"({"measuring_mode":"Standalone"})", "true"},
      {R"({"measuring_mode":"Instrument","standalone_enabled":true})", "false"},
      {R"({"measuring_mode":"standalone"})", "invalid"},
      {R"({"measuring_mode":1})", "invalid"},
      {R"({"mode":"Standalone"})", "invalid"},
      {R"(["Standalone"])", "invalid"},
      {"not json", "invalid"},
  };
  for (const auto& c : cases) {
    instrument.Script("/rpc/get_settings", {200, "", c.body});
    std::string result;
    try {
      result = IsStandaloneMeasuringMode(instrument.Host()) ? "true" : "false";
    } catch (const std::exception& e) {
      result = e.what();
      // The whole message is compared first, with the URL and the body it quotes, and then reduced
      // to the table's word.
      EXPECT_EQ(result, "Invalid respons on URL:" + Url("/rpc/get_settings").toStdString() + " reponds:" + c.body);
      result = "invalid";
    }
    EXPECT_EQ(result, c.result) << c.body;
  }
  EXPECT_EQ(CountRequests(instrument, "/rpc/login"), 0) << "no login needed";
}

TEST_F(WebServiceClient, TheDefaultPasswordIsTriedOnceAndATypedOneIsRemembered) {
  auto typing = std::make_shared<TPasswordTyping>();
  SetDialogPresenter(typing);
  QString password;
  EXPECT_TRUE(GetInstrumentPassword(instrument.Host(), password));
  EXPECT_EQ(password, "quarmo");
  // The remembered password and the default are the same here, so one attempt covers both and no
  // dialog opens.
  EXPECT_EQ(CountRequests(instrument, "/rpc/login"), 1) << "the cache is the default: one try";

  instrument.SetPassword("secret");
  instrument.ClearRequests();
  // Three logins: the known "quarmo" is refused, then the typed "wrong", and "secret" is accepted.
  // The two typed ones account for the two dialogs.
  typing->typed = {QStringLiteral("wrong"), QStringLiteral("secret")};
  EXPECT_TRUE(GetInstrumentPassword(instrument.Host(), password));
  EXPECT_EQ(password, "secret");
  EXPECT_EQ(typing->asked, 2);
  EXPECT_EQ(CountRequests(instrument, "/rpc/login"), 3);

  instrument.ClearRequests();
  EXPECT_TRUE(GetInstrumentPassword(instrument.Host(), password)) << "the typed password is remembered";
  EXPECT_EQ(CountRequests(instrument, "/rpc/login"), 1);

  instrument.SetPassword("changed");
  instrument.ClearRequests();
  // Both known passwords are refused, and the dialog is cancelled because no typed text is left.
  // That is the third dialog, and the password argument comes back empty.
  EXPECT_FALSE(GetInstrumentPassword(instrument.Host(), password)) << "cancelled";
  EXPECT_TRUE(password.isEmpty());
  EXPECT_EQ(CountRequests(instrument, "/rpc/login"), 2) << "the remembered one, then the default";

  // With the new default in the settings the password is found without asking, so the number of
  // dialogs stays at 3.
  WriteFile(ConfigIni(), "[Standalone instruments]\nDefault web password=changed\n");
  FinalizeAppIni();
  EXPECT_TRUE(GetInstrumentPassword(instrument.Host(), password));
  EXPECT_EQ(password, "changed");
  EXPECT_TRUE(GetInstrumentPassword(instrument.Host(), password));
  EXPECT_EQ(typing->asked, 3);

  // A failed connection must raise its own error and not return false or open a password dialog.
  EXPECT_THROW(GetInstrumentPassword(QStringLiteral("127.0.0.1:1"), password), EHttpClientError)
      << "an instrument that cannot be reached is no refused password";
}

TEST_F(WebServiceClient, AMeasurementGoesIntoItsFileByItsEncodedName) {
  // The colon, the micro sign and the space all need encoding. The file on disk has the plain
  // name, so the download succeeds only if the instrument decodes what the client encoded.
  const QString name = QStringLiteral("2023-11-05T13:15:30Z_\u00b5 1.kxs");
  // Three MiB and 3 bytes, which the instrument sends as four pieces; the distinct ending shows a
  // lost tail.
  const QByteArray bytes = QByteArray(3 << 20, 'k') + "end";
  WriteFile(Path("data/") + name, bytes);
  instrument.SetMeasurementsFolder(Path("data"));
  THTTPSessionZephlyn session;
  session.SetHostname(instrument.Host());
  session.SetPassword(QStringLiteral("quarmo"));
  QFile target(Path("tmp/download.tmp"));
  ASSERT_TRUE(target.open(QIODevice::WriteOnly));
  const THttpResponse response = session.Request(Url("/rpc/measurements/download/") + UrlEncodeName(name), &target);
  // Closed before the comparison, so that buffered bytes are in the file.
  target.close();
  EXPECT_EQ(response.BodySize, bytes.size());
  EXPECT_TRUE(response.Body.isEmpty()) << "the body went to the file only";
  EXPECT_EQ(ReadFile(target.fileName()), bytes);
  EXPECT_EQ(instrument.Requests().back().target, "/rpc/measurements/download/2023-11-05T13%3A15%3A30Z_%C2%B5%201.kxs");
}

TEST_F(WebServiceClient, TheSettingsFileUploadIsOneFilePartAndNeverRepeated) {
  THTTPSessionZephlyn session;
  session.SetHostname(instrument.Host());
  session.SetPassword(QStringLiteral("quarmo"));
  // The NUL among the bytes shows whether the upload handles them as data and not as text that
  // ends there.
  const QByteArray setfile("KXS\0\x01settings", 12);
  session.UploadSetfile(setfile);
  std::vector<TTestInstrument::TRequest> requests = instrument.Requests();
  // The first request is the login that the upload made for itself, so the upload is at index 1.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].method, "POST");
  EXPECT_EQ(requests[1].target, "/rpc/measurement_setfiles/upload");
  EXPECT_EQ(requests[1].formFileName, "setfile.kxs");
  EXPECT_EQ(requests[1].formFileData, setfile.toStdString());

  TTestInstrument::TAnswer refusal;
  refusal.forbiddenOnce = true;
  instrument.Script("/rpc/measurement_setfiles/upload", refusal);
  // Drops the first login and upload from the record, so the counts below cover the refused upload
  // alone.
  instrument.ClearRequests();
  EXPECT_NE(ErrorMessageOf([&] { session.UploadSetfile(setfile); }).find("returned error 403"), std::string::npos);
  // Unlike a download through Request, a refused upload neither logs in again nor sends the file a
  // second time.
  EXPECT_EQ(CountRequests(instrument, "/rpc/measurement_setfiles/upload"), 1);
  EXPECT_EQ(CountRequests(instrument, "/rpc/login"), 0) << "the session was still logged in";
}
