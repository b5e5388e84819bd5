#pragma once
// A loopback HTTP/1.1 server for tests: 127.0.0.1 on a free port, served from its own threads,
// started by the constructor and stopped (joined) by the destructor. One request per connection.
//
//   qptest::TestHttpServer srv;
//   http.request(srv.url("/status/404"), ...);
//   srv.text("/news.json", R"({"a":1})", 200, "application/json");
//   srv.route("/hello", [](const qptest::TestHttpRequest& r) {
//     return qptest::TestHttpReply{.body = "hello " + r.param("name")};
//   });
//
// Built-in routes (routes added with text() or route() take precedence, matched on the exact path,
// then folders added with folder(), matched on their prefix):
//   /status/N                  status N, body "status N" (no body for 204 and 304)
//   /delay/MS                  waits MS ms, then 200 "delayed"
//   /bytes/N                   N bytes of digits, with Content-Length
//   /stream/N                  N bytes without Content-Length: the body ends when the connection closes
//   /drip/CHUNKS/BYTES/MS      CHUNKS pieces of BYTES bytes with MS ms between them, with Content-Length
//   /truncated/DECLARED/SENT   announces DECLARED bytes, sends SENT, then closes
//   /redirect/N                302 to /redirect/N-1; /redirect/0 answers 200 "redirected"
//   /redirect-to?url=U         302 to U (see redirectTo())
//   /echo                      200, the request line and headers as text
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qptest {

struct TestHttpRequest {
  std::string method;
  std::string path;   // without the query
  std::string query;  // after '?', still encoded
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;  // when the request had a Content-Length

  std::string header(const std::string& name) const;  // case-insensitive; "" when absent
  std::string param(const std::string& name) const;   // a decoded query parameter; "" when absent
};

struct TestHttpReply {
  int status = 200;
  std::string body;
  std::string contentType = "text/plain";
  std::vector<std::pair<std::string, std::string>> headers;  // extra ones, e.g. {"Location", "/x"}
  int delayMs = 0;                                           // wait before answering
  std::optional<std::size_t> declaredLength;  // Content-Length to announce instead of the body's size
  bool omitLength = false;                    // no Content-Length; the body ends at close
  std::size_t chunkBytes = 0;                 // when set, send the body in pieces of this size...
  int chunkDelayMs = 0;                       // ...with this pause between them
};

class TestHttpServer {
 public:
  using Handler = std::function<TestHttpReply(const TestHttpRequest&)>;

  TestHttpServer();
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  bool running() const;  // false when no port could be bound
  int port() const;
  // "http://127.0.0.1:PORT" + pathAndQuery
  std::string url(const std::string& pathAndQuery) const;
  // The address of a route that redirects to target (any scheme).
  std::string redirectTo(const std::string& target) const;

  // Handlers run on the server's threads.
  void route(const std::string& path, Handler handler);
  void text(const std::string& path, std::string body, int status = 200,
            std::string contentType = "text/plain");

  // Serves the files of dir (read at each request) under prefix ("/texts/"): a name with "/" or
  // "..", or a missing file, gives 404.
  void folder(const std::string& prefix, const std::string& dir);

  int hits(const std::string& path) const;  // requests received for this path (query ignored)
  int connections() const;                  // connections accepted so far
  // Every request received, as path or path + "?" + query, in order of arrival.
  std::vector<std::string> requests() const;
  // The most requests that were being answered at one time (from the read request to the end
  // of the reply).
  int peakInFlight() const;

  static std::string percentEncode(const std::string& s);
  static std::string percentDecode(const std::string& s);

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace qptest
