#pragma once
// A TLS server on the loopback for tests: openssl s_server serving the files of a folder, its
// certificate for 127.0.0.1 signed by a certificate authority made for the test ("ca.pem"), beside
// an unrelated authority ("other.pem"). Started by the constructor, stopped by the destructor.
//
//   qptest::TempDir dir;
//   qptest::TlsServer tls(dir);
//   ASSERT_TRUE(tls.error().empty()) << tls.error();
//   plat::io::writeAtomic(tls.file("hello.txt"), "hello");
//   http.setTrustedCertificates(tls.file("ca.pem"));
//   http.request(tls.url("/hello.txt"), ...);
#include <sys/types.h>

#include <string>

#include "support/harness.h"

namespace qptest {

class TlsServer {
 public:
  // With raw, each served file is a whole HTTP response (status line and headers ending in CRLF),
  // so a test can answer with any status or header, a redirect for one.
  explicit TlsServer(const TempDir& dir, bool raw = false);
  ~TlsServer();
  TlsServer(const TlsServer&) = delete;
  TlsServer& operator=(const TlsServer&) = delete;

  // Empty when the server runs; else what went wrong.
  const std::string& error() const { return error_; }
  // "https://127.0.0.1:PORT" + path
  std::string url(const std::string& path) const;
  // A file of the served folder.
  std::string file(const std::string& name) const { return dir_.file(name); }

 private:
  const TempDir& dir_;
  std::string error_;
  int port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace qptest
