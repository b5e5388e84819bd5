#pragma once
// HTTP GET and download on libcurl's multi interface, polled once a frame. No threads.
//
// Every result reaches its listener on the loop, inside the frame phase, never inside request()
// or download(). Per request the listener sees "began" and "progress" (only when asked for), then
// exactly one "ended". A cancelled request, or one whose owner died, is never heard from again.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/life.h"

namespace plat {

class Runtime;

struct HttpEvent {
  std::string phase;  // "began", "progress", "ended"
  bool isError = false;
  long status = 0;       // the final HTTP status; 0 when no response came
  std::string response;  // the body; for a download the final file path (empty on failure)
  std::size_t bytesTransferred = 0;
  std::size_t bytesEstimated = 0;  // the announced length; 0 when unknown
  std::string url;                 // as requested
  std::uint64_t requestId = 0;
  std::string errorMessage;  // empty unless isError
};

struct RequestOptions {
  long timeoutMs = 60000;    // the whole transfer, wall clock; <= 0 means the default
  bool progress = false;     // also deliver "began" and "progress"
  std::size_t maxBytes = 0;  // body cap; 0 means 1 MiB for texts, 8 MiB for downloads
  // When set, the listener is never called once this owner is dead (the transfer is dropped).
  std::optional<Watch> owner;
};

class Http {
 public:
  using Listener = std::function<void(const HttpEvent&)>;
  static constexpr std::size_t kTextCap = std::size_t(1) << 20;
  static constexpr std::size_t kDownloadCap = std::size_t(8) << 20;
  static constexpr long kDefaultTimeoutMs = 60000;
  static constexpr long kConnectTimeoutMs = 10000;
  static constexpr long kMaxRedirects = 5;

  explicit Http(Runtime& runtime);
  ~Http();  // drops every transfer without calling listeners
  Http(const Http&) = delete;
  Http& operator=(const Http&) = delete;

  // GET into memory. Returns the request id (never 0).
  std::uint64_t request(const std::string& url, Listener listener, RequestOptions opts = {});
  // GET into destPath: written to a temporary file beside it, renamed over destPath only when the
  // transfer is whole and the status is 2xx; otherwise destPath is left as it was.
  std::uint64_t download(const std::string& url, const std::string& destPath, Listener listener,
                         RequestOptions opts = {});

  bool cancel(std::uint64_t requestId);  // true when it was pending
  void cancelAll();
  // Requests whose "ended" has not been delivered yet.
  std::size_t pending() const;

  // The device's connection status. While false, new requests end at once with an error.
  bool connectionAvailable() const;
  void setConnectionAvailable(bool available);

  // The certificate authorities https answers are checked against: a PEM file, or empty for the
  // system's. An answer that does not pass fails like a refused connection (status 0).
  void setTrustedCertificates(std::string caFile);

  // Real sockets answer in wall-clock time, so while a request is in flight a frame never starts
  // ahead of the wall clock: on the virtual clock a time-out means what it says and a script's
  // wait covers a real reply. On by default; a window's clock never runs ahead anyway.
  void setWallClockPacing(bool on);

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;  // shared so the frame phase can hold it weakly
};

}  // namespace plat
