/*
 * Runs a scripted test server on a thread of its own. A connection comes in through the acceptor
 * or through dialPortless, and both ways end in adopt(). From there a Session reads one frame at a
 * time and passes it to handle(), which records it, runs the command's script and queues the
 * reply. Sockets, write queues and the reading flag belong to the server's thread, so the public
 * methods post their work to it; scripts, sessions and requests are shared with the callers'
 * threads under Impl::lock.
 */
#include "loopback_server.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <array>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <thread>

#include <sys/socket.h>
#include <unistd.h>

#include "whole_transfer.h"

namespace korvex::nw::sim {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// What goes out in one write: a frame's header and its payload, which is never copied into
// one buffer with it, or raw bytes alone; then, if asked, the end of a direction.
struct Outgoing {
  using Body = std::shared_ptr<const std::vector<uint8_t>>;

  std::vector<uint8_t> head;
  // Must not be null when queued, because writeNext() dereferences it; a write without a payload
  // carries an empty shared vector.
  Body body;
  std::optional<asio::socket_base::shutdown_type> shutdown;

  static Body share(std::vector<uint8_t> bytes) {
    return std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
  }
  static Outgoing frame(const FrameHeader& header, Body payload) {
    const auto bytes = encodeHeader(header);
    return {{bytes.begin(), bytes.end()}, std::move(payload)};
  }
};

struct Session : std::enable_shared_from_this<Session> {
  Session(tcp::socket s, struct LoopbackServer::Impl& o) : socket(std::move(s)), owner(o) {}
  void read();
  void write(Outgoing out);
  void writeNext();

  tcp::socket socket;
  LoopbackServer::Impl& owner;
  std::array<uint8_t, kHeaderSize> header{};
  std::vector<uint8_t> payload;
  // The front entry is the write in progress and stays here until its handler has run; the rest
  // wait in order.
  std::deque<Outgoing> writes;
};

struct LoopbackServer::Impl {
  asio::io_context io;
  // Keeps the thread running while nothing is pending: a server on no port awaits no accept.
  asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
  tcp::acceptor acceptor{io};
  std::thread thread;
  mutable std::mutex lock;
  mutable std::condition_variable changed;
  std::map<uint32_t, std::shared_ptr<const Script>> scripts;  // shared: a request never copies its reply
  // Grows only, in step with requests: a closed connection keeps its entry, so index i means the
  // same connection in both for the server's whole life.
  std::vector<std::shared_ptr<Session>> sessions;
  std::vector<std::vector<Request>> requests;
  bool reading = true;

  void accept() {
    acceptor.async_accept([this](const boost::system::error_code& error, tcp::socket socket) {
      // Any error ends the accept loop, including the abort that closing the acceptor causes.
      if (error) return;
      // Replies go out as they are made, as an instrument server sends them: otherwise each
      // small reply behind an unacknowledged one waits for the client's delayed ACK (40 ms).
      boost::system::error_code ignored;
      socket.set_option(tcp::no_delay(true), ignored);
      adopt(std::move(socket));
      accept();
    });
  }

  // On the server's thread.
  void adopt(tcp::socket socket) {
    auto session = std::make_shared<Session>(std::move(socket), *this);
    {
      // Both lists grow under one lock, so no waiter sees a session without its request list. This
      // happens before the first read, so handle() finds the session it is called for.
      std::lock_guard guard(lock);
      sessions.push_back(session);
      requests.emplace_back();
    }
    changed.notify_all();
    if (reading) session->read();
  }

  // The caller holds lock. The result equals sessions.size() when the session is not listed.
  std::size_t indexOf(const Session* session) const {
    for (std::size_t i = 0; i < sessions.size(); ++i)
      if (sessions[i].get() == session) return i;
    return sessions.size();
  }

