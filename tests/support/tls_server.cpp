/*
 * Makes the certificates with the openssl command line, picks a loopback port and forks an openssl
 * s_server on it. The constructor returns once the port accepts connections or an error is
 * recorded, so a test can connect straight after checking error(). The child's pid links it to the
 * destructor, which ends and reaps the server.
 */
#include "support/tls_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "platform/io/files.h"

namespace qptest {

namespace {

// Output and errors come back as one text; a non-zero exit status adds "(failed)", the mark the
// constructor looks for.
std::string run(const std::string& cmd) {
  std::string out;
  if (FILE* p = ::popen((cmd + " 2>&1").c_str(), "r")) {
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    if (::pclose(p) != 0) out += "\n(failed)";
  }
  return out;
}

// Binding to port 0 lets the system choose, and getsockname then tells which port it was. The
// result is 0 when either call fails.
int freePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  ::close(fd);
  return port;
}

bool accepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(std::uint16_t(port));
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

// dir is kept by reference, so it must outlive the server.
TlsServer::TlsServer(const TempDir& dir, bool raw) : dir_(dir) {
  const std::string d = dir.path();
  // The steps are joined by &&, so the first one that fails ends the chain and its status reaches
  // run().
  const std::string log =
      run("cd " + d +
          " && openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj /CN=TestCA"
          " && openssl req -x509 -newkey rsa:2048 -nodes -keyout other.key -out other.pem -days 2 -subj "
          "/CN=Other"
          " && openssl req -newkey rsa:2048 -nodes -keyout srv.key -out srv.csr -subj /CN=127.0.0.1"
          " && printf 'subjectAltName=IP:127.0.0.1\\n' > ext.cnf"
          " && openssl x509 -req -in srv.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out srv.pem -days 2"
          " -extfile ext.cnf");
  if (log.find("(failed)") != std::string::npos) {
    error_ = log;
    return;
  }
  plat::io::writeAtomic(
      dir.file("hello.txt"),
      raw ? "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nhello over tls" : "hello over tls");
  port_ = freePort();
  pid_ = ::fork();
  if (pid_ == 0) {
    if (::chdir(d.c_str()) != 0) ::_exit(127);
    const std::string accept = std::to_string(port_);
    ::execlp("openssl", "openssl", "s_server", "-quiet", raw ? "-HTTP" : "-WWW", "-accept", accept.c_str(),
             "-cert", "srv.pem", "-key", "srv.key", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Up to 500 tries 10 ms apart give the server about 5 s to open its port.
  for (int i = 0; i < 500 && !accepts(port_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (!accepts(port_)) error_ = "openssl s_server did not start";
}

TlsServer::~TlsServer() {
  // pid_ is still -1 when the certificates failed, and kill with -1 would signal every process it
  // may reach.
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
}

std::string TlsServer::url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace qptest
