/*
 * Plays an instrument's web service with blocking sockets: one thread accepts, and each connection
 * gets a thread that runs Serve until the client leaves or the instrument stops. Serve reads a
 * request, lets Answer choose the reply and writes it as raw text, so that wrong lengths and cut
 * bodies can be sent on purpose. A websocket upgrade of "/events" goes to ServeEvents instead. The
 * threads share TState, whose mutex guards the scripts, the login and the recorded requests. The
 * destructor stops accepting first, then wakes the connections and joins them.
 */
#include "instrumentmanager/standalone/tests/test_instrument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace asio = boost::asio;
namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;
using tcp = asio::ip::tcp;

namespace {

std::string StatusReason(int status) {
  // Beast gives "<unknown-status>" for a number it does not know; the status line then has an
  // empty reason.
  const std::string reason(http::obsolete_reason(http::status(status)));
  return reason == "<unknown-status>" ? std::string() : reason;
}

// An announced length of kNoLength sends no Content-Length: the closed connection ends the body.
constexpr size_t kNoLength = size_t(-1);

// The announced length is separate from the body, so an answer can promise more than it carries,
// or promise the size of a file that is sent afterwards.
std::string RawAnswer(int status, const std::string& reason, const std::string& body,
                      const std::vector<std::pair<std::string, std::string>>& headers, size_t announcedLength) {
  std::string text =
      "HTTP/1.1 " + std::to_string(status) + ' ' + (reason.empty() ? StatusReason(status) : reason) + "\r\n";
  for (const auto& [name, value] : headers) text += name + ": " + value + "\r\n";
  // Statuses below 200 as well as 204 and 304 have no body, so they get no Content-Length.
  if (status >= 200 && status != 204 && status != 304 && announcedLength != kNoLength)
    text += "Content-Length: " + std::to_string(announcedLength) + "\r\n";
  return text + "\r\n" + body;
}

// The fields of a multipart form, in order; a file part's name and bytes go to the request.
void ReadForm(const std::string& contentType, const std::string& body, TTestInstrument::TRequest& request) {
  // Takes all that follows "boundary=" (9 characters) as the boundary, so it must be the last
  // parameter and unquoted. Without one the request keeps no fields.
  const size_t at = contentType.find("boundary=");
  if (at == std::string::npos) return;
  const std::string boundary = "--" + contentType.substr(at + 9);
  size_t pos = body.find(boundary);
  // At the top of the loop pos stands on the "--" of a delimiter. The part's headers run to the
  // blank line and its value to the line break before the next delimiter. The final delimiter,
  // followed by "--", ends the loop, and so does a part that is cut off.
  while (pos != std::string::npos) {
    const size_t start = pos + boundary.size();
    if (body.compare(start, 2, "--") == 0) break;
    const size_t headersEnd = body.find("\r\n\r\n", start);
    const size_t next = body.find("\r\n" + boundary, start);
    if (headersEnd == std::string::npos || next == std::string::npos) break;
    const std::string headers = body.substr(start, headersEnd - start);
    const std::string value = body.substr(headersEnd + 4, next - headersEnd - 4);
    auto parameter = [&](const std::string& key) {
      // For name="submit" with p at 0 the value starts at 0 + 4 + 2 = 6, the closing quote is at
      // 12, and 12 - 0 - 4 - 2 = 6 characters are taken.
      const size_t p = headers.find(key + "=\"");
      if (p == std::string::npos) return std::string();
      const size_t end = headers.find('"', p + key.size() + 2);
      return headers.substr(p + key.size() + 2, end - p - key.size() - 2);
    };
    const std::string fileName = parameter("filename");
    if (!fileName.empty()) {
      request.formFileName = fileName;
      request.formFileData = value;
    } else {
      request.formFields.emplace_back(parameter("name"), value);
    }
    // Skips the line break, so that pos is on the delimiter again.
    pos = next + 2;
  }
}

}  // namespace

