/*
 * Checks HTTP requests and downloads from the caller's side: which events a listener gets, when
 * they come, and what a finished, failed or cancelled transfer leaves on disk. A test starts a
 * request with a listener and then steps the runtime, because events are delivered from the loop
 * and not from inside the call that starts the request. Most tests record the events and step
 * until the one whose phase is "ended" has arrived, then look at its status, body and error. The
 * fixture ties together a local server, a temporary folder, the runtime and the client bound to
 * that runtime. The last tests cover how the virtual clock is held to real time during a transfer,
 * and which certificates https accepts.
 */
#include "platform/net/http.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/runtime.h"
#include "support/harness.h"
#include "support/http_server.h"
#include "support/tls_server.h"

namespace {

using plat::Http;
using plat::HttpEvent;
using plat::RequestOptions;

// Has to produce the same bytes as the server's /bytes/N body, since tests compare the two for
// equality. The pattern repeats every ten characters, so digits(12) is "012345678901".
std::string digits(std::size_t n) {
  std::string s(n, '0');
  for (std::size_t i = 0; i < n; ++i) s[i] = char('0' + i % 10);
  return s;
}

// A file that cannot be opened reads as an empty string, so comparing with a non-empty text also
// proves that the file exists.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The stream is a temporary that dies at the end of the statement, so the text is flushed and the
// file closed before the caller goes on. An existing file is truncated first.
void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Directory order is unspecified, so the names are sorted to let a test compare the whole list. An
// exact comparison catches a leftover temporary file as well as a missing one.
std::vector<std::string> namesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Every event one request delivered.
struct Recorder {
  std::vector<HttpEvent> events;
  // The listener holds a pointer to this recorder. The recorder must stay where it is, neither
  // moved nor destroyed, until its request has ended or been cancelled.
  Http::Listener listener() {
    return [this](const HttpEvent& e) { events.push_back(e); };
  }
  // Looks at the last event alone, so it is false before the first event, and false again if some
  // other phase were to follow "ended".
  bool ended() const { return !events.empty() && events.back().phase == "ended"; }
  // Needs at least one event; back() on an empty vector is undefined. Tests check ended() or the
  // event count first.
  const HttpEvent& last() const { return events.back(); }
};

class HttpTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so a server that did not start
  // shows up here and not as a row of failed requests.
  void SetUp() override { ASSERT_TRUE(srv.running()); }

