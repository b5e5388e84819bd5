/*
 * Answers HTTP requests from tests on a loopback socket, with canned, computed or deliberately
 * broken replies. An acceptor thread waits for connections and gives each its own thread, which
 * reads one request, records it, picks a handler, sends the reply and closes the socket. Routes,
 * folders, counters and the stop flag are shared between the test and these threads under one
 * mutex, which is not held while a handler runs or a reply is sent. Shutdown sets the flag, wakes
 * every kind of wait and joins the threads before any shared state is destroyed.
 */
#include "support/http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

// Written on plain sockets rather than cpp-httplib: Debian ships that one as a compiled library
// (libcpp-httplib.so), and a truncated body or a close-delimited body needs full control anyway.

namespace qptest {

namespace {

// A head is given up once more than 65536 bytes have come without a blank line; a body is refused
// by its declared length, before it has been read in full.
constexpr std::size_t kMaxRequestHead = 64 * 1024;
constexpr std::size_t kMaxRequestBody = 8 * 1024 * 1024;

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// The text repeats every ten bytes, so digits(12) is "012345678901" and a test can tell from a
// byte's value whether data was lost or shifted.
std::string digits(std::size_t n) {
  std::string s(n, '0');
  for (std::size_t i = 0; i < n; ++i) s[i] = char('0' + i % 10);
  return s;
}

// Accepts only a whole, non-negative decimal number: "12" gives 12, while "", "12x", "-1" and a
// value too large for long give nothing.
std::optional<long> number(const std::string& s) {
  long v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || v < 0) return std::nullopt;
  return v;
}

// Empty parts are dropped, so "/drip//3/" gives "drip" and "3".
std::vector<std::string> segments(const std::string& path) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < path.size()) {
    if (path[i] == '/') {
      ++i;
      continue;
    }
    std::size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    out.push_back(path.substr(i, j - i));
    i = j;
  }
  return out;
}

const char* reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 204:
      return "No Content";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 304:
      return "Not Modified";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    case 503:
      return "Service Unavailable";
    default:
      return "Status";
  }
}

// send may take only part of the data, so the loop goes on from where it stopped. MSG_NOSIGNAL
// turns a connection closed by the client into an error return; otherwise SIGPIPE could end the
// whole test process.
bool sendAll(int fd, const char* data, std::size_t len) {
  while (len > 0) {
    const ssize_t n = ::send(fd, data, len, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    len -= std::size_t(n);
  }
  return true;
}

// A route whose numbers are missing or malformed fails its condition and falls through to the
// final 404, so "/status/abc" answers "no route".
TestHttpReply builtIn(const TestHttpRequest& req, const std::string& self) {
  const auto seg = segments(req.path);
  auto num = [&](std::size_t i) { return i < seg.size() ? number(seg[i]) : std::nullopt; };
  TestHttpReply r;
  const std::string head = seg.empty() ? "" : seg[0];
  if (head == "status" && num(1)) {
    r.status = int(*num(1));
    r.body = "status " + seg[1];
  } else if (head == "delay" && num(1)) {
    r.delayMs = int(*num(1));
    r.body = "delayed";
  } else if ((head == "bytes" || head == "stream") && num(1)) {
    r.body = digits(std::size_t(*num(1)));
    r.contentType = "application/octet-stream";
    r.omitLength = head == "stream";
  } else if (head == "drip" && num(1) && num(2) && num(3)) {
    // "/drip/3/4/50" makes a body of 12 bytes sent in pieces of 4; with a pause only between
    // pieces, the sending takes at least 100 ms.
    r.body = digits(std::size_t(*num(1) * *num(2)));
    r.chunkBytes = std::size_t(*num(2));
    r.chunkDelayMs = int(*num(3));
  } else if (head == "truncated" && num(1) && num(2)) {
    r.body = digits(std::size_t(*num(2)));
    // "/truncated/100/40" announces 100 bytes but holds 40, so the client sees the connection end
    // early.
    r.declaredLength = std::size_t(*num(1));
  } else if (head == "redirect" && num(1)) {
    if (*num(1) == 0) {
      r.body = "redirected";
    } else {
      r.status = 302;
      // Counts down one step per request: "/redirect/2" leads to 1, then to 0, which answers with
      // status 200 after two redirects.
      r.headers.push_back({"Location", "/redirect/" + std::to_string(*num(1) - 1)});
    }
  } else if (head == "redirect-to") {
    r.status = 302;
    r.headers.push_back({"Location", req.param("url")});
  } else if (head == "echo") {
    r.body = req.method + " " + req.path + (req.query.empty() ? "" : "?" + req.query) + "\n";
    for (auto& [k, v] : req.headers) r.body += k + ": " + v + "\n";
  } else {
    r.status = 404;
    r.body = "no route " + req.path + " on " + self;
  }
  return r;
}

}  // namespace