  void handle(Session& session, const FrameHeader& header, std::vector<uint8_t> payload) {
    std::shared_ptr<const Script> script;
    {
      std::lock_guard guard(lock);
      // The record takes a copy, since the payload itself is moved into the script's Request
      // below. It is made before the script runs, so a waiter in waitForRequests() may wake before
      // the reply is out.
      requests[indexOf(&session)].push_back({header.command, payload});
      if (auto found = scripts.find(header.command); found != scripts.end()) script = found->second;
    }
    changed.notify_all();
    if (!script) return;
    // The script runs on the server's thread without the lock, so it may call on() or requests()
    // itself, but nothing else is served until it returns. The shared pointer keeps it alive if
    // on() replaces it meanwhile.
    Reply reply = (*script)({header.command, std::move(payload)});
    if (reply.kind == Reply::Kind::None) return;
    FrameHeader out{0, 0, header.command, header.requestId, 0};
    Outgoing::Body body = reply.sharedPayload ? reply.sharedPayload : Outgoing::share(std::move(reply.payload));
    if (reply.kind == Reply::Kind::Error) {
      out.flags = kFlagError;
      out.errorCode = reply.errorCode;
      body = Outgoing::share({});
    } else if (reply.kind == Reply::Kind::Empty) {
      out.flags = kFlagEmpty;
      body = Outgoing::share({});
    }
    // Taken after the body is final, so error and empty replies announce a length of 0 whatever
    // payload the script gave.
    out.length = uint32_t(body->size());
    Outgoing bytes = Outgoing::frame(out, std::move(body));
    auto target = session.shared_from_this();
    if (reply.delay.count() == 0) return target->write(std::move(bytes));
    // The handler holds the timer, which would otherwise be destroyed here and cancel its own
    // wait. Reading goes on meanwhile: if request A is answered after 50 ms and request B at once,
    // B's reply can leave first.
    auto timer = std::make_shared<asio::steady_timer>(io, reply.delay);
    timer->async_wait([timer, target, bytes = std::move(bytes)](const boost::system::error_code& error) mutable {
      if (!error) target->write(std::move(bytes));
    });
  }