  // Steps the loop in 16 ms frames until done() holds or about two seconds have gone by. The server
  // is on other threads, so each step also lets real time pass.
  bool runUntil(const std::function<bool()>& done, int maxSteps = 1500) {
    // The condition is tested before each step, so one that already holds costs no frame. It is
    // evaluated again for the result, so a condition met by the very last step still counts.
    for (int i = 0; i < maxSteps && !done(); ++i) step();
    return done();
  }
  void runFrames(int n) {
    for (int i = 0; i < n; ++i) step();
  }
  void step() {
    runtime.advance(16);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  // Runs one request to its end and returns the final event. If no end comes, the test is marked
  // as failed but goes on with a default event, so callers need no check of their own.
  HttpEvent fetch(const std::string& url, RequestOptions opts = {}) {
    Recorder rec;
    const auto id = http.request(url, rec.listener(), std::move(opts));
    if (!runUntil([&] { return rec.ended(); })) {
      http.cancel(id);  // the recorder is about to go
      ADD_FAILURE() << "no end for " << url;
      return {};
    }
    return rec.last();
  }

  // Like fetch(), but the body goes to dest. On success the final event's response holds the
  // destination path instead of the body.
  HttpEvent fetchFile(const std::string& url, const std::string& dest, RequestOptions opts = {}) {
    Recorder rec;
    const auto id = http.download(url, dest, rec.listener(), std::move(opts));
    if (!runUntil([&] { return rec.ended(); })) {
      // Cancelled for the same reason as in fetch(): the listener points into a local that is
      // destroyed on return.
      http.cancel(id);
      ADD_FAILURE() << "no end for " << url;
      return {};
    }
    return rec.last();
  }

  // Members are built in this order and destroyed in reverse. The client takes a reference to the
  // runtime, so it must be declared after it; it also goes first, while the folder and the server
  // still exist.
  qptest::TestHttpServer srv;
  qptest::TempDir dir;
  plat::Runtime runtime;
  Http http{runtime};
};

TEST_F(HttpTest, GetDeliversTheBodyOnTheLoopOnly) {
  Recorder rec;
  const std::string url = srv.url("/bytes/1234");
  const auto id = http.request(url, rec.listener());
  EXPECT_NE(id, 0u);
  EXPECT_TRUE(rec.events.empty()) << "called inside request()";
  // A request counts as pending from the call until its end has been delivered, so this is 1
  // before any frame has run and 0 after the last event.
  EXPECT_EQ(http.pending(), 1u);

  ASSERT_TRUE(runUntil([&] { return rec.ended(); }));
  ASSERT_EQ(rec.events.size(), 1u) << "no began/progress unless asked for";
  const HttpEvent& e = rec.last();
  EXPECT_FALSE(e.isError) << e.errorMessage;
  EXPECT_EQ(e.status, 200);
  EXPECT_EQ(e.response, digits(1234));
  EXPECT_EQ(e.bytesTransferred, 1234u);
  EXPECT_EQ(e.url, url);
  EXPECT_EQ(e.requestId, id);
  EXPECT_TRUE(e.errorMessage.empty());
  EXPECT_EQ(http.pending(), 0u);
}

TEST_F(HttpTest, RequestIdsAreDistinct) {
  Recorder a, b;
  const auto ia = http.request(srv.url("/status/200"), a.listener());
  // The ftp address is refused, yet it still gets an id of its own, because a refusal is reported
  // through the listener like any other end.
  const auto ib = http.request("ftp://127.0.0.1/", b.listener());
  EXPECT_NE(ia, ib);
  ASSERT_TRUE(runUntil([&] { return a.ended() && b.ended(); }));
  EXPECT_EQ(a.last().requestId, ia);
  EXPECT_EQ(b.last().requestId, ib);
}

struct StatusCase {
  int status;
  bool isError;
};

// Inherits the whole fixture, so each parameter gets a fresh server, runtime and client.
class HttpStatusTest : public HttpTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(HttpStatusTest, OnlyA2xxFinalStatusIsSuccess) {
  const auto [status, isError] = GetParam();
  const HttpEvent e = fetch(srv.url("/status/" + std::to_string(status)));
  EXPECT_EQ(e.status, status);
  EXPECT_EQ(e.isError, isError) << e.errorMessage;
  // The message and the error flag must agree in both directions: 200 has an empty message, 404 a
  // non-empty one.
  EXPECT_EQ(e.errorMessage.empty(), !isError);
  // The body of an error status is kept: servers explain themselves there.
  if (status != 204 && status != 304) {
    EXPECT_EQ(e.response, "status " + std::to_string(status));
  }
}

INSTANTIATE_TEST_SUITE_P(Statuses, HttpStatusTest,
                         ::testing::Values(StatusCase{200, false}, StatusCase{204, false},
                                           StatusCase{299, false},
                                           StatusCase{301, true},  // a redirect without Location is final
                                           StatusCase{304, true}, StatusCase{404, true},
                                           StatusCase{500, true}, StatusCase{503, true}));

TEST_F(HttpTest, ProgressEventsComeBetweenBeganAndEnded) {
  Recorder rec;
  RequestOptions opts;
  opts.progress = true;
  // The first two numbers in the path multiply to the size expected below: 4 x 2048 = 8192 bytes.
  const auto id = http.request(srv.url("/drip/4/2048/30"), rec.listener(), opts);
  ASSERT_TRUE(runUntil([&] { return rec.ended(); }));

  const auto& ev = rec.events;
  // The least a complete sequence can hold is three events: began, one progress and ended. How
  // many progress events come in between depends on timing, so no exact count is asked for.
  ASSERT_GE(ev.size(), 3u);
  EXPECT_EQ(ev.front().phase, "began");
  EXPECT_FALSE(rec.last().isError) << rec.last().errorMessage;
  EXPECT_EQ(rec.last().bytesTransferred, 8192u);
  EXPECT_EQ(rec.last().response.size(), 8192u);
  // Starting from zero makes the first progress event report at least one byte, and each later one
  // more than the one before.
  std::size_t lastCount = 0;
  int progress = 0;
  for (std::size_t i = 0; i < ev.size(); ++i) {
    EXPECT_EQ(ev[i].requestId, id);
    if (i > 0) {
      EXPECT_NE(ev[i].phase, "began") << "began twice";
    }
    if (i + 1 < ev.size()) {
      EXPECT_NE(ev[i].phase, "ended") << "ended before the last event";
    }
    if (ev[i].phase != "progress") continue;
    ++progress;
    EXPECT_GT(ev[i].bytesTransferred, lastCount) << "progress without new bytes";
    EXPECT_LE(ev[i].bytesTransferred, 8192u);
    EXPECT_EQ(ev[i].bytesEstimated, 8192u);
    // The body is handed over with the final event; progress events carry counts and no text.
    EXPECT_TRUE(ev[i].response.empty());
    lastCount = ev[i].bytesTransferred;
  }
  EXPECT_GE(progress, 1);
  EXPECT_EQ(lastCount, 8192u) << "the last progress shows the whole body";
}

// An error status does not cut the sequence short. The listener still hears began first and learns
// of the 404 from the ended event.
TEST_F(HttpTest, ErrorStatusStillGivesBeganAndEndedWithProgress) {
  Recorder rec;
  RequestOptions opts;
  opts.progress = true;
  http.request(srv.url("/status/404"), rec.listener(), opts);
  ASSERT_TRUE(runUntil([&] { return rec.ended(); }));
  EXPECT_EQ(rec.events.front().phase, "began");
  EXPECT_TRUE(rec.last().isError);
  EXPECT_EQ(rec.last().status, 404);
}

// A body that stops short fails the whole request. What did arrive is withheld, so a listener
// cannot mistake it for the full text.
TEST_F(HttpTest, TruncatedBodyIsAnError) {
  const HttpEvent e = fetch(srv.url("/truncated/1000/100"));
  EXPECT_TRUE(e.isError);
  EXPECT_FALSE(e.errorMessage.empty());
  EXPECT_TRUE(e.response.empty()) << "a partial body is not handed out";
}

struct CapCase {
  const char* path;
  std::size_t maxBytes;  // 0: the default
  bool isError;
};

class HttpCapTest : public HttpTest, public ::testing::WithParamInterface<CapCase> {};

// The cap is inclusive: with a cap of 1000, a body of 1000 bytes passes and one of 1001 fails.
// With 0 the default applies, and the cases put its edge between 1048576 and 1048577 bytes.
TEST_P(HttpCapTest, BodyOverTheCapIsAnError) {
  const CapCase c = GetParam();
  RequestOptions opts;
  opts.maxBytes = c.maxBytes;
  const HttpEvent e = fetch(srv.url(c.path), opts);
  EXPECT_EQ(e.isError, c.isError) << e.errorMessage;
  if (c.isError) {
    EXPECT_TRUE(e.response.empty());
    // Even a failed transfer may not report more than the cap. A streamed body of 1001 bytes under
    // a cap of 1000 must end with a count of at most 1000.
    EXPECT_LE(e.bytesTransferred, c.maxBytes ? c.maxBytes : Http::kTextCap);
  } else {
    EXPECT_EQ(e.status, 200);
  }
}

// "bytes" announces its length (refused before reading), "stream" does not (cut while reading).
INSTANTIATE_TEST_SUITE_P(
    Caps, HttpCapTest,
    ::testing::Values(CapCase{"/bytes/1000", 1000, false}, CapCase{"/bytes/1001", 1000, true},
                      CapCase{"/stream/1000", 1000, false}, CapCase{"/stream/1001", 1000, true},
                      CapCase{"/bytes/1048576", 0, false}, CapCase{"/bytes/1048577", 0, true},
                      CapCase{"/stream/1048577", 0, true}));

struct RedirectCase {
  int hops;
  bool isError;
};

class HttpRedirectTest : public HttpTest, public ::testing::WithParamInterface<RedirectCase> {};

// Each redirect lowers the number in the path by one, and /redirect/0 is the final answer.
TEST_P(HttpRedirectTest, FollowsAtMostFiveRedirects) {
  const auto [hops, isError] = GetParam();
  const HttpEvent e = fetch(srv.url("/redirect/" + std::to_string(hops)));
  EXPECT_EQ(e.isError, isError) << e.errorMessage;
  // With 6 hops the client goes 6, 5, 4, 3, 2, 1: five redirects followed, so /redirect/1 is hit
  // once, its 302 becomes the final status and /redirect/0 is never reached. With 8 hops the last
  // page hit is /redirect/3, and /redirect/2 has no hits.
  if (isError) {
    EXPECT_EQ(e.status, 302);
    EXPECT_EQ(srv.hits("/redirect/0"), 0);
    EXPECT_EQ(srv.hits("/redirect/" + std::to_string(hops - 5)), 1) << "the fifth redirect was followed";
    EXPECT_EQ(srv.hits("/redirect/" + std::to_string(hops - 6)), 0) << "the sixth was not";
  } else {
    EXPECT_EQ(e.status, 200);
    EXPECT_EQ(e.response, "redirected");
    EXPECT_EQ(e.url, srv.url("/redirect/" + std::to_string(hops))) << "the url as requested";
  }
}

// The cases 5 and 6 sit on either side of the limit; 0 covers an answer with no redirect at all.
INSTANTIATE_TEST_SUITE_P(Hops, HttpRedirectTest,
                         ::testing::Values(RedirectCase{0, false}, RedirectCase{3, false},
                                           RedirectCase{5, false}, RedirectCase{6, true},
                                           RedirectCase{8, true}));

TEST_F(HttpTest, RedirectToAnotherSchemeIsRefused) {
  const std::string secret = dir.file("secret.txt");
  writeFile(secret, "do not leak this");
  const std::string targets[] = {"ftp://127.0.0.1:" + std::to_string(srv.port()) + "/x", "file://" + secret};
  for (const auto& target : targets) {
    SCOPED_TRACE(target);
    // The server's counter runs on through both targets, so it is read again for each one. The
    // single connection allowed is the one that fetched the redirect.
    const int before = srv.connections();
    const HttpEvent e = fetch(srv.redirectTo(target));
    EXPECT_TRUE(e.isError);
    EXPECT_EQ(e.response.find("leak"), std::string::npos);
    // Refused outright: no second connection, not even to try ftp on the same port.
    EXPECT_EQ(srv.connections(), before + 1);
  }
}

// An https answer that redirects to plain http would hand the rest of the exchange to anyone on the
// path: the redirect is refused and the plain server never hears of it.
TEST_F(HttpTest, RedirectFromHttpsToPlainHttpIsRefused) {
  // The certificates and answers get a folder of their own, apart from the fixture's download
  // folder.
  qptest::TempDir tlsDir;
  qptest::TlsServer tls(tlsDir, /*raw=*/true);
  ASSERT_TRUE(tls.error().empty()) << tls.error();
  // The authority has to be trusted before the first fetch. Otherwise the request would already
  // fail on the certificate, and the error below would say nothing about the redirect.
  http.setTrustedCertificates(tls.file("ca.pem"));
  const std::string plain = "http://127.0.0.1:" + std::to_string(srv.port()) + "/ok";
  // Each file holds a complete answer, with status line, headers and closing blank line, because
  // in raw mode the file itself supplies them.
  plat::io::writeAtomic(tls.file("down.txt"), "HTTP/1.0 302 Found\r\nLocation: " + plain + "\r\n\r\n");
  plat::io::writeAtomic(tls.file("up.txt"), "HTTP/1.0 302 Found\r\nLocation: /hello.txt\r\n\r\n");

  const int before = srv.connections();
  const HttpEvent down = fetch(tls.url("/down.txt"));
  EXPECT_TRUE(down.isError);
  EXPECT_EQ(srv.connections(), before);

  // This is the control for the check above: same server, same certificate, and a redirect that
  // stays on https. Its success shows that the first fetch failed because of where it was sent.
  const HttpEvent same = fetch(tls.url("/up.txt"));
  EXPECT_FALSE(same.isError) << same.errorMessage;
  EXPECT_EQ(same.response, "hello over tls") << "a redirect within https is still followed";
}

TEST_F(HttpTest, NonHttpAddressIsRefusedOnTheLoop) {
  const std::string urls[] = {"file:///etc/hostname",
                              "FILE:///etc/passwd",
                              "ftp://127.0.0.1:" + std::to_string(srv.port()) + "/",
                              "",
                              "127.0.0.1:" + std::to_string(srv.port()) + "/status/200",
                              "javascript:alert(1)",
                              "http:/status/200",
                              "httpx://127.0.0.1/"};
  for (const auto& url : urls) {
    SCOPED_TRACE(url);
    Recorder rec;
    http.request(url, rec.listener());
    EXPECT_TRUE(rec.events.empty()) << "called inside request()";
    EXPECT_EQ(http.pending(), 1u);
    // One frame is enough, since a refusal waits for nothing on the network.
    runtime.stepFrames(1);
    ASSERT_EQ(rec.events.size(), 1u);
    EXPECT_EQ(rec.last().phase, "ended");
    EXPECT_TRUE(rec.last().isError);
    EXPECT_EQ(rec.last().status, 0);
    EXPECT_FALSE(rec.last().errorMessage.empty());
    EXPECT_EQ(rec.last().url, url);
    EXPECT_EQ(http.pending(), 0u);
  }
  // Two of the addresses name the server's own port, so an attempt to connect to either would be
  // counted here.
  EXPECT_EQ(srv.connections(), 0);

  // The scheme is not case-sensitive.
  std::string upper = srv.url("/status/200");
  // Replaces the four letters of "http" and leaves the rest of the address as it was.
  upper.replace(0, 4, "HTTP");
  EXPECT_FALSE(fetch(upper).isError);
}

TEST_F(HttpTest, TimeoutEndsWithAnError) {
  RequestOptions opts;
  // Well below the 1500 in the path, so the time-out strikes before the server answers. No status
  // line has been seen by then, which is why the status stays 0.
  opts.timeoutMs = 300;
  const HttpEvent e = fetch(srv.url("/delay/1500"), opts);
  EXPECT_TRUE(e.isError);
  EXPECT_EQ(e.status, 0);
  EXPECT_FALSE(e.errorMessage.empty());
}

TEST_F(HttpTest, NoConnectionEndsAtOnceWithoutTouchingTheNetwork) {
  EXPECT_TRUE(http.connectionAvailable());
  // The flag belongs to this client and does not touch the machine's network. The server is up and
  // would answer, so zero connections below means that none was attempted.
  http.setConnectionAvailable(false);
  EXPECT_FALSE(http.connectionAvailable());
  Recorder rec;
  http.request(srv.url("/status/200"), rec.listener());
  EXPECT_TRUE(rec.events.empty());
  runtime.stepFrames(1);
  ASSERT_TRUE(rec.ended());
  EXPECT_TRUE(rec.last().isError);
  EXPECT_EQ(srv.connections(), 0);

  // The switch works both ways on the same client: the next request goes through as usual.
  http.setConnectionAvailable(true);
  EXPECT_FALSE(fetch(srv.url("/status/200")).isError);
}

// --- downloads ---

TEST_F(HttpTest, DownloadRenamesIntoPlaceWhenWhole) {
  const std::string dest = dir.file("picture.png");
  writeFile(dest, "old picture");
  // Larger than the text cap: downloads have their own.
  const std::size_t size = Http::kTextCap * 2 + 1;
  const HttpEvent e = fetchFile(srv.url("/bytes/" + std::to_string(size)), dest);
  EXPECT_FALSE(e.isError) << e.errorMessage;
  EXPECT_EQ(e.status, 200);
  EXPECT_EQ(e.response, dest);
  EXPECT_EQ(e.bytesTransferred, size);
  EXPECT_EQ(readFile(dest), digits(size));
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"picture.png"}) << "no temporary file left";

  // A fresh name works the same.
  const HttpEvent f = fetchFile(srv.url("/bytes/10"), dir.file("new.png"));
  EXPECT_FALSE(f.isError) << f.errorMessage;
  EXPECT_EQ(readFile(dir.file("new.png")), digits(10));
}