struct TTestInstrument::TState {
  // Never run: the calls on its sockets block, so the context only has to exist and to outlive
  // them.
  asio::io_context context;
  tcp::acceptor acceptor{context};
  uint16_t port = 0;
  std::atomic<bool> stopping{false};
  std::thread acceptThread;

  // Guards the fields below it. The port needs no lock, as it is set before the accept thread
  // starts.
  mutable std::mutex mutex;
  std::string password;
  std::string session;  // the cookie of the current login; empty when logged out
  int logins = 0;
  std::map<std::string, TAnswer> scripts;
  std::set<std::string> forbiddenDone;
  QString measurementsFolder;
  std::vector<TRequest> requests;
  std::vector<TEventsScript> eventScripts;
  int eventConnections = 0;
  // Threads of finished connections stay here until the destructor joins them.
  std::vector<std::thread> connections;
  // Descriptors of the live connections, kept so that the destructor can wake threads that are
  // blocked in a read.
  std::set<int> openSockets;

  void Accept() {
    for (;;) {
      tcp::socket socket(context);
      boost::system::error_code error;
      acceptor.accept(socket, error);
      // The destructor sets stopping and shuts the listening socket down, which makes the blocked
      // accept return.
      if (stopping || error) return;
      std::lock_guard lock(mutex);
      openSockets.insert(socket.native_handle());
      connections.emplace_back([this, s = std::move(socket)]() mutable { Serve(s); });
    }
  }

  void Serve(tcp::socket& socket) {
    // Kept across requests, because a read may already have taken in the start of the next one;
    // the parser serves one message only and is made anew.
    boost::beast::flat_buffer buffer;
    boost::system::error_code error;
    while (!stopping) {
      http::request_parser<http::string_body> parser;
      // Beast's default limit for a request body is 1 MiB; this raises it to 64 MiB for uploads.
      parser.body_limit(64 * 1024 * 1024);
      http::read(socket, buffer, parser, error);
      if (error) break;
      if (websocket::is_upgrade(parser.get()) && parser.get().target() == "/events") {
        ServeEvents(socket, parser.release());
        break;
      }
      QString fileBody;
      const std::string answer = Answer(parser.get(), fileBody);
      if (answer.empty()) break;
      // A raw answer starts with "HTTP/1.1", so the "!" cannot be mistaken for part of it.
      const bool close = answer.compare(0, 1, "!") == 0;
      asio::write(socket, asio::buffer(close ? answer.substr(1) : answer), error);
      if (!error && !fileBody.isEmpty()) SendFile(socket, fileBody, error);
      if (error || close) break;
    }
    // Erasing and closing happen under one lock. Otherwise the destructor could shut down a
    // descriptor number that was closed here and already given to another socket.
    std::lock_guard lock(mutex);
    openSockets.erase(socket.native_handle());
    socket.shutdown(tcp::socket::shutdown_both, error);
    socket.close(error);
  }

  void ServeEvents(tcp::socket& socket, const http::request<http::string_body>& upgrade) {
    TEventsScript script;
    {
      std::lock_guard lock(mutex);
      // With two scripts, connections 0, 1, 2 and 3 play scripts 0, 1, 1 and 1; without scripts
      // the default one opens and stays silent. The count starts with the instrument and is not
      // reset by new scripts.
      const size_t n = size_t(eventConnections++);
      if (!eventScripts.empty()) script = eventScripts[std::min(n, eventScripts.size() - 1)];
    }
    boost::system::error_code error;
    if (script.refuseHandshake) {
      const std::string body = "the event service is not running";
      asio::write(socket, asio::buffer(RawAnswer(500, {}, body, {}, body.size())), error);
      return;
    }
    // Used for the handshake alone. The scripted bytes go straight to the socket, so a script can
    // send split, joined or broken frames.
    websocket::stream<tcp::socket&> ws(socket);
    ws.accept(upgrade, error);
    if (error) return;
    for (const auto& [pauseMs, bytes] : script.writes) {
      if (pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
      // Checked after the pause, so the destructor may have to wait for one pause but for no
      // further writes.
      if (stopping) return;
      asio::write(socket, asio::buffer(bytes), error);
      if (error) return;
    }
    // Returning lets Serve close the socket without a websocket close frame.
    if (script.closeAtEnd) return;
    char ignored[256];
    // Drops what the client sends and ends when it disconnects or the destructor shuts the socket
    // down.
    while (!stopping && socket.read_some(asio::buffer(ignored), error) > 0 && !error) {
    }
  }

  // Large measurements go out in pieces as they are read.
  static void SendFile(tcp::socket& socket, const QString& fileName, boost::system::error_code& error) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return;
    std::vector<char> piece(1 << 20);
    for (qint64 n; (n = file.read(piece.data(), qint64(piece.size()))) > 0 && !error;)
      asio::write(socket, asio::buffer(piece.data(), size_t(n)), error);
  }

