#include "platform/net/http.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/runtime/runtime.h"

namespace plat {

namespace {

// libcurl is opened with the first request, not linked: with OpenSSL, GnuTLS, LDAP and the rest it
// brings some twenty libraries whose loading and symbol binding cost a start about 9 ms.
// clang-format off
#define QP_CURL_FUNCTIONS(X) \
  X(global_init) \
  X(easy_init) \
  X(easy_setopt) \
  X(easy_getinfo) \
  X(easy_cleanup) \
  X(easy_strerror) \
  X(multi_init) \
  X(multi_add_handle) \
  X(multi_remove_handle) \
  X(multi_perform) \
  X(multi_info_read) \
  X(multi_cleanup)
// clang-format on

struct CurlApi {
#define QP_CURL_MEMBER(name) decltype(&::curl_##name) name = nullptr;
  QP_CURL_FUNCTIONS(QP_CURL_MEMBER)
#undef QP_CURL_MEMBER
};

std::once_flag gCurlOnce;
bool gCurlReady = false;
CurlApi gCurl;

template <typename Fn>
bool bindSymbol(void* lib, const char* name, Fn& out) {
  out = reinterpret_cast<Fn>(::dlsym(lib, name));
  return out != nullptr;
}

void initCurl() {
  std::call_once(gCurlOnce, [] {
    // Never closed: its global state lives until the process ends.
    void* lib = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return;
    bool all = true;
#define QP_CURL_BIND(name) all = all && bindSymbol(lib, "curl_" #name, gCurl.name);
    QP_CURL_FUNCTIONS(QP_CURL_BIND)
#undef QP_CURL_BIND
    gCurlReady = all && gCurl.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  });
}

bool hasPrefixNoCase(const std::string& s, const char* prefix) {
  const std::size_t n = std::strlen(prefix);
  return s.size() > n && strncasecmp(s.c_str(), prefix, n) == 0;
}

bool isHttpUrl(const std::string& url) {
  return hasPrefixNoCase(url, "http://") || hasPrefixNoCase(url, "https://");
}

enum class Phase { Began, Progress, Ended };

struct Transfer {
  std::uint64_t id = 0;
  std::string url;
  // Shared so a listener that cancels its own request does not destroy itself mid-call.
  std::shared_ptr<Http::Listener> listener;
  std::optional<Watch> owner;
  bool progress = false;
  std::size_t maxBytes = 0;
  long timeoutMs = 0;

  bool isDownload = false;
  std::string destPath;
  std::string tempPath;  // non-empty while a temporary file exists
  std::FILE* file = nullptr;

  CURL* easy = nullptr;
  bool started = false;  // handed to curl (a refused request never "began")
  std::string body;
  std::size_t received = 0;
  bool overCap = false;
  bool writeFailed = false;
  bool beganSent = false;
  std::size_t reported = 0;
  std::optional<HttpEvent> result;  // the "ended" event, once known
  char errbuf[CURL_ERROR_SIZE] = {};

  long status = 0;            // last seen, kept after curl's handle is gone
  std::size_t estimated = 0;  // announced length of the final response, 0 when unknown

  bool ownerGone() const { return owner && !owner->alive(); }
};

std::size_t onWrite(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t len = size * count;
  // Counted here as well as by CURLOPT_MAXFILESIZE: a body without Content-Length is only seen here.
  if (len > t->maxBytes - t->received) {
    t->overCap = true;
    return 0;  // anything other than len aborts the transfer
  }
  if (t->file) {
    if (std::fwrite(data, 1, len, t->file) != len) {
      t->writeFailed = true;
      return 0;
    }
  } else {
    t->body.append(data, len);
  }
  t->received += len;
  return len;
}

}  // namespace

struct Http::Impl {
  CURLM* multi = nullptr;
  std::map<std::uint64_t, std::unique_ptr<Transfer>> transfers;  // ordered: delivery in start order
  std::uint64_t nextId = 1;
  bool connection = true;
  bool closed = false;
  bool triedStart = false;  // the library is started by the first request, not at launch
  std::string caFile;       // empty: the system's authorities