// One way for a download to fail. A zero in either number leaves that limit at its default.
struct DownloadFailCase {
  const char* path;
  std::size_t maxBytes;
  long timeoutMs;
};

class HttpDownloadFailTest : public HttpTest, public ::testing::WithParamInterface<DownloadFailCase> {};

TEST_P(HttpDownloadFailTest, LeavesTheOldFileAndNoTemporary) {
  const DownloadFailCase c = GetParam();
  RequestOptions opts;
  opts.maxBytes = c.maxBytes;
  // Zero is not copied, because it stands for "not set" in this table; the option keeps the value
  // it was constructed with.
  if (c.timeoutMs) opts.timeoutMs = c.timeoutMs;

  const std::string dest = dir.file("picture.png");
  writeFile(dest, "old picture");
  const HttpEvent e = fetchFile(srv.url(c.path), dest, opts);
  EXPECT_TRUE(e.isError);
  EXPECT_TRUE(e.response.empty());
  EXPECT_EQ(readFile(dest), "old picture");
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"picture.png"});

  // Without an old file, nothing appears.
  const HttpEvent f = fetchFile(srv.url(c.path), dir.file("absent.png"), opts);
  EXPECT_TRUE(f.isError);
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"picture.png"});
}

// The cases cover error statuses, a short body, the cap with and without an announced length, one
// redirect too many and a time-out. 8388609 is 8 x 1048576 + 1 bytes and must exceed the default
// cap for downloads.
INSTANTIATE_TEST_SUITE_P(
    Failures, HttpDownloadFailTest,
    ::testing::Values(DownloadFailCase{"/status/404", 0, 0}, DownloadFailCase{"/status/500", 0, 0},
                      DownloadFailCase{"/truncated/5000/100", 0, 0}, DownloadFailCase{"/bytes/9000", 8000, 0},
                      DownloadFailCase{"/stream/9000", 8000, 0}, DownloadFailCase{"/bytes/8388609", 0, 0},
                      DownloadFailCase{"/redirect/6", 0, 0}, DownloadFailCase{"/delay/1500", 0, 300}));