std::string TestHttpRequest::header(const std::string& name) const {
  const std::string want = lower(name);
  for (auto& [k, v] : headers)
    if (lower(k) == want) return v;
  return "";
}

std::string TestHttpRequest::param(const std::string& name) const {
  std::size_t i = 0;
  // For "a=1&b=2" the pairs start at 0 and 4, and the next start, 8, lies past the size of 7 and
  // ends the loop. The first matching name wins, and a name without "=" gives an empty value.
  while (i <= query.size()) {
    std::size_t end = query.find('&', i);
    if (end == std::string::npos) end = query.size();
    const std::string pair = query.substr(i, end - i);
    const std::size_t eq = pair.find('=');
    if (TestHttpServer::percentDecode(pair.substr(0, eq)) == name)
      return eq == std::string::npos ? "" : TestHttpServer::percentDecode(pair.substr(eq + 1));
    i = end + 1;
  }
  return "";
}

// mu guards the stop flag, the routes and folders, the counters and openFds. The listening socket,
// the pipe and the port are set before the acceptor thread starts and stay unchanged until it is
// joined, so they are read without the lock.
struct TestHttpServer::State {
  int listenFd = -1;
  // A pipe whose only use is to end the acceptor's unlimited poll when the server stops.
  int wake[2] = {-1, -1};
  int port = 0;
  std::thread acceptor;

  mutable std::mutex mu;
  std::condition_variable cv;  // delays wait on it so a stop cuts them short
  bool stopping = false;
  std::map<std::string, Handler> routes;
  std::map<std::string, int> hits;
  std::vector<std::string> requestLog;
  // Each prefix with the function that reads a file by name; prefixes are tried in the order they
  // were added.
  std::vector<std::pair<std::string, std::function<TestHttpReply(const std::string&)>>>
      folders;  // path + "?" + query, in arrival order
  int inFlight = 0, peakInFlight = 0;
  int connections = 0;
  std::set<int> openFds;
  struct Conn {
    std::thread thread;
    std::atomic<bool> done{false};
  };
  // A list keeps its elements in place, which the connection threads rely on: each holds a
  // reference to its own Conn while others are added and removed.
  std::list<Conn> conns;

