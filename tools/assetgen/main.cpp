// assetgen: draws every image the game loads from the manifests in assets/manifest.d/*.json.
//
//   assetgen --manifests DIR --out DIR [--fonts DIR] [--jobs N] [--only TEXT] [--contact-sheet OUT.png]
//
// Each manifest is a JSON list of rows {path, width, height, kind, ...}; see tools/README.md.
// With --contact-sheet the generated images (read back from --out) are tiled with their names.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kinds.h"

namespace fs = std::filesystem;
using namespace qpgen;

namespace {

// Loads manifest rows, plans one job per output path, draws the jobs on several threads and can
// tile the results on one sheet. main runs loadRows, planJobs, the --only filter, generate and
// contactSheet in that order, and a bad row or a clash ends the run before anything is drawn. The
// workers share a read-only job list and take jobs from it through an atomic counter. The sheet
// reads the images from disk, so it comes after generate or, with --sheet-only, uses what is
// already in the output folder.
struct Options {
  std::string manifests, out, fonts = "/usr/share/fonts/truetype/dejavu", only, sheet;
  // Zero or less lets generate choose the thread count.
  int jobs = 0;
};

bool readText(const fs::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

// Compares whole path components, so "a/../b.png" is refused while "a..b.png" passes.
bool safeRelative(const std::string& p) {
  if (p.empty() || p[0] == '/' || p.find('\\') != std::string::npos) return false;
  for (const auto& part : fs::path(p))
    if (part == "..") return false;
  return true;
}

// Reads every manifest; false (with messages on stderr) when any row is bad.
bool loadRows(const std::string& dir, std::vector<Row>& rows) {
  std::vector<fs::path> files;
  std::error_code ec;
  // With ec, a folder that cannot be opened gives an empty loop instead of an exception, so ec is
  // tested after the loop.
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
  if (ec) {
    std::fprintf(stderr, "assetgen: cannot read %s: %s\n", dir.c_str(), ec.message().c_str());
    return false;
  }
  // Directory order is unspecified. Sorting fixes which row counts as the later one in planJobs: a
  // "replaces" row in b.json can take over one from a.json.
  std::sort(files.begin(), files.end());
  bool ok = true;
  for (const auto& file : files) {
    std::string text;
    if (!readText(file, text)) {
      std::fprintf(stderr, "assetgen: cannot read %s\n", file.c_str());
      ok = false;
      continue;
    }
    // With exceptions off, a syntax error yields a discarded value, which is not an array, so the
    // test below catches both broken JSON and a wrong top-level type.
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_array()) {
      std::fprintf(stderr, "assetgen: %s is not a JSON list of rows\n", file.c_str());
      ok = false;
      continue;
    }
    std::string name = file.filename().string();
    for (size_t i = 0; i < doc.size(); ++i) {
      const auto& r = doc[i];
      // Only reports and clears ok; the caller must still continue to skip the row. Carrying on
      // lets one run list the problems of many rows.
      auto bad = [&](const char* why) {
        std::fprintf(stderr, "assetgen: %s row %zu: %s\n", name.c_str(), i + 1, why);
        ok = false;
      };
      if (!r.is_object()) {
        bad("not an object");
        continue;
      }
      // The order matters: operator[] on a const object needs the key to exist, and get throws on
      // a wrong type.
      if (!r.contains("path") || !r["path"].is_string() || !safeRelative(r["path"].get<std::string>())) {
        bad("path must be a relative path inside the resource folder");
        continue;
      }
      if (!r.contains("width") || !r["width"].is_number_integer() || !r.contains("height") ||
          !r["height"].is_number_integer()) {
        bad("width and height must be whole numbers");
        continue;
      }
      int w = r["width"].get<int>(), h = r["height"].get<int>();
      if (w < 1 || h < 1 || w > 4096 || h > 4096) {
        bad("width and height must be 1..4096");
        continue;
      }
      if (!r.contains("kind") || !r["kind"].is_string() || !knownKind(r["kind"].get<std::string>())) {
        bad("unknown kind");
        continue;
      }
      // Filled by position, so this must follow the member order of Row; swapped width and height
      // would still compile.
      rows.push_back({r["path"].get<std::string>(), w, h, r["kind"].get<std::string>(), r, name});
    }
  }
  return ok;
}

// Expands rows into files. A file named twice is drawn once when both rows agree; a later row marked
// "replaces": true takes over an earlier one; any other clash is an error.
bool planJobs(const std::vector<Row>& rows, std::vector<Job>& jobs) {
  // Maps an output path to an index in jobs. An index stays valid when push_back reallocates the
  // vector, where a pointer would not.
  std::map<std::string, size_t> byPath;
  bool ok = true;
  for (const Row& row : rows)
    for (Job& j : expand(row)) {
      auto it = byPath.find(j.outPath);
      if (it == byPath.end()) {
        byPath[j.outPath] = jobs.size();
        jobs.push_back(std::move(j));
        continue;
      }
      Job& prev = jobs[it->second];
      // The flag is removed from copies, so rows differing only in "replaces" count as equal. The
      // fields include "path", so two rows with different paths that expand to the same file still
      // differ here.
      nlohmann::json a = prev.row.fields, b = j.row.fields;
      a.erase("replaces");
      b.erase("replaces");
      if (a == b) continue;
      // Only this output file is taken over; other files of the earlier row stay. The new job
      // keeps the old slot, and later rows are compared with it.
      if (j.row.fields.value("replaces", false)) {
        prev = std::move(j);
        continue;
      }
      std::fprintf(stderr,
                   "assetgen: %s is drawn by %s and differently by %s; keep one row, or mark the later one "
                   "\"replaces\": true\n",
                   j.outPath.c_str(), prev.row.manifest.c_str(), j.row.manifest.c_str());
      ok = false;
    }
  return ok;
}

bool generate(const Options& opt, const std::vector<Job>& jobs) {
  std::error_code ec;
  // Folders are made on one thread before the workers start, so no worker has to create one.
  for (const Job& j : jobs) fs::create_directories((fs::path(opt.out) / j.outPath).parent_path(), ec);
  std::atomic<size_t> next{0};
  std::atomic<bool> ok{true};
  std::mutex logMutex;
  // hardware_concurrency may return 0, which becomes 1; 16 cores give 8. An explicit --jobs value
  // is not capped.
  int n = opt.jobs > 0 ? opt.jobs
                       : static_cast<int>(std::max(1u, std::min(8u, std::thread::hardware_concurrency())));
  std::vector<std::thread> workers;
  for (int t = 0; t < n; ++t)
    workers.emplace_back([&]() {
      // Built inside the thread, so workers share no Fonts object and render needs no lock for it.
      Fonts fonts(opt.fonts);
      // Each fetch-and-increment hands out a different index, so no job is drawn twice. A failed
      // job does not stop the others.
      for (size_t i = next++; i < jobs.size(); i = next++) {
        const Job& j = jobs[i];
        Canvas c(1, 1);
        std::string err;
        std::string dest = (fs::path(opt.out) / j.outPath).string();
        if (!render(j, fonts, c, err) || !c.save(dest, stageColour())) {
          std::lock_guard<std::mutex> lock(logMutex);
          // An empty err is taken as a failed save, so SDL's message is used. SDL keeps errors per
          // thread, so another worker cannot overwrite it.
          std::fprintf(stderr, "assetgen: %s (%s): %s\n", j.outPath.c_str(), j.row.manifest.c_str(),
                       err.empty() ? SDL_GetError() : err.c_str());
          ok = false;
        }
      }
    });
  // The threads hold references to locals of this function, and destroying a joinable thread ends
  // the program, so all are joined before returning.
  for (auto& w : workers) w.join();
  return ok;
}

// Area-averaged downscale of a loaded image into a canvas cell.
void placeScaled(Canvas& sheet, SDL_Surface* img, int x, int y, int boxW, int boxH) {
  // RGBA32 means bytes in R, G, B, A order on any endianness, which the p[0] to p[3] reads below
  // rely on.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_RGBA32, 0);
  if (!s) return;
  // The 1.0 keeps small images at their own size. A 312 x 78 image in a 156 x 156 box gets k = 0.5
  // and becomes 156 x 39.
  float k = std::min({1.0f, static_cast<float>(boxW) / s->w, static_cast<float>(boxH) / s->h});
  int tw = std::max(1, static_cast<int>(s->w * k)), th = std::max(1, static_cast<int>(s->h * k));
  int ox = x + (boxW - tw) / 2, oy = y + (boxH - th) / 2;
  for (int ty = 0; ty < th; ++ty)
    for (int tx = 0; tx < tw; ++tx) {
      // Source spans meet without gaps: 5 pixels into 2 gives 0-1 and 2-4. The max keeps at least
      // one pixel in each span.
      int sx0 = tx * s->w / tw, sx1 = std::max(sx0 + 1, (tx + 1) * s->w / tw);
      int sy0 = ty * s->h / th, sy1 = std::max(sy0 + 1, (ty + 1) * s->h / th);
      float acc[4] = {0, 0, 0, 0};
      int cnt = 0;
      for (int sy = sy0; sy < sy1; ++sy)
        for (int sx = sx0; sx < sx1; ++sx) {
          const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + sy * s->pitch + sx * 4;
          float a = p[3] / 255.0f;
          // Colour is weighted by alpha so that clear pixels do not tint the result: one opaque
          // red and one clear black pixel average to pure red at half opacity, not dark red.
          acc[0] += p[0] / 255.0f * a;
          acc[1] += p[1] / 255.0f * a;
          acc[2] += p[2] / 255.0f * a;
          acc[3] += a;
          ++cnt;
        }
      // A fully clear block leaves the checkerboard visible and would otherwise divide by zero.
      if (acc[3] <= 0) continue;
      Colour c{acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3], 1};
      sheet.blend(ox + tx, oy + ty, c, acc[3] / cnt);
    }
  SDL_FreeSurface(s);
}