// The folder problem is found before the network is used, hence zero connections. The error still
// waits for the next frame, so the caller is never called back from inside download().
TEST_F(HttpTest, DownloadIntoAMissingFolderFailsOnTheLoop) {
  Recorder rec;
  http.download(srv.url("/bytes/10"), dir.file("no/such/folder/x.png"), rec.listener());
  EXPECT_TRUE(rec.events.empty());
  runtime.stepFrames(1);
  ASSERT_TRUE(rec.ended());
  EXPECT_TRUE(rec.last().isError);
  EXPECT_EQ(srv.connections(), 0);
}

// --- cancel, owners, lifetime ---

TEST_F(HttpTest, CancelledRequestIsNeverHeardFrom) {
  // Three stages of a request are cancelled here: one before any frame has run, one once the
  // server has been reached, and one already refused whose error has not yet been delivered.
  Recorder early, inFlight, refused;
  const auto a = http.request(srv.url("/delay/100"), early.listener());
  const auto b = http.request(srv.url("/delay/100"), inFlight.listener());
  const auto c = http.request("ftp://127.0.0.1/", refused.listener());
  EXPECT_TRUE(http.cancel(a));
  // A refused request is still pending until its end has been delivered, so cancelling it succeeds
  // and suppresses the error event.
  EXPECT_TRUE(http.cancel(c));
  EXPECT_FALSE(http.cancel(a)) << "already cancelled";
  EXPECT_FALSE(http.cancel(987654321));
  // Both delayed requests use the same path, so the count cannot tell them apart. At least one hit
  // is asked for, because the cancelled one may or may not have reached the server.
  ASSERT_TRUE(runUntil([&] { return srv.hits("/delay/100") >= 1; }));
  EXPECT_TRUE(http.cancel(b));
  EXPECT_EQ(http.pending(), 0u);
  runFrames(200);  // well past the server's answer
  EXPECT_TRUE(early.events.empty());
  EXPECT_TRUE(inFlight.events.empty());
  EXPECT_TRUE(refused.events.empty());
}