  // Sleeps up to ms; false when the server is stopping.
  bool pause(int ms) {
    std::unique_lock lock(mu);
    // wait_for returns the predicate's value, so a full timeout gives true here and a stop gives
    // false. The lock is released during the wait, so other connections go on meanwhile.
    return !cv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return stopping; });
  }

  bool stopped() {
    std::lock_guard lock(mu);
    return stopping;
  }

  void acceptLoop() {
    for (;;) {
      pollfd fds[2] = {{listenFd, POLLIN, 0}, {wake[0], POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[1].revents) return;
      if (!(fds[0].revents & POLLIN)) continue;
      const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      std::lock_guard lock(mu);
      // A connection accepted just after the destructor shut down the open sockets would be missed
      // by it, so it is closed here instead of getting a thread.
      if (stopping) {
        ::close(fd);
        return;
      }
      ++connections;
      openFds.insert(fd);
      // Finished threads are collected at each new connection. Joining under mu can't deadlock,
      // because a thread sets done after its last use of the lock.
      conns.remove_if([](Conn& c) {
        if (!c.done) return false;
        c.thread.join();
        return true;
      });
      Conn& c = conns.emplace_back();
      c.thread = std::thread([this, fd, &c] {
        serve(fd);
        {
          std::lock_guard lock2(mu);
          // The descriptor leaves openFds before it is closed. In the other order, the system
          // could reuse the number and the destructor would shut down an unrelated socket.
          openFds.erase(fd);
        }
        ::close(fd);
        c.done = true;
      });
    }
  }

  // Reads one request: head up to the blank line, then a body of Content-Length bytes.
  std::optional<TestHttpRequest> readRequest(int fd) {
    std::string buf;
    std::size_t headEnd = std::string::npos;
    std::size_t need = 0;
    char chunk[4096];
    for (;;) {
      if (headEnd == std::string::npos) {
        headEnd = buf.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
          const std::string head = buf.substr(0, headEnd);
          // The leading line break ties the match to the start of a header line. Lowering keeps
          // the length, so the position also holds in head, and the value begins 17 characters on:
          // two for the break and 15 for the name with its colon.
          const std::size_t at = lower(head).find("\r\ncontent-length:");
          if (at != std::string::npos) {
            const std::size_t vs = at + 17;
            const std::size_t ve = head.find("\r\n", vs);
            std::string v = head.substr(vs, ve == std::string::npos ? std::string::npos : ve - vs);
            while (!v.empty() && v.front() == ' ') v.erase(0, 1);
            while (!v.empty() && v.back() == ' ') v.pop_back();
            auto n = number(v);
            // Giving up here closes the connection without any reply.
            if (!n || std::size_t(*n) > kMaxRequestBody) return std::nullopt;
            need = std::size_t(*n);
          }
        } else if (buf.size() > kMaxRequestHead) {
          return std::nullopt;
        }
      }
      // The 4 is the blank line's "\r\n\r\n": with the head ending at 50 and a body of 5 bytes,
      // reading goes on until 59 bytes are there. Without a Content-Length, need stays 0.
      if (headEnd != std::string::npos && buf.size() >= headEnd + 4 + need) break;
      pollfd p{fd, POLLIN, 0};
      // The short timeout lets a silent client's thread notice a stop within about 100 ms; without
      // a stop it keeps waiting.
      const int pr = ::poll(&p, 1, 100);
      if (stopped()) return std::nullopt;
      if (pr < 0 && errno == EINTR) continue;
      if (pr <= 0) continue;
      const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return std::nullopt;
      buf.append(chunk, std::size_t(n));
    }

    TestHttpRequest req;
    const std::string head = buf.substr(0, headEnd);
    req.body = buf.substr(headEnd + 4, need);
    std::size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const std::size_t sp1 = requestLine.find(' ');
    const std::size_t sp2 = requestLine.find(' ', sp1 == std::string::npos ? 0 : sp1 + 1);
    if (sp1 == std::string::npos || sp2 == std::string::npos) return std::nullopt;
    req.method = requestLine.substr(0, sp1);
    const std::string target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
    const std::size_t q = target.find('?');
    req.path = target.substr(0, q);
    if (q != std::string::npos) req.query = target.substr(q + 1);
    // lineEnd is the break before the next header line. A head with only a request line has none
    // and skips the loop, and a line without a colon is ignored.
    while (lineEnd != std::string::npos) {
      const std::size_t start = lineEnd + 2;
      lineEnd = head.find("\r\n", start);
      const std::string line =
          head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
      const std::size_t colon = line.find(':');
      if (colon == std::string::npos) continue;
      std::string value = line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.erase(0, 1);
      req.headers.emplace_back(line.substr(0, colon), value);
    }
    return req;
  }

  void serve(int fd) {
    // A connection that never delivers a full request still counts in connections(), but not in
    // hits() or requests().
    auto req = readRequest(fd);
    if (!req) return;
    Handler handler;
    {
      // The handler is copied out under the lock and run after it is released, so a slow one holds
      // up no other connection and a handler may itself call route() or hits().
      std::lock_guard lock(mu);
      ++hits[req->path];
      requestLog.push_back(req->query.empty() ? req->path : req->path + "?" + req->query);
      peakInFlight = std::max(peakInFlight, ++inFlight);
      auto it = routes.find(req->path);
      if (it != routes.end()) handler = it->second;
      // An exact route found above keeps every folder out; among folders, the first added with a
      // matching prefix serves the rest of the path as the file name.
      for (auto& [prefix, serveFile] : folders)
        if (!handler && req->path.compare(0, prefix.size(), prefix) == 0) {
          const std::string name = req->path.substr(prefix.size());
          handler = [serveFile, name](const TestHttpRequest&) { return serveFile(name); };
        }
    }
    // Answered until the reply is sent or abandoned.
    struct Done {
      // The destructor lowers the count on every way out of serve(), including the early returns
      // and a handler's exception.
      State& s;
      ~Done() {
        std::lock_guard lock(s.mu);
        --s.inFlight;
      }
    } done{*this};
    const TestHttpReply r = handler ? handler(*req) : builtIn(*req, "127.0.0.1:" + std::to_string(port));
    // The handler has already run at this point; the delay holds back only its reply, and the
    // request counts as in flight meanwhile.
    if (r.delayMs > 0 && !pause(r.delayMs)) return;

    // HTTP gives these statuses no body, so neither its headers nor its bytes are sent.
    const bool noBody = (r.status >= 100 && r.status < 200) || r.status == 204 || r.status == 304;
    std::string head = "HTTP/1.1 " + std::to_string(r.status) + " " + reason(r.status) + "\r\n";
    head += "Connection: close\r\n";
    if (!noBody) {
      head += "Content-Type: " + r.contentType + "\r\n";
      if (!r.omitLength)
        head += "Content-Length: " + std::to_string(r.declaredLength.value_or(r.body.size())) + "\r\n";
    }
    for (auto& [k, v] : r.headers) head += k + ": " + v + "\r\n";
    head += "\r\n";
    if (!sendAll(fd, head.data(), head.size())) return;
    // HEAD gets the same headers as GET, Content-Length included, but no body.
    if (noBody || req->method == "HEAD") return;

    // Without chunkBytes the whole body is one piece. An empty body makes step 0, but the loop
    // then never starts.
    const std::size_t step = r.chunkBytes ? r.chunkBytes : r.body.size();
    for (std::size_t at = 0; at < r.body.size(); at += step) {
      if (at > 0 && r.chunkDelayMs > 0 && !pause(r.chunkDelayMs)) return;
      if (!sendAll(fd, r.body.data() + at, std::min(step, r.body.size() - at))) return;
    }
    ::shutdown(fd, SHUT_WR);
    // Let the client read to the end before the socket closes, so it never sees a reset.
    char sink[256];
    // Reads and discards what the client still sends until it closes; a client that stays silent
    // is left after 20 waits of 50 ms, about one second.
    for (int i = 0; i < 20; ++i) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 50) != 0 && ::recv(fd, sink, sizeof sink, 0) <= 0) break;
      if (stopped()) break;
    }
  }
};