  // The raw answer; a leading "!" asks to close the connection after it. A measurement's bytes
  // follow from the file named in fileBody.
  std::string Answer(const http::request<http::string_body>& message, QString& fileBody) {
    TRequest request;
    request.method = std::string(message.method_string());
    request.target = std::string(message.target());
    request.cookie = std::string(message[http::field::cookie]);
    ReadForm(std::string(message[http::field::content_type]), message.body(), request);
    std::unique_lock lock(mutex);
    // Recorded before the answer is chosen, so a client that has its answer finds its request in
    // Requests, refused ones included.
    requests.push_back(request);
    const bool loggedIn = !session.empty() && request.cookie.find("session=" + session) != std::string::npos;
    // Scripts come before the login check and the built-in paths, so a scripted path answers
    // without a login and can even replace "/rpc/login".
    auto found = scripts.find(request.target);
    if (found != scripts.end()) {
      TAnswer answer = found->second;
      // The insert succeeds only for the first request of the path. Clearing the session makes the
      // client's cookie worthless until it logs in again.
      if (answer.forbiddenOnce && forbiddenDone.insert(request.target).second) {
        session.clear();
        return RawAnswer(403, {}, answer.forbiddenBody, {}, answer.forbiddenBody.size());
      }
      // The script was copied, so the lock can go before the delay and other connections are
      // answered meanwhile.
      lock.unlock();
      if (answer.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(answer.delayMs));
      if (answer.withoutLength)
        return '!' + RawAnswer(answer.status, answer.reason, answer.body, answer.headers, kNoLength);
      // A body of 4 bytes is announced as 104, and closing then cuts it short. If withoutLength is
      // set too, that one wins.
      if (answer.truncated)
        return '!' + RawAnswer(answer.status, answer.reason, answer.body, answer.headers, answer.body.size() + 100);
      return RawAnswer(answer.status, answer.reason, answer.body, answer.headers, answer.body.size());
    }
    if (request.target == "/rpc/login") {
      // Each login gets the next number as its session, so an earlier cookie no longer counts. The
      // literal lengths here and below are those of the texts beside them and must change with
      // them.
      for (const auto& [name, value] : request.formFields)
        if (name == "password" && value == password) {
          session = std::to_string(++logins);
          return RawAnswer(200, {}, "signed in", {{"Set-Cookie", "session=" + session + "; Path=/"}}, 9);
        }
      return RawAnswer(403, {}, "wrong password", {}, 14);
    }
    if (request.target == "/rpc/get_settings") {
      const std::string body = R"({"measuring_mode":"Instrument","standalone_enabled":false})";
      return RawAnswer(200, {}, body, {{"Content-Type", "application/json"}}, body.size());
    }
    if (!loggedIn) return RawAnswer(403, {}, "login first", {}, 11);
    const std::string download = "/rpc/measurements/download/";
    if (request.target.compare(0, download.size(), download) == 0) {
      const QString name = QString::fromStdString(request.target.substr(download.size()));
      // Decodes the name to bytes first and then reads them as UTF-8, so "%C2%B5" becomes one
      // character, the micro sign.
      const QFileInfo file(
          QDir(measurementsFolder).filePath(QString::fromUtf8(QByteArray::fromPercentEncoding(name.toLatin1()))));
      // An empty folder has to be ruled out, because QDir takes an empty path as the current
      // directory.
      if (measurementsFolder.isEmpty() || !file.isFile()) return RawAnswer(404, {}, "no such file", {}, 12);
      fileBody = file.filePath();
      // Announces the file's size with an empty body; Serve sends the bytes from fileBody after
      // these headers.
      return RawAnswer(200, {}, {}, {{"Content-Type", "application/octet-stream"}}, size_t(file.size()));
    }
    return RawAnswer(200, {}, "", {}, 0);
  }
};