TEST_F(HttpTest, CancelledDownloadLeavesTheOldFile) {
  const std::string dest = dir.file("picture.png");
  writeFile(dest, "old picture");
  Recorder rec;
  const auto id = http.download(srv.url("/drip/50/1000/20"), dest, rec.listener());
  // Waits for the server to see the request, so that the cancel meets a transfer under way.
  ASSERT_TRUE(runUntil([&] { return srv.hits("/drip/50/1000/20") == 1; }));
  runFrames(30);  // some of the body has arrived in the temporary file
  EXPECT_TRUE(http.cancel(id));
  // Progress was not asked for, so silence is expected here even though data has been arriving.
  EXPECT_TRUE(rec.events.empty());
  EXPECT_EQ(readFile(dest), "old picture");
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"picture.png"});
}

// Refused requests all end in the next frame, so these run in one delivery round.
TEST_F(HttpTest, ListenerSilencingAnotherRequestOfTheSameFrame) {
  Recorder cancelledOne, orphaned;
  plat::LifeToken owner;
  RequestOptions owned;
  owned.owner = owner.watch();
  // The first listener is created before the second request has an id, so it captures this
  // variable by reference. It reads it only once the loop runs, when the id is known.
  std::uint64_t victim = 0;
  bool cancelled = false;
  // The test relies on ends being delivered in the order the requests were made: this listener
  // runs first and silences the two after it, one by its id and one through its owner.
  http.request("ftp://127.0.0.1/a", [&](const HttpEvent&) {
    cancelled = http.cancel(victim);
    owner.kill();
  });
  victim = http.request("ftp://127.0.0.1/b", cancelledOne.listener());
  http.request("ftp://127.0.0.1/c", orphaned.listener(), owned);
  runtime.stepFrames(1);
  // The victim was due in the same round but had not been delivered yet, so the cancel still finds
  // it.
  EXPECT_TRUE(cancelled);
  EXPECT_TRUE(cancelledOne.events.empty());
  EXPECT_TRUE(orphaned.events.empty());
  EXPECT_EQ(http.pending(), 0u);
}