  // Wall-clock pacing while transfers are in flight: the virtual time and the wall time of the
  // moment the first of them started.
  const Runtime* runtime = nullptr;
  bool pacing = true;
  bool anchored = false;
  double anchorVirtualMs = 0;
  std::chrono::steady_clock::time_point anchorWall;

  ~Impl() { shutdown(); }

  static void refresh(Transfer& t) {
    if (!t.easy) return;
    long status = 0;
    if (gCurl.easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK) t.status = status;
    curl_off_t length = -1;
    if (gCurl.easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
      t.estimated = length > 0 ? static_cast<std::size_t>(length) : 0;
  }

  static HttpEvent makeEvent(const Transfer& t, const char* phase) {
    HttpEvent e;
    e.phase = phase;
    e.url = t.url;
    e.requestId = t.id;
    e.status = t.status;
    e.bytesTransferred = t.received;
    e.bytesEstimated = t.estimated;
    return e;
  }

  void refuse(Transfer& t, std::string why) {
    HttpEvent e = makeEvent(t, "ended");
    e.isError = true;
    e.errorMessage = std::move(why);
    t.result = std::move(e);
  }

  // Releases curl and file resources of a transfer; the caller removes it from the table.
  void release(Transfer& t) {
    if (t.easy) {
      if (multi) gCurl.multi_remove_handle(multi, t.easy);
      gCurl.easy_cleanup(t.easy);
      t.easy = nullptr;
    }
    if (t.file) {
      std::fclose(t.file);
      t.file = nullptr;
    }
    if (!t.tempPath.empty()) {
      ::unlink(t.tempPath.c_str());
      t.tempPath.clear();
    }
  }

  bool openTemp(Transfer& t) {
    std::string tmpl = t.destPath + ".part-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    const int fd = ::mkstemp(buf.data());
    if (fd < 0) return false;
    t.tempPath = buf.data();
    t.file = ::fdopen(fd, "wb");
    if (!t.file) {
      ::close(fd);
      return false;
    }
    return true;
  }

  bool configure(Transfer& t) {
    CURL* e = t.easy;
    bool ok = true;
    auto set = [&](CURLoption opt, auto value) { ok = ok && gCurl.easy_setopt(e, opt, value) == CURLE_OK; };
    set(CURLOPT_URL, t.url.c_str());
    set(CURLOPT_NOSIGNAL, 1L);
    // An https request never follows a redirect down to plain http.
    const bool secure = t.url.size() >= 8 && strncasecmp(t.url.c_str(), "https://", 8) == 0;
#if CURL_AT_LEAST_VERSION(7, 85, 0)
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
#else
    set(CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    set(CURLOPT_REDIR_PROTOCOLS, secure ? long(CURLPROTO_HTTPS) : long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, kMaxRedirects);
    set(CURLOPT_CONNECTTIMEOUT_MS, std::min(kConnectTimeoutMs, t.timeoutMs));
    set(CURLOPT_TIMEOUT_MS, t.timeoutMs);
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.maxBytes));
    set(CURLOPT_WRITEFUNCTION, &onWrite);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&t));
    set(CURLOPT_PRIVATE, static_cast<void*>(&t));
    set(CURLOPT_ERRORBUFFER, t.errbuf);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.empty()) set(CURLOPT_CAINFO, caFile.c_str());
    return ok;
  }

  // libcurl's global start (OpenSSL's with it) costs a few milliseconds; most runs never fetch.
  bool started() {
    if (!triedStart) {
      triedStart = true;
      initCurl();
      if (gCurlReady) multi = gCurl.multi_init();
    }
    return multi != nullptr;
  }

  std::uint64_t start(std::unique_ptr<Transfer> tp) {
    Transfer& t = *tp;
    t.id = nextId++;
    if (transfers.empty()) anchor();
    if (!isHttpUrl(t.url)) {
      refuse(t, "only http and https addresses are allowed");
    } else if (!connection) {
      refuse(t, "no network connection");
    } else if (!started()) {
      refuse(t, "the network library could not be started");
    } else if (t.isDownload && t.destPath.empty()) {
      refuse(t, "no destination path for the download");
    } else if (t.isDownload && !openTemp(t)) {
      refuse(t, "cannot create a temporary file beside " + t.destPath + ": " + std::strerror(errno));
    } else if (!(t.easy = gCurl.easy_init()) || !configure(t) ||
               gCurl.multi_add_handle(multi, t.easy) != CURLM_OK) {
      release(t);
      refuse(t, "the request could not be set up");
    } else {
      t.started = true;
    }
    const std::uint64_t id = t.id;
    transfers.emplace(id, std::move(tp));
    return id;
  }

  void finish(Transfer& t, CURLcode rc) {
    refresh(t);
    HttpEvent e = makeEvent(t, "ended");
    std::string err;
    if (t.overCap || rc == CURLE_FILESIZE_EXCEEDED)
      err = "the response is larger than " + std::to_string(t.maxBytes) + " bytes";
    else if (t.writeFailed)
      err = "cannot write " + t.tempPath;
    else if (rc != CURLE_OK)
      err = t.errbuf[0] ? std::string(t.errbuf) : std::string(gCurl.easy_strerror(rc));
    else if (e.status < 200 || e.status > 299)
      err = "HTTP status " + std::to_string(e.status);
    const bool whole = rc == CURLE_OK && !t.overCap && !t.writeFailed;

    gCurl.multi_remove_handle(multi, t.easy);
    gCurl.easy_cleanup(t.easy);
    t.easy = nullptr;

    if (t.isDownload) {
      if (t.file) {
        const bool flushed = std::fflush(t.file) == 0 && ::fsync(::fileno(t.file)) == 0;
        const bool closedOk = std::fclose(t.file) == 0;
        t.file = nullptr;
        if (err.empty() && !(flushed && closedOk)) err = "cannot write " + t.tempPath;
      }
      if (err.empty() && std::rename(t.tempPath.c_str(), t.destPath.c_str()) != 0)
        err = "cannot move the download to " + t.destPath + ": " + std::strerror(errno);
      if (err.empty()) {
        t.tempPath.clear();
        e.response = t.destPath;
      } else {
        ::unlink(t.tempPath.c_str());
        t.tempPath.clear();
      }
    } else if (whole) {
      // A complete body is kept even with an error status: servers explain themselves in it.
      e.response = std::move(t.body);
    }
    t.body.clear();
    e.isError = !err.empty();
    e.errorMessage = std::move(err);
    t.result = std::move(e);
  }

  void anchor() {
    if (!runtime) return;
    anchored = true;
    anchorVirtualMs = runtime->now();
    anchorWall = std::chrono::steady_clock::now();
  }

  // Holds this frame back until the wall clock has caught up with the virtual one.
  void pace() {
    if (!pacing || !anchored || !runtime) return;
    for (;;) {
      const double wallMs =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - anchorWall).count();
      const double lead = (runtime->now() - anchorVirtualMs) - wallMs;
      if (lead <= 0) return;
      std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(lead));
    }
  }

  void poll() {
    if (transfers.empty()) {
      anchored = false;
      return;
    }
    pace();
    for (auto it = transfers.begin(); it != transfers.end();) {
      if (it->second->ownerGone()) {
        release(*it->second);
        it = transfers.erase(it);
      } else {
        ++it;
      }
    }
    if (multi) {
      int running = 0;
      gCurl.multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* msg = gCurl.multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        char* priv = nullptr;
        if (gCurl.easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv) == CURLE_OK && priv)
          finish(*reinterpret_cast<Transfer*>(priv), msg->data.result);
      }
      for (auto& [id, tp] : transfers) refresh(*tp);
    }
    deliver();
  }

  // Listeners may start, cancel or drop anything (even the Http itself), so the work of this frame is
  // listed first and every entry is looked up again before its call.
  void deliver() {
    std::vector<std::pair<std::uint64_t, Phase>> due;
    for (auto& [id, tp] : transfers) {
      Transfer& t = *tp;
      if (t.progress && t.started) {
        if (!t.beganSent) due.emplace_back(id, Phase::Began);
        if (t.received != t.reported) due.emplace_back(id, Phase::Progress);
      }
      if (t.result) due.emplace_back(id, Phase::Ended);
    }
    for (auto [id, phase] : due) {
      if (closed) return;
      auto it = transfers.find(id);
      if (it == transfers.end()) continue;  // cancelled by an earlier listener
      Transfer& t = *it->second;
      if (t.ownerGone()) {
        release(t);
        transfers.erase(it);
        continue;
      }
      if (phase == Phase::Ended) {
        std::unique_ptr<Transfer> done = std::move(it->second);
        transfers.erase(it);
        release(*done);
        const HttpEvent e = std::move(*done->result);
        auto fn = std::move(done->listener);
        done.reset();
        if (fn && *fn) (*fn)(e);
      } else {
        HttpEvent e;
        if (phase == Phase::Began) {
          t.beganSent = true;
          e = makeEvent(t, "began");
        } else {
          t.reported = t.received;
          e = makeEvent(t, "progress");
        }
        auto fn = t.listener;
        if (fn && *fn) (*fn)(e);
      }
    }
  }

  bool cancel(std::uint64_t id) {
    auto it = transfers.find(id);
    if (it == transfers.end()) return false;
    release(*it->second);
    transfers.erase(it);
    return true;
  }

  void cancelAll() {
    for (auto& [id, tp] : transfers) release(*tp);
    transfers.clear();
  }

  void shutdown() {
    closed = true;
    cancelAll();
    if (multi) {
      gCurl.multi_cleanup(multi);
      multi = nullptr;
    }
  }
};