TTestInstrument::TTestInstrument(std::string password) : FState(std::make_shared<TState>()) {
  FState->password = std::move(password);
  // Port 0 lets the system choose a free port, which can be read back only after the bind.
  tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
  FState->acceptor.open(endpoint.protocol());
  FState->acceptor.set_option(tcp::acceptor::reuse_address(true));
  FState->acceptor.bind(endpoint);
  FState->acceptor.listen();
  FState->port = FState->acceptor.local_endpoint().port();
  // Started last, when the socket listens and the port is known. The plain pointer holds because
  // the destructor joins the thread.
  FState->acceptThread = std::thread([s = FState.get()] { s->Accept(); });
}

TTestInstrument::~TTestInstrument() {
  FState->stopping = true;
  ::shutdown(FState->acceptor.native_handle(), SHUT_RDWR);
  // Once this thread is gone no connection can be added, so the lists read below are complete.
  FState->acceptThread.join();
  std::vector<std::thread> connections;
  {
    std::lock_guard lock(FState->mutex);
    for (int socket : FState->openSockets) ::shutdown(socket, SHUT_RDWR);
    // Moved out so that the threads are joined without the lock, which Serve needs for its last
    // steps.
    connections = std::move(FState->connections);
  }
  for (std::thread& connection : connections) connection.join();
}

QString TTestInstrument::Host() const { return QStringLiteral("127.0.0.1:%1").arg(FState->port); }
uint16_t TTestInstrument::Port() const { return FState->port; }

void TTestInstrument::Script(const std::string& path, TAnswer answer) {
  std::lock_guard lock(FState->mutex);
  FState->scripts[path] = std::move(answer);
  // Arms forbiddenOnce again, so setting the same script twice gives two refusals.
  FState->forbiddenDone.erase(path);
}

void TTestInstrument::SetMeasurementsFolder(const QString& folder) {
  std::lock_guard lock(FState->mutex);
  FState->measurementsFolder = folder;
}

void TTestInstrument::SetPassword(std::string password) {
  std::lock_guard lock(FState->mutex);
  // Applies to later logins; a session that is already open stays valid.
  FState->password = std::move(password);
}

// The header is the final-text-frame byte and then the length: 5 is the single byte 05, 300 is 126
// with 01 2C, and 65536 is 127 with eight bytes, high byte first.
std::string TTestInstrument::TextFrame(const std::string& payload) {
  std::string frame(1, '\x81');
  const uint64_t size = payload.size();
  if (size < 126) {
    frame += char(size);
  } else if (size <= 0xFFFF) {
    frame += char(126);
    for (int shift = 8; shift >= 0; shift -= 8) frame += char((size >> shift) & 0xFF);
  } else {
    frame += char(127);
    for (int shift = 56; shift >= 0; shift -= 8) frame += char((size >> shift) & 0xFF);
  }
  return frame + payload;
}

void TTestInstrument::ScriptEvents(std::vector<TEventsScript> scripts) {
  std::lock_guard lock(FState->mutex);
  FState->eventScripts = std::move(scripts);
}

int TTestInstrument::EventConnections() const {
  std::lock_guard lock(FState->mutex);
  return FState->eventConnections;
}

std::vector<TTestInstrument::TRequest> TTestInstrument::Requests() const {
  std::lock_guard lock(FState->mutex);
  // Returns a copy, which the test can read while connections go on recording.
  return FState->requests;
}

void TTestInstrument::ClearRequests() {
  std::lock_guard lock(FState->mutex);
  FState->requests.clear();
}