TEST_F(HttpTest, CancelAllSilencesEverything) {
  Recorder r1, r2, r3;
  http.request(srv.url("/delay/50"), r1.listener());
  http.download(srv.url("/drip/10/100/10"), dir.file("x.png"), r2.listener());
  // Both transfers must have reached the server, so that cancelAll() meets two running ones beside
  // the refusal that has yet to be delivered.
  ASSERT_TRUE(runUntil([&] { return srv.hits("/delay/50") == 1 && srv.hits("/drip/10/100/10") == 1; }));
  http.request("file:///etc/hostname", r3.listener());  // would end in the next frame
  http.cancelAll();
  EXPECT_EQ(http.pending(), 0u);
  runFrames(150);
  EXPECT_TRUE(r1.events.empty());
  EXPECT_TRUE(r2.events.empty());
  EXPECT_TRUE(r3.events.empty());
  EXPECT_TRUE(namesIn(dir.path()).empty());
}

TEST_F(HttpTest, DeadOwnerIsNeverCalled) {
  Recorder alive, diesInFlight, deadAtStart, deadRefused;
  plat::LifeToken keeps, dies, dead;
  // Killed before watch() is called, so the requests made with this owner start out with a dead
  // one.
  dead.kill();
  RequestOptions live, dying, gone;
  live.owner = keeps.watch();
  dying.owner = dies.watch();
  gone.owner = dead.watch();
  // With progress on, this listener hears began before its owner dies. That shows the silence
  // afterwards comes from the owner's death and not from a listener that never worked.
  dying.progress = true;

  http.request(srv.url("/delay/100"), alive.listener(), live);
  http.request(srv.url("/delay/100"), diesInFlight.listener(), dying);
  http.request(srv.url("/status/200"), deadAtStart.listener(), gone);
  http.request("ftp://127.0.0.1/", deadRefused.listener(), gone);
  ASSERT_TRUE(runUntil([&] { return srv.hits("/delay/100") == 2; }));
  ASSERT_FALSE(diesInFlight.events.empty()) << "began came while the owner lived";
  // Remembers how many events came while the owner lived; the number must not grow afterwards.
  const std::size_t heard = diesInFlight.events.size();
  dies.kill();
  // The living request has the same delay and serves as a timer: once it has ended, the other one
  // would have ended too. The extra frames leave room for a late event.
  ASSERT_TRUE(runUntil([&] { return alive.ended(); }));
  runFrames(20);

  EXPECT_FALSE(alive.last().isError);
  EXPECT_EQ(diesInFlight.events.size(), heard);
  EXPECT_TRUE(deadAtStart.events.empty());
  EXPECT_TRUE(deadRefused.events.empty());
  EXPECT_EQ(http.pending(), 0u) << "dead owners' transfers are dropped";
}