Http::Http(Runtime& runtime) : impl_(std::make_shared<Impl>()) {
  impl_->runtime = &runtime;
  // The runtime cannot remove a phase, so it holds the Http weakly; a phase of a dead Http does nothing.
  std::weak_ptr<Impl> weak = impl_;
  runtime.addFramePhase(-10, [weak] {
    if (auto impl = weak.lock()) impl->poll();
  });
}

Http::~Http() {
  // A listener may destroy the Http mid-delivery: the phase still holds the Impl and sees it closed.
  impl_->shutdown();
}

namespace {

// A transfer as the caller asked for it; cap is the size limit when the options give none.
std::unique_ptr<Transfer> newTransfer(const std::string& url, Http::Listener listener, RequestOptions opts,
                                      std::size_t cap) {
  auto t = std::make_unique<Transfer>();
  t->url = url;
  t->listener = std::make_shared<Http::Listener>(std::move(listener));
  t->owner = std::move(opts.owner);
  t->progress = opts.progress;
  t->maxBytes = opts.maxBytes ? opts.maxBytes : cap;
  t->timeoutMs = opts.timeoutMs > 0 ? opts.timeoutMs : Http::kDefaultTimeoutMs;
  return t;
}

}  // namespace

std::uint64_t Http::request(const std::string& url, Listener listener, RequestOptions opts) {
  return impl_->start(newTransfer(url, std::move(listener), std::move(opts), kTextCap));
}

std::uint64_t Http::download(const std::string& url, const std::string& destPath, Listener listener,
                             RequestOptions opts) {
  auto t = newTransfer(url, std::move(listener), std::move(opts), kDownloadCap);
  t->isDownload = true;
  t->destPath = destPath;
  return impl_->start(std::move(t));
}

bool Http::cancel(std::uint64_t requestId) {
  return impl_->cancel(requestId);
}
void Http::cancelAll() {
  impl_->cancelAll();
}
std::size_t Http::pending() const {
  return impl_->transfers.size();
}
bool Http::connectionAvailable() const {
  return impl_->connection;
}
void Http::setConnectionAvailable(bool available) {
  impl_->connection = available;
}
void Http::setTrustedCertificates(std::string caFile) {
  impl_->caFile = std::move(caFile);
}
void Http::setWallClockPacing(bool on) {
  impl_->pacing = on;
}

}  // namespace plat