TestHttpServer::TestHttpServer() : s_(std::make_unique<State>()) {
  State& s = *s_;
  s.listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // On failure the port stays 0, which running() reports, and no acceptor starts; the destructor
  // closes whatever was opened.
  if (s.listenFd < 0 || ::pipe2(s.wake, O_CLOEXEC) != 0) return;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;  // the system picks a free port
  socklen_t len = sizeof addr;
  if (::bind(s.listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(s.listenFd, 64) != 0 ||
      ::getsockname(s.listenFd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(s.listenFd);
    // Marks the socket as closed so that the destructor doesn't close the number again.
    s.listenFd = -1;
    return;
  }
  // getsockname has filled addr with the port that the system chose, in network byte order.
  s.port = ntohs(addr.sin_port);
  s.acceptor = std::thread([&s] { s.acceptLoop(); });
}

TestHttpServer::~TestHttpServer() {
  State& s = *s_;
  {
    std::lock_guard lock(s.mu);
    s.stopping = true;
    // Shutting a socket down wakes a thread blocked in recv or send on it; the thread itself still
    // closes the descriptor.
    for (int fd : s.openFds) ::shutdown(fd, SHUT_RDWR);
  }
  s.cv.notify_all();
  if (s.wake[1] >= 0) {
    const char c = 'x';
    [[maybe_unused]] ssize_t n = ::write(s.wake[1], &c, 1);
  }
  if (s.acceptor.joinable()) s.acceptor.join();
  // The acceptor has been joined, so conns no longer changes and needs no lock. Holding mu here
  // would deadlock, as each connection thread takes it before finishing.
  for (auto& c : s.conns) c.thread.join();
  if (s.listenFd >= 0) ::close(s.listenFd);
  for (int fd : s.wake)
    if (fd >= 0) ::close(fd);
}

bool TestHttpServer::running() const {
  return s_->port != 0;
}
int TestHttpServer::port() const {
  return s_->port;
}

std::string TestHttpServer::url(const std::string& pathAndQuery) const {
  return "http://127.0.0.1:" + std::to_string(s_->port) + pathAndQuery;
}

std::string TestHttpServer::redirectTo(const std::string& target) const {
  // Encoding keeps the target in one parameter: in "a?b=1&c=2" a bare "&" would end the url value
  // after "b=1".
  return url("/redirect-to?url=" + percentEncode(target));
}

void TestHttpServer::route(const std::string& path, Handler handler) {
  std::lock_guard lock(s_->mu);
  // A second route on the same path replaces the first; requests already being answered keep their
  // copy of the old handler.
  s_->routes[path] = std::move(handler);
}

void TestHttpServer::text(const std::string& path, std::string body, int status, std::string contentType) {
  TestHttpReply r;
  r.status = status;
  r.body = std::move(body);
  r.contentType = std::move(contentType);
  route(path, [r](const TestHttpRequest&) { return r; });
}

int TestHttpServer::hits(const std::string& path) const {
  // The counts are kept by path as received, so an encoded path must be asked for in its encoded
  // form.
  std::lock_guard lock(s_->mu);
  auto it = s_->hits.find(path);
  return it == s_->hits.end() ? 0 : it->second;
}

std::vector<std::string> TestHttpServer::requests() const {
  std::lock_guard lock(s_->mu);
  return s_->requestLog;
}

int TestHttpServer::peakInFlight() const {
  std::lock_guard lock(s_->mu);
  return s_->peakInFlight;
}

void TestHttpServer::folder(const std::string& prefix, const std::string& dir) {
  // A route per file would miss files added later, so the folder is read at each request.
  auto serveFile = [dir](const std::string& name) {
    TestHttpReply r;
    // An empty name, which is a request for the prefix itself, also gets 404, so there is no
    // folder listing.
    if (name.empty() || name.find("..") != std::string::npos || name.find('/') != std::string::npos) {
      r.status = 404;
      r.body = "status 404";
      return r;
    }
    std::ifstream in(dir + "/" + name, std::ios::binary);
    if (!in) {
      r.status = 404;
      r.body = "status 404";
      return r;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    r.body = ss.str();
    return r;
  };
  std::lock_guard lock(s_->mu);
  s_->folders.emplace_back(prefix, serveFile);
}

int TestHttpServer::connections() const {
  std::lock_guard lock(s_->mu);
  return s_->connections;
}

std::string TestHttpServer::percentEncode(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The unsigned type matters: a byte above 127 in a signed char would give a negative index into
  // hex. A "/" is 0x2F and becomes "%2F".
  for (unsigned char c : s) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out += char(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string TestHttpServer::percentDecode(const std::string& s) {
  auto val = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Both digits must be present and valid, otherwise the "%" is kept as it stands: "%2F" gives 2
    // * 16 + 15 = 47, a "/", while "%2" and "%zz" stay unchanged.
    if (s[i] == '%' && i + 2 < s.size() && val(s[i + 1]) >= 0 && val(s[i + 2]) >= 0) {
      out += char(val(s[i + 1]) * 16 + val(s[i + 2]));
      i += 2;
    } else if (s[i] == '+') {
      out += ' ';
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace qptest