  // A client may see its connection open before the server accepted it.
  std::shared_ptr<Session> session(std::size_t index) {
    std::unique_lock guard(lock);
    // Gives up after five seconds with null, and the calling methods then do nothing. A call on
    // the server's thread for a connection not yet adopted waits in vain, since that thread does
    // the adopting.
    changed.wait_for(guard, std::chrono::seconds(5), [&] { return index < sessions.size(); });
    return index < sessions.size() ? sessions[index] : nullptr;
  }
};

void Session::read() {
  asio::async_read(socket, asio::buffer(header),
                   [self = shared_from_this()](const boost::system::error_code& error, std::size_t) {
                     if (error) return;
                     const auto decoded = decodeHeader(self->header.data());
                     boost::system::error_code ignored;
                     if (!decoded) return void(self->socket.close(ignored));
                     // Sizes the buffer for exactly the announced payload. A length of 0 makes the
                     // next read complete without waiting for bytes, so a bare header still
                     // reaches handle().
                     self->payload.assign(decoded->length, 0);
                     asio::async_read(self->socket, asio::buffer(self->payload),
                                      [self, h = *decoded](const boost::system::error_code& error, std::size_t) {
                                        if (error) return;
                                        self->owner.handle(*self, h, std::move(self->payload));
                                        self->read();
                                      });
                   });
}

void Session::write(Outgoing out) {
  writes.push_back(std::move(out));
  // A size of 1 means that nothing was in flight. Otherwise the handler of the running write
  // starts this one, so two queued writes never overlap on the socket.
  if (writes.size() == 1) writeNext();
}

void Session::writeNext() {
  const Outgoing& next = writes.front();
  // The buffers only point into the front entry. Appending to a deque leaves references to its
  // elements valid, so write() may queue more while this one is going out.
  const std::array<asio::const_buffer, 2> buffers{asio::buffer(next.head), asio::buffer(*next.body)};
  asio::async_write(socket, buffers, wholeTransfer,
                    [self = shared_from_this()](const boost::system::error_code& error, std::size_t) {
                      // Read before pop_front() destroys the entry; the direction ends only after
                      // this entry's bytes have been handled.
                      if (const auto shutdown = self->writes.front().shutdown) {
                        boost::system::error_code ignored;
                        self->socket.shutdown(*shutdown, ignored);
                      }
                      self->writes.pop_front();
                      if (!error && !self->writes.empty()) self->writeNext();
                    });
}

namespace {

// The servers that listen on no port, by the number their url names.
struct PortlessServers {
  std::mutex lock;
  bool inUse = false;
  uint16_t lastNumber = 0;
  // An entry is added in the constructor and erased in the destructor, both under lock, so a
  // pointer found here is valid for as long as lock is held.
  std::map<uint16_t, LoopbackServer::Impl*> servers;
};
PortlessServers& portlessServers() {
  static PortlessServers servers;
  return servers;
}
constexpr const char* kPortlessHost = "portless";

// The library's dialer: one end of a new socket pair to the library, the other to the server.
int dialPortless(void*, const char* url) {
  const std::string prefix = std::string(kPortlessHost) + ":";
  if (std::strncmp(url, prefix.c_str(), prefix.size()) != 0) return -1;
  // For "portless:3" the prefix is 9 characters long, and the number parsed after it is 3.
  const auto number = uint16_t(std::strtoul(url + prefix.size(), nullptr, 10));
  PortlessServers& portless = portlessServers();
  std::lock_guard guard(portless.lock);
  const auto found = portless.servers.find(number);
  if (found == portless.servers.end()) return -1;
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return -1;
  LoopbackServer::Impl* impl = found->second;
  // Posted while the registry lock is held, so the server cannot unregister and stop between the
  // lookup and the post. The adoption itself must happen on the server's thread.
  asio::post(impl->io, [impl, end = ends[1]] {
    tcp::socket socket(impl->io);
    boost::system::error_code failed;
    socket.assign(tcp::v4(), end, failed);
    if (failed) return void(::close(end));
    impl->adopt(std::move(socket));
  });
  return ends[0];
}

}  // namespace

LoopbackServer::LoopbackServer() : impl_(std::make_unique<Impl>()) {
  {
    PortlessServers& portless = portlessServers();
    std::lock_guard guard(portless.lock);
    if (portless.inUse) {
      // Numbers from 1, as a port's; one that is still taken after a wrap is skipped.
      do port_ = ++portless.lastNumber;
      while (port_ == 0 || portless.servers.count(port_) != 0);
      portless.servers[port_] = impl_.get();
      host_ = kPortlessHost;
    }
  }
  // host_ records which transport this server got; the shared flag may change later, so the
  // destructor asks host_ as well.
  if (host_ != kPortlessHost) {
    // Port 0 lets the system choose a free port, which local_endpoint() reports once the socket is
    // bound.
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    impl_->acceptor.open(endpoint.protocol());
    impl_->acceptor.bind(endpoint);
    impl_->acceptor.listen();
    port_ = impl_->acceptor.local_endpoint().port();
    impl_->accept();
  }
  impl_->thread = std::thread([impl = impl_.get()] { impl->io.run(); });
}

LoopbackServer::~LoopbackServer() {
  if (host_ == kPortlessHost) {
    PortlessServers& portless = portlessServers();
    std::lock_guard guard(portless.lock);
    // Unregistering comes first, so no new dial can post to an io_context that is about to stop.
    portless.servers.erase(port_);
  }
  asio::post(impl_->io, [impl = impl_.get()] {
    boost::system::error_code ignored;
    impl->acceptor.close(ignored);
    for (auto& session : impl->sessions) session->socket.close(ignored);
  });
  impl_->io.stop();
  // The thread uses Impl, so it has to end before impl_ is freed.
  impl_->thread.join();
}

korvex_nw_testing_dialer LoopbackServer::usePortlessTransport(bool portless) {
  PortlessServers& servers = portlessServers();
  std::lock_guard guard(servers.lock);
  servers.inUse = portless;
  return dialPortless;
}

void LoopbackServer::on(uint32_t command, Reply reply) {
  // Every answer sends the one payload; none copies it.
  if (!reply.sharedPayload) reply.sharedPayload = Outgoing::share(std::move(reply.payload));
  reply.payload = {};
  // The lambda returns a copy of the reply for each request, which is cheap because its own
  // payload is now empty and the bytes are shared.
  on(command, [reply](const Request&) { return reply; });
}

void LoopbackServer::on(uint32_t command, Script script) {
  auto shared = std::make_shared<const Script>(std::move(script));
  std::lock_guard guard(impl_->lock);
  impl_->scripts[command] = std::move(shared);
}

std::size_t LoopbackServer::connectionCount() const {
  std::lock_guard guard(impl_->lock);
  return impl_->sessions.size();
}

bool LoopbackServer::waitForConnections(std::size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock guard(impl_->lock);
  return impl_->changed.wait_for(guard, limit, [&] { return impl_->sessions.size() >= count; });
}

std::vector<Request> LoopbackServer::requests(std::size_t connection) const {
  std::lock_guard guard(impl_->lock);
  return connection < impl_->requests.size() ? impl_->requests[connection] : std::vector<Request>{};
}

bool LoopbackServer::waitForRequests(std::size_t connection, std::size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock guard(impl_->lock);
  return impl_->changed.wait_for(
      guard, limit, [&] { return connection < impl_->requests.size() && impl_->requests[connection].size() >= count; });
}

void LoopbackServer::notify(std::size_t connection, uint32_t command, std::vector<uint8_t> payload) {
  // The size is read before the payload is moved away on the next line. A notification carries
  // request id 0.
  const FrameHeader header{0, 0, command, 0, uint32_t(payload.size())};
  post(connection, Outgoing::frame(header, Outgoing::share(std::move(payload))));
}

void LoopbackServer::writeRaw(std::size_t connection, std::vector<uint8_t> bytes) {
  post(connection, Outgoing{{}, Outgoing::share(std::move(bytes))});
}

void LoopbackServer::post(std::size_t connection, Outgoing out) {
  if (auto session = impl_->session(connection))
    asio::post(impl_->io, [session, out = std::move(out)]() mutable { session->write(std::move(out)); });
}

void LoopbackServer::close(std::size_t connection) {
  if (auto session = impl_->session(connection))
    asio::post(impl_->io, [session] {
      boost::system::error_code ignored;
      // Acts on the socket directly and does not wait for queued writes, unlike halfClose().
      session->socket.shutdown(tcp::socket::shutdown_both, ignored);
      session->socket.close(ignored);
    });
}

namespace {

void streamNext(const std::shared_ptr<Session>& session,
                const std::shared_ptr<std::function<std::vector<uint8_t>()>>& next) {
  auto chunk = std::make_shared<std::vector<uint8_t>>((*next)());
  if (chunk->empty()) return;
  // The handler holds the chunk, because the buffer only points at it, and asks for the next one
  // after this one is written. An error ends the stream.
  asio::async_write(session->socket, asio::buffer(*chunk),
                    [session, next, chunk](const boost::system::error_code& error, std::size_t) {
                      if (!error) streamNext(session, next);
                    });
}

}  // namespace

void LoopbackServer::stream(std::size_t connection, std::function<std::vector<uint8_t>()> next) {
  if (auto session = impl_->session(connection))
    asio::post(impl_->io, [session, next = std::make_shared<std::function<std::vector<uint8_t>()>>(std::move(next))] {
      streamNext(session, next);
    });
}

void LoopbackServer::flood(std::size_t connection, uint32_t command, std::size_t size, std::size_t count) {
  stream(connection, [command, size, count, sent = std::size_t(0)]() mutable {
    if (sent == count) return std::vector<uint8_t>{};
    ++sent;
    const auto header = encodeHeader({0, 0, command, 0, uint32_t(size)});
    std::vector<uint8_t> frame(header.begin(), header.end());
    // Fills the payload with the frame's running number, cut to a byte: with size 2 and count 2
    // the payloads are 01 01 and 02 02, and the third call returns the empty chunk that ends the
    // stream.
    frame.resize(kHeaderSize + size, uint8_t(sent));
    return frame;
  });
}

void LoopbackServer::reset(std::size_t connection) {
  if (auto session = impl_->session(connection))
    asio::post(impl_->io, [session] {
      boost::system::error_code ignored;
      // Lingering for zero seconds makes close() drop unsent data and send RST. There is no
      // shutdown first, as that would begin an orderly end.
      session->socket.set_option(asio::socket_base::linger(true, 0), ignored);
      session->socket.close(ignored);
    });
}

void LoopbackServer::halfClose(std::size_t connection, Direction direction) {
  // Carries no bytes, only the shutdown, and takes its place in the write queue behind what was
  // posted before.
  Outgoing end{{}, Outgoing::share({}), {}};
  end.shutdown = direction == Direction::Sending     ? tcp::socket::shutdown_send
                 : direction == Direction::Receiving ? tcp::socket::shutdown_receive
                                                     : tcp::socket::shutdown_both;
  post(connection, std::move(end));
}

void LoopbackServer::stopReading() {
  // Posted so that only the server's thread touches the flag. Sessions already reading carry on,
  // since adopt() alone checks it.
  asio::post(impl_->io, [impl = impl_.get()] { impl->reading = false; });
}

void LoopbackServer::announce(const Announcement& announcement) { announceRaw(encodeAnnouncement(announcement)); }

void LoopbackServer::announceRaw(const std::vector<uint8_t>& datagram) {
  // A context of its own and a blocking send need no running server; a failure raises
  // boost::system::system_error.
  asio::io_context io;
  asio::ip::udp::socket socket(io, asio::ip::udp::v4());
  socket.send_to(asio::buffer(datagram), asio::ip::udp::endpoint(asio::ip::make_address("127.0.0.1"), discoveryPort()));
}

void LoopbackServer::useOwnDiscoveryPort() {
  asio::io_context io;
  // Binding to port 0 finds a free port. The probe closes on return, which leaves that port for a
  // discovery client to bind.
  asio::ip::udp::socket probe(io, asio::ip::udp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
  setenv(kDiscoveryPortVariable, std::to_string(probe.local_endpoint().port()).c_str(), 1);
}

}  // namespace korvex::nw::sim