bool contactSheet(const Options& opt, const std::vector<Job>& jobs) {
  // The image box is 168 - 2 * 6 = 156 pixels, exactly 13 checker squares of 12; other sizes may
  // let the squares overrun the box.
  const int cell = 168, labelH = 34, cols = 10, pad = 6;
  // Rounds up: 23 jobs need 3 rows. With no jobs, the max below still gives a sheet one row high.
  int rowsN = static_cast<int>((jobs.size() + cols - 1) / cols);
  Canvas sheet(cols * cell, std::max(1, rowsN) * (cell + labelH));
  sheet.fill(roundRect(0, 0, static_cast<float>(sheet.width()), static_cast<float>(sheet.height()), 0),
             rgb(60, 60, 66));
  Fonts fonts(opt.fonts);
  for (size_t i = 0; i < jobs.size(); ++i) {
    int cx = static_cast<int>(i % cols) * cell, cy = static_cast<int>(i / cols) * (cell + labelH);
    // A checkerboard shows what is transparent.
    for (int y = 0; y < cell - 2 * pad; y += 12)
      for (int x = 0; x < cell - 2 * pad; x += 12)
        sheet.fill(roundRect(static_cast<float>(cx + pad + x), static_cast<float>(cy + pad + y), 12, 12, 0),
                   ((x / 12 + y / 12) % 2) ? rgb(140, 140, 148) : rgb(110, 110, 118));
    std::string path = (fs::path(opt.out) / jobs[i].outPath).string();
    SDL_Surface* img = IMG_Load(path.c_str());
    if (img) {
      placeScaled(sheet, img, cx + pad, cy + pad, cell - 2 * pad, cell - 2 * pad);
      SDL_FreeSurface(img);
    } else {
      // A file that does not load gets a red diagonal stroke and does not fail the sheet.
      sheet.fill(capsule(cx + 20.0f, cy + 20.0f, cx + cell - 20.0f, cy + cell - 20.0f, 3), rgb(230, 40, 40));
    }
    TextStyle st;
    st.font = "DejaVuSansCondensed.ttf";
    st.size = 12;
    st.maxWidth = cell - 8;
    st.colour = rgb(235, 235, 240);
    drawText(sheet, fonts, fs::path(jobs[i].outPath).filename().string(), cx + cell / 2.0f, cy + cell + 6.0f,
             st);
    st.colour = rgb(170, 170, 180);
    st.size = 11;
    drawText(sheet, fonts, std::to_string(jobs[i].row.width) + " x " + std::to_string(jobs[i].row.height),
             cx + cell / 2.0f, cy + cell + 22.0f, st);
  }
  if (!sheet.save(opt.sheet, rgb(60, 60, 66))) {
    std::fprintf(stderr, "assetgen: cannot write %s: %s\n", opt.sheet.c_str(), SDL_GetError());
    return false;
  }
  std::printf("assetgen: contact sheet of %zu images in %s\n", jobs.size(), opt.sheet.c_str());
  return true;
}