TEST_F(HttpTest, ListenerMayStartAnotherRequest) {
  Recorder second;
  bool calledInside = false;
  http.request(srv.url("/status/200"), [&](const HttpEvent&) {
    // A refusal needs no network, so it could most easily be delivered on the spot. Checking right
    // after the call shows that it waits for the loop even when started from within a listener.
    http.request("ftp://127.0.0.1/", second.listener());
    calledInside = !second.events.empty();
    http.request(srv.url("/status/201"), second.listener());
  });
  ASSERT_TRUE(runUntil([&] { return second.events.size() == 2; }));
  EXPECT_FALSE(calledInside);
  // The refusal is ready at once while the 201 needs the server, so the events arrive in this
  // order.
  EXPECT_TRUE(second.events[0].isError);
  EXPECT_EQ(second.events[1].status, 201);
}

TEST(HttpLifetimeTest, DestroyingHttpInsideAListenerIsSafe) {
  qptest::TestHttpServer srv;
  plat::Runtime runtime;
  // Held by pointer so that the listener can destroy the client while the client is still calling
  // it.
  auto http = std::make_unique<Http>(runtime);
  int calls = 0;
  auto listener = [&](const HttpEvent&) {
    ++calls;
    http.reset();
  };
  // Both refused, so both end in the same frame: the second must not be delivered by a dead Http.
  http->request("ftp://127.0.0.1/a", listener);
  http->request("ftp://127.0.0.1/b", listener);
  runtime.stepFrames(1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(http, nullptr);
  runtime.advance(100);  // the frame phase outlives the Http
  EXPECT_EQ(calls, 1);
}

TEST(HttpLifetimeTest, DestroyingHttpMidTransferRemovesTheTemporaryFile) {
  qptest::TestHttpServer srv;
  qptest::TempDir dir;
  plat::Runtime runtime;
  int calls = 0;
  {
    // The inner scope ends the client's life in the middle of both transfers, while the runtime,
    // the folder and the counter live on to be checked.
    Http http(runtime);
    http.download(srv.url("/drip/50/1000/20"), dir.file("p.png"), [&](const HttpEvent&) { ++calls; });
    http.request(srv.url("/delay/200"), [&](const HttpEvent&) { ++calls; });
    // Stepping by hand, with the same pause as in the fixture, until the server has seen the
    // download.
    for (int i = 0; i < 1500 && srv.hits("/drip/50/1000/20") == 0; ++i) {
      runtime.advance(16);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Without this check the test could pass with no transfer ever started.
    ASSERT_EQ(srv.hits("/drip/50/1000/20"), 1);
  }
  // Keeps the loop going after the client is gone, so that an event still queued for either
  // listener would be counted.
  runtime.advance(500);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(namesIn(dir.path()).empty());
}

}  // namespace

// ---------------------------------------------------------------- the virtual clock meets sockets

namespace {

// A steady clock never goes back, so a change of the system time cannot upset the measurement.
double wallMsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Frames as fast as the loop can go (no sleeping between them) until the request has ended.
// Both clocks are read before the request starts: starting it (the network library's first load
// among it) is wall time the pacing counts too.
double virtualMsUntilEnded(plat::Runtime& runtime, Recorder& rec, double& wallMs,
                           const std::function<void()>& start) {
  const double v0 = runtime.now();
  const auto w0 = std::chrono::steady_clock::now();
  start();
  // The bound keeps a request that never ends from hanging the test. With no sleep here, it is
  // left to the runtime's pacing to hold each frame back to real time.
  for (int i = 0; i < 1000000 && !rec.ended(); ++i) runtime.advance(16);
  wallMs = wallMsSince(w0);
  return runtime.now() - v0;
}

}  // namespace

// One request ends by an answer after about 300 ms, the other by its time-out of 250 ms, long
// before the server would answer.
TEST_F(HttpTest, WhileARequestIsInFlightTheVirtualClockKeepsToTheWallClock) {
  struct Case {
    const char* path;
    long timeoutMs;
    bool error;
  } cases[] = {{"/delay/300", 0, false}, {"/delay/3000", 250, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Recorder rec;
    RequestOptions opts;
    opts.timeoutMs = c.timeoutMs;
    double wall = 0;
    const double virt =
        virtualMsUntilEnded(runtime, rec, wall, [&] { http.request(srv.url(c.path), rec.listener(), opts); });
    ASSERT_TRUE(rec.ended());
    EXPECT_EQ(rec.last().isError, c.error);
    // Never ahead of the wall clock by more than the frame that delivers the end...
    EXPECT_LE(virt, wall + 1000.0 / 60 + 1);
    // ...and a time-out of 250 ms is 250 ms on the virtual clock too.
    EXPECT_GE(virt, (c.timeoutMs ? double(c.timeoutMs) : 300.0) - 2 * 1000.0 / 60);
  }
}

TEST_F(HttpTest, WithoutRequestsOrWithoutPacingTheVirtualClockRunsFree) {
  const auto w0 = std::chrono::steady_clock::now();
  // Twenty virtual seconds have to pass in less than five real ones, which shows that an idle
  // client does not slow the clock.
  runtime.advance(20000);
  EXPECT_LT(wallMsSince(w0), 5000.0) << "no request in flight";

  http.setWallClockPacing(false);
  Recorder rec;
  const auto id = http.request(srv.url("/delay/2000"), rec.listener());
  // Without pacing, ten virtual seconds are over before the server's delay has passed in real
  // time, so the request must still be open.
  runtime.advance(10000);
  EXPECT_FALSE(rec.ended()) << "ten virtual seconds passed in much less real time";
  // The recorder is a local and goes before the fixture's client, so the open request is cancelled
  // first.
  http.cancel(id);
}

// ---------------------------------------------------------------- certificates

TEST_F(HttpTest, HttpsAnswerCountsOnlyWithACertificateOfATrustedAuthority) {
  qptest::TempDir tlsDir;
  qptest::TlsServer tls(tlsDir);
  ASSERT_TRUE(tls.error().empty()) << tls.error();
  struct Case {
    const char* what;
    std::string ca;  // empty: the system's authorities
    bool ok;
  } cases[] = {{"the test's authority", tls.file("ca.pem"), true},
               {"an unrelated authority", tls.file("other.pem"), false},
               {"the system's authorities", "", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The same client is used throughout and the accepted authority comes first. If its acceptance
    // carried over to later requests, the two cases after it would succeed and the test would
    // fail.
    http.setTrustedCertificates(c.ca);
    const HttpEvent e = fetch(tls.url("/hello.txt"));
    EXPECT_EQ(e.isError, !c.ok) << e.errorMessage;
    // A certificate that does not pass fails like a refused connection: no status, no body.
    EXPECT_EQ(e.status, c.ok ? 200 : 0);
    EXPECT_EQ(e.response, c.ok ? "hello over tls" : "");
  }
}