// Returns exit code 2, which main passes on; failed work exits with 1.
int usage() {
  std::fprintf(stderr,
               "usage: assetgen --manifests DIR --out DIR [--fonts DIR] [--jobs N] [--only TEXT] "
               "[--contact-sheet OUT.png]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  bool sheetOnly = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Steps i past the value so it is not read as an option. With no value left it returns false,
    // and the argument falls through to usage().
    auto value = [&](std::string& dst) {
      if (i + 1 >= argc) return false;
      dst = argv[++i];
      return true;
    };
    std::string n;
    if (a == "--manifests" && value(opt.manifests)) continue;
    if (a == "--out" && value(opt.out)) continue;
    if (a == "--fonts" && value(opt.fonts)) continue;
    if (a == "--only" && value(opt.only)) continue;
    if (a == "--contact-sheet" && value(opt.sheet)) continue;
    if (a == "--sheet-only") {
      sheetOnly = true;
      continue;
    }
    if (a == "--jobs" && value(n)) {
      // Text that is not a number gives 0, the automatic choice.
      opt.jobs = std::atoi(n.c_str());
      continue;
    }
    return usage();
  }
  if (opt.manifests.empty() || opt.out.empty()) return usage();

  auto t0 = std::chrono::steady_clock::now();
  std::vector<Row> rows;
  std::vector<Job> jobs;
  bool ok = loadRows(opt.manifests, rows);
  // planJobs stands left of && so that clashes are reported even when loadRows failed.
  ok = planJobs(rows, jobs) && ok;
  if (!ok) return 1;
  // Filtering after planning means a clash outside the selection still stops the run. The match is
  // a plain substring of the output path, and it also limits the contact sheet.
  if (!opt.only.empty())
    jobs.erase(std::remove_if(jobs.begin(), jobs.end(),
                              [&](const Job& j) { return j.outPath.find(opt.only) == std::string::npos; }),
               jobs.end());

  if (TTF_Init() != 0) {
    std::fprintf(stderr, "assetgen: TTF_Init: %s\n", TTF_GetError());
    return 1;
  }
  // Libraries start before any worker builds its Fonts and stop after generate and contactSheet
  // have destroyed theirs.
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  if (!sheetOnly) ok = generate(opt, jobs);
  if (ok && !opt.sheet.empty()) ok = contactSheet(opt, jobs);
  IMG_Quit();
  TTF_Quit();
  auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
  // The image count is taken after --only, but the row count covers all loaded rows.
  if (!sheetOnly)
    std::printf("assetgen: %zu images from %zu rows in %lld ms\n", jobs.size(), rows.size(),
                static_cast<long long>(ms));
  return ok ? 0 : 1;
}
