// Checks the generated resource folder (build dir/assets) against the manifests and the names the game
// asks for, and the generators' own behaviour on small manifests.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frame/arrayUtils.h"
#include "frame/constantsHolder.h"
#include "platform/display/stage.h"
#include "platform/system/device.h"
#include "play/xml_parse.h"
#include "ui/button_ui.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Tests read inputs from the source tree and outputs from the build directory, so the assets
// folder and the generator tools must be built before this binary runs.
const fs::path kSource = QP_SOURCE_DIR;
const fs::path kAssets = fs::path(QP_BINARY_DIR) / "assets";
const fs::path kTools = fs::path(QP_BINARY_DIR) / "tools";

// Binary mode keeps the bytes exact, which the byte-for-byte comparisons and the WAV parser rely
// on. A file that cannot be opened gives an empty string and no error, so callers notice a missing
// file only through their next check.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The last argument turns parse exceptions off: a missing or malformed file gives a discarded
// value, for which is_array() and is_object() are both false. Callers must test one of these
// before reading members.
json readJson(const fs::path& p) {
  return json::parse(readFile(p), nullptr, false);
}

// One manifest entry cut down to what the image tests compare. The path is a full file name or a
// stem, depending on kind, and filesOf turns it into file names; manifest is kept for failure
// messages.
struct Row {
  std::string manifest, path, kind;
  int width = 0, height = 0;
};

// Lenient reader for the image tests: rows without a path or whole-number sizes are passed over
// here, because EveryManifestIsAListOfCompleteRows is the test that fails on them.
std::vector<Row> manifestRows() {
  std::vector<Row> rows;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(kSource / "assets/manifest.d"))
    if (e.path().extension() == ".json") files.push_back(e.path());
  // directory_iterator gives no fixed order; sorting makes the rows, and so the failure messages,
  // come in the same order on each machine.
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    json doc = readJson(f);
    if (!doc.is_array()) continue;
    for (const auto& r : doc)
      if (r.is_object() && r.value("path", "") != "" && r.contains("width") &&
          r["width"].is_number_integer() && r.contains("height") && r["height"].is_number_integer())
        rows.push_back({f.filename().string(), r["path"].get<std::string>(), r.value("kind", ""),
                        r["width"].get<int>(), r["height"].get<int>()});
  }
  return rows;
}

// The comparison is case-sensitive and looks at the last extension only, so "a.PNG" does not count
// and is treated as a stem by the callers.
bool hasImageExtension(const std::string& p) {
  auto ext = fs::path(p).extension().string();
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

// The file-naming contract of the manifests: three-look stems, toggle stems, or one file.
std::vector<std::string> filesOf(const Row& r) {
  // A button3 row "b/btn" stands for b/btn_up.png, b/btn_down.png and b/btn_inactive.png. The same
  // kind with an image extension already in its path falls through to the single-file case at the
  // end.
  if ((r.kind == "button3" || r.kind == "tile") && !hasImageExtension(r.path))
    return {r.path + "_up.png", r.path + "_down.png", r.path + "_inactive.png"};
  // A toggle multiplies its two states by three looks. The digit follows the stem directly, so
  // "x_" gives x_0_up.png, x_0_down.png, x_0_inactive.png and then the same three for x_1.
  if (r.kind == "toggle") {
    std::vector<std::string> out;
    for (const char* v : {"0", "1"})
      for (const char* s : {"_up.png", "_down.png", "_inactive.png"}) out.push_back(r.path + v + s);
    return out;
  }
  return {r.path};
}

// A decoded image without row padding: pixel (x, y) is px[y * w + x]. The bytes lie in memory as
// R, G, B, A, so on a little-endian machine red is the low byte of the value.
struct Pixels {
  int w = 0, h = 0;
  std::vector<uint32_t> px;  // RGBA32
};

// Decodes a PNG or JPEG to one common layout so that images can be compared directly. On failure
// it returns false and leaves out untouched; both surfaces are freed on each path that created
// them.
bool loadPixels(const fs::path& p, Pixels& out) {
  SDL_Surface* s = IMG_Load(p.c_str());
  if (!s) return false;
  // The file may decode to a palette, 24-bit or other format. Converting first guarantees the four
  // bytes per pixel that the copy below assumes, and gives images without alpha an opaque one.
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!c) return false;
  out.w = c->w;
  out.h = c->h;
  out.px.resize(static_cast<size_t>(c->w) * c->h);
  // Copied row by row because a surface's pitch can be larger than w * 4; a single block copy
  // would carry the padding into the pixels and shift the later rows.
  for (int y = 0; y < c->h; ++y)
    std::memcpy(&out.px[static_cast<size_t>(y) * c->w], static_cast<uint8_t*>(c->pixels) + y * c->pitch,
                c->w * 4);
  SDL_FreeSurface(c);
  return true;
}

// Shared fixture for tests that decode images or open fonts. The aliases declared further down
// give it several suite names, and googletest runs the set-up and tear-down below once for each
// such suite, not once for each test.
class AssetsEnv : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    TTF_Init();
  }
  static void TearDownTestSuite() {
    TTF_Quit();
    IMG_Quit();
  }
};

// ---- Manifests and images ----------------------------------------------------------------------------

using AssetsManifest = AssetsEnv;

// The strict check of the manifests' form. The ASSERTs stop at the first row too broken to read
// on, while the EXPECTs let the remaining rows be reported in the same run.
TEST_F(AssetsManifest, EveryManifestIsAListOfCompleteRows) {
  const std::set<std::string> kinds = {"button3", "tile", "toggle",     "bar",    "panel",
                                       "badge",   "icon", "background", "figure", "logo",
                                       "glow",    "mask", "clue",       "promo",  "spinner"};
  // Counted so that an empty folder, or one without .json files, fails at the end instead of
  // passing with nothing checked.
  int rows = 0;
  for (const auto& e : fs::directory_iterator(kSource / "assets/manifest.d")) {
    if (e.path().extension() != ".json") continue;
    json doc = readJson(e.path());
    ASSERT_TRUE(doc.is_array()) << e.path();
    for (const auto& r : doc) {
      ++rows;
      SCOPED_TRACE(e.path().filename().string() + ": " + r.dump());
      ASSERT_TRUE(r.is_object());
      ASSERT_TRUE(r.contains("path") && r["path"].is_string());
      std::string p = r["path"].get<std::string>();
      // Paths must stay relative and free of "..", since they are joined to an output folder. The
      // empty test comes first so that p[0] is read only when there is a first character.
      EXPECT_FALSE(p.empty() || p[0] == '/' || p.find("..") != std::string::npos);
      ASSERT_TRUE(r.contains("width") && r["width"].is_number_integer());
      ASSERT_TRUE(r.contains("height") && r["height"].is_number_integer());
      EXPECT_GT(r["width"].get<int>(), 0);
      EXPECT_GT(r["height"].get<int>(), 0);
      EXPECT_TRUE(kinds.count(r.value("kind", ""))) << "unknown kind";
    }
  }
  EXPECT_GT(rows, 0);
}

// Clashes are looked for among the expanded file names, not the paths as written: a button3 row
// "b/btn" and an icon row "b/btn_up.png" collide although their paths differ.
TEST_F(AssetsManifest, NoFileIsNamedByTwoDifferentRows) {
  std::map<std::string, std::string> seen;
  for (const auto& e : fs::directory_iterator(kSource / "assets/manifest.d")) {
    if (e.path().extension() != ".json") continue;
    json doc = readJson(e.path());
    for (const auto& r : doc) {
      // A row marked "replaces" is meant to redraw a file another row names, so it takes no part
      // in the clash check.
      if (!r.is_object() || r.value("replaces", false)) continue;
      // The sizes can stay 0, because filesOf looks only at path and kind.
      Row row{e.path().filename().string(), r.value("path", ""), r.value("kind", ""), 0, 0};
      for (const auto& f : filesOf(row)) {
        // emplace keeps the first row seen for a file, and a later row passes only if its dump is
        // the same text. The JSON library keeps object keys sorted, so two rows that differ just
        // in key order still count as equal.
        auto [it, fresh] = seen.emplace(f, r.dump());
        EXPECT_TRUE(fresh || it->second == r.dump()) << f << " is drawn by two different rows";
      }
    }
  }
}

using AssetsImages = AssetsEnv;

// Ties three things together for each row: the naming contract gives the files, the row gives
// their size, and the pixels must hold something visible.
TEST_F(AssetsImages, EveryManifestFileExistsAtItsSizeAndShowsSomething) {
  auto rows = manifestRows();
  ASSERT_FALSE(rows.empty());
  for (const Row& r : rows)
    for (const std::string& f : filesOf(r)) {
      SCOPED_TRACE(r.manifest + ": " + f);
      Pixels p;
      // An unreadable image ends the whole test, because the size and pixel checks after it would
      // have nothing to work on.
      ASSERT_TRUE(loadPixels(kAssets / f, p)) << IMG_GetError();
      EXPECT_EQ(p.w, r.width);
      EXPECT_EQ(p.h, r.height);
      // Two different values already prove the picture is not flat, so the set stops growing at
      // three and stays small however large the image is.
      std::set<uint32_t> distinct;
      bool visible = false;
      for (uint32_t v : p.px) {
        visible = visible || (v >> 24) != 0;  // alpha is the top byte of RGBA32 on little-endian
        if (distinct.size() < 3) distinct.insert(v);
      }
      EXPECT_TRUE(visible) << "fully transparent";
      EXPECT_GE(distinct.size(), 2u) << "a flat single colour";
    }
}

TEST_F(AssetsImages, TheLooksOfAButtonDiffer) {
  int checked = 0;
  for (const Row& r : manifestRows()) {
    auto files = filesOf(r);
    // Rows that name a single file have no looks to compare. What remains has three files (buttons
    // and tiles) or six (toggles).
    if (files.size() < 3) continue;
    SCOPED_TRACE(r.path);
    std::vector<Pixels> looks(files.size());
    for (size_t i = 0; i < files.size(); ++i) ASSERT_TRUE(loadPixels(kAssets / files[i], looks[i]));
    // Within one state (and for toggles across the two states) no two looks are the same picture.
    for (size_t i = 0; i < looks.size(); ++i)
      for (size_t j = i + 1; j < looks.size(); ++j)
        EXPECT_NE(looks[i].px, looks[j].px) << files[i] << " = " << files[j];
    ++checked;
  }
  // Guards against a pass without work, for instance if a change to filesOf or to the kinds left
  // hardly any row with three files.
  EXPECT_GT(checked, 10);
}

TEST_F(AssetsImages, TheFilesTheGameAsksForByNameExist) {
  // Names and sizes the game's code builds itself, independent of how the manifests spell them.
  struct Want {
    // A wanted file with its exact size; a width of 0 means that the file must load but its size
    // is not checked.
    std::string path;
    int w, h;
  };
  std::vector<Want> want = {
      {"Default-Portrait_2X.png", 768, 1024},
      {"Default-Portrait.png", 600, 1024},
      {"gfx/bkg/ios_main_bkg.png", 768, 1024},
      {"gfx/bkg/landing_bkg.jpg", 768, 1024},
      {"gfx/iphonex/landing_bkgX.jpg", 768, 1252},
      {"gfx/opening/opening_redglow.png", 768, 768},
      {"gfx/misc/top_menu_bar.png", 768, 50},
      {"gfx/iphonex/top_menu_barX.png", 768, 122},
      {"gfx/btn/top_bar_back_btn_up.png", 89, 41},
      {"gfx/btn/top_bar_back_btn_down.png", 89, 41},
      {"gfx/btn/top_bar_back_btn_inactive.png", 89, 41},
      {"gfx/btn/top_bar_play_btn_up.png", 89, 41},
      {"gfx/misc/top_bar_coin_bkg.png", 104, 43},
      {"gfx/misc/top_bar_coin.png", 44, 44},
      {"gfx/misc/top_bar_level_bkg.png", 160, 43},
      {"gfx/misc/star_icon.png", 32, 32},
      {"gfx/misc/textswapper_mask.png", 512, 96},
      {"gfx/letters/ltr_bkg_0_up.png", 64, 64},
      {"gfx/letters/ans_letter_bkg_single.png", 48, 48},
      {"gfx/letters/ans_letter_bkg_hyphen.png", 48, 48},
      {"gfx/misc/colored_bar_default.png", 768, 50},
      {"gfx/btn/checkbox_0_up.png", 64, 64},
      {"gfx/btn/checkbox_1_inactive.png", 64, 64},
      {"gfx/dialogue/privacy_page_0001B.jpg", 520, 928},
      {"gfx/misc/tutorial_panel.png", 580, 56},
      {"gfx/misc/tutorial_arrow.png", 74, 118},
      {"gfx/tobrin/tobrin_blue_hands_pockets_downsized.png", 600, 486},
      {"gfx/bkg/icondialogue_bkg.png", 500, 500},
  };
  for (int k = 1; k <= 6; ++k)
    want.push_back({"gfx/opening/opening_owl_anim_000" + std::to_string(k) + ".png", 768, 768});
  // The hand cursor frames carry 0 by 0, so only their presence and readability are tested.
  for (int k = 1; k <= 4; ++k) want.push_back({"gfx/misc/handcursor_" + std::to_string(k) + ".png", 0, 0});
  for (int k = 1; k <= 3; ++k)
    want.push_back({"gfx/misc/colored_bar_" + std::to_string(k) + ".png", 768, 50});
  // This loop adds ltr_bkg_0_up.png a second time after the list above; the repeat is harmless, as
  // the same file is just checked twice.
  for (int k = 0; k <= 3; ++k)
    for (const char* s : {"_up.png", "_down.png", "_inactive.png"})
      want.push_back({"gfx/letters/ltr_bkg_" + std::to_string(k) + s, 64, 64});
  // The sixteen answer backgrounds share one size, 640 by 64, whatever number they carry.
  for (int n = 1; n <= 16; ++n)
    want.push_back({"gfx/letters/active_answer_bkg_" + std::to_string(n) + ".png", 640, 64});
  for (const char* code : {"ag", "an", "hg", "hp", "qx", "sy", "rh", "hy"}) {
    want.push_back({std::string("gfx/typegfx/type_icon_") + code + ".png", 117, 45});
    want.push_back({std::string("gfx/typegfx/type_btn_") + code + "_up.png", 82, 80});
  }
  // A button type with the size that its three looks must have.
  struct Preset {
    const char* type;
    int w, h;
  };
  // The first element spells out Preset so that the braced list gets a type; the later ones are
  // converted to it. Each entry yields three files, so "lg" asks for btn_lg_up.png,
  // btn_lg_down.png and btn_lg_inactive.png at 512 by 80.
  for (Preset p : {Preset{"skipped", 488, 180},
                   {"lw", 350, 103},
                   {"lg", 512, 80},
                   {"lgr", 512, 80},
                   {"mdr", 324, 80},
                   {"sh", 256, 80},
                   {"shr", 256, 80},
                   {"na", 256, 68},
                   {"mn", 192, 48},
                   {"jbr", 468, 200},
                   {"lsr", 468, 80},
                   {"nb", 180, 80},
                   {"tl", 286, 108}})
    for (const char* s : {"_up.png", "_down.png", "_inactive.png"})
      want.push_back({std::string("gfx/btn/btn_") + p.type + s, p.w, p.h});
  for (const Want& w : want) {
    SCOPED_TRACE(w.path);
    Pixels p;
    ASSERT_TRUE(loadPixels(kAssets / w.path, p)) << IMG_GetError();
    if (w.w > 0) {
      EXPECT_EQ(p.w, w.w);
      EXPECT_EQ(p.h, w.h);
    }
  }
}

// ---- Every path the code can name --------------------------------------------------------------------

// Files named by the code that belong to features still to come, each stem with the feature that will
// draw it. A named file matches an entry when its path starts with it.
const std::vector<std::pair<std::string, std::string>> kPending = {
};

// The same three suffixes that filesOf writes out for the manifests. A new or renamed look has to
// be changed in both places, or the code's names and the manifests' files drift apart.
const char* const kLooks[] = {"_up.png", "_down.png", "_inactive.png"};

// What the names expand with: the type codes, the button presets, the puzzles of the shipped list.
struct NameWorld {
  // Taken from the game records named "typedata_" plus the code.
  std::vector<std::string> typeCodes;
  std::vector<std::string> presets;
  // Zero-padded to five digits, as they appear in the puzzle and picture file names.
  std::vector<std::string> levels;       // "00001" ...
  // Filled only for puzzles that name a picture, so a length different from levels reveals a
  // puzzle without one.
  std::vector<std::string> clueImages;   // each puzzle's picture file
  std::vector<std::string> appCodes;     // the about-the-author app buttons
  // Complete stems with their folder; a number and ".jpg" are put behind them.
  std::vector<std::string> bannerStems;  // the own banners' picture stems
  // The largest picture count of any banner record, used for all stems. With banners of 3 and 5
  // pictures, each stem is expanded to numbers 1 to 5.
  int bannerPictures = 0;
};

std::vector<std::string> looksOf(const std::string& stem) {
  std::vector<std::string> out;
  for (const char* l : kLooks) out.push_back(stem + l);
  return out;
}

// Both ends are included and the number is not padded: ("a_", 1, 3, ".png") gives a_1.png,
// a_2.png, a_3.png. Nothing comes out when to is below from.
std::vector<std::string> numbered(const std::string& stem, int from, int to, const std::string& tail) {
  std::vector<std::string> out;
  for (int i = from; i <= to; ++i) out.push_back(stem + std::to_string(i) + tail);
  return out;
}

// Calls f once for each key and joins the lists it returns, in key order. f must return its list
// by value, since the strings are moved out of it.
template <class F>
std::vector<std::string> each(const std::vector<std::string>& keys, F f) {
  std::vector<std::string> out;
  for (const auto& k : keys)
    for (auto& p : f(k)) out.push_back(std::move(p));
  return out;
}

// The files a name of the code stands for: the file itself, a button's three looks, a toggle's six, or
// the completions the code adds to a stem. Nothing for a stem whose completions the test does not know.
std::optional<std::vector<std::string>> filesNamedBy(const std::string& name, const NameWorld& w) {
  using V = std::vector<std::string>;
  // The two small lambdas fit the shapes that each() expects: one wraps a single finished file,
  // the other treats its argument as an ending of name and adds the three looks.
  auto one = [](const std::string& p) { return V{p}; };
  auto looks = [&name](const std::string& k) { return looksOf(name + k); };
  // A name with its extension is already a file. This comes first so that a finished name is never
  // taken for a stem by the rules below.
  if (hasImageExtension(name) || name.ends_with(".mp4")) return V{name};
  if (name == "gfx/images/") return each(w.clueImages, [&](const std::string& f) { return one(name + f); });
  // One picture for each puzzle of the shipped list: level "00007" gives
  // gfx/images/ruvud_00007.jpg.
  if (name == "gfx/images/ruvud_")
    return each(w.levels, [&](const std::string& l) { return one(name + l + ".jpg"); });
  if (name == "gfx/letters/ltr_bkg_") return each({"0", "1", "2", "3"}, looks);
  if (name == "gfx/misc/colored_bar_") return numbered(name, 1, 3, ".png");
  if (name == "gfx/letters/active_answer_bkg_") return numbered(name, 1, 16, ".png");
  if (name == "gfx/misc/handcursor_") return numbered(name, 1, 4, ".png");
  if (name == "gfx/opening/opening_owl_anim_000") return numbered(name, 1, 6, ".png");
  if (name == "gfx/tobrin/tobrin_hint_pose_") return numbered(name, 1, 6, ".png");
  if (name == "gfx/typegfx/type_btn_") return each(w.typeCodes, looks);
  if (name == "gfx/typegfx/type_icon_" || name == "gfx/typegfx/type_definition_")
    return each(w.typeCodes, [&](const std::string& c) { return one(name + c + ".png"); });
  if (name == "gfx/videos/definition_" || name == "gfx/videos/firstplay_")
    return each(w.typeCodes, [&](const std::string& c) { return one(name + c + ".mp4"); });
  if (name == "gfx/typegfx/skip_type_")
    return each(w.typeCodes, [&](const std::string& c) { return one(name + c + "_up.png"); });
  // Two expansions are multiplied here: each preset type is put behind the stem and then gets its
  // three looks.
  if (name == "gfx/btn/btn_") return each(w.presets, looks);
  if (name == "gfx/btn/app_btn_") return each(w.appCodes, looks);
  if (name == "gfx/dialogue/streak_title_") return numbered(name, 1, 2, ".png");
  if (name == "gfx/dialogue/streak_day_done_" || name == "gfx/dialogue/streak_day_not_")
    return numbered(name, 1, 10, ".png");
  // The bare folder stands for the banners' pictures. The stems from the records are used as they
  // are, without name in front, because they already contain the folder.
  if (name == "gfx/ourads/")
    return each(w.bannerStems,
                [&](const std::string& b) { return numbered(b, 1, w.bannerPictures, ".jpg"); });
  // A single banner's stem written out in full. The prefix test has already shown that name is not
  // empty, so back() is valid.
  if (name.rfind("gfx/ourads/", 0) == 0 && name.back() == '_')
    return numbered(name, 1, w.bannerPictures, ".jpg");
  // Two states by three looks, the same six files that filesOf gives for a toggle row.
  if (name == "gfx/btn/checkbox_" || name.ends_with("_toggle_")) return each({"0", "1"}, looks);
  // A name that reached this point and ends in "_", "/" or a digit is clearly completed by code
  // with something the rules above do not list. Returning nullopt makes the caller fail and ask
  // for a new rule instead of guessing; an empty name is handled as if it ended in "/".
  const char last = name.empty() ? '/' : name.back();
  if (last == '_' || last == '/' || std::isdigit(static_cast<unsigned char>(last))) return std::nullopt;
  return looksOf(name);  // a button's stem
}

// Every string of a record (nested records and lists too) that names a resource image.
void recordNames(const qp::Record& r, const std::string& at,
                 std::vector<std::pair<std::string, std::string>>& out) {
  // Records hold many strings that are not pictures. One is kept if it starts with "gfx/" or ends
  // in an image extension, so a stem outside gfx/ without an extension is not picked up.
  auto add = [&](const std::string& key, const std::string& v) {
    if (v.rfind("gfx/", 0) == 0 || hasImageExtension(v)) out.emplace_back(at + "." + key, v);
  };
  // A field may hold a plain value, a list of texts or a nested record, and each form is asked for
  // in turn. Nested records recurse with the key added to the location, giving places such as
  // "name.key.inner".
  for (const auto& [key, f] : r.fields()) {
    if (const qp::Value* v = f.value(); v && v->isString()) add(key, v->stringOr(""));
    if (const qp::Texts* t = f.texts())
      for (const auto& s : *t) add(key, s);
    if (const qp::Record* sub = f.record()) recordNames(*sub, at + "." + key, out);
  }
}

// Every "gfx/..." literal in the game's sources, with the file and line that holds it.
std::vector<std::pair<std::string, std::string>> sourceLiterals() {
  // Works on the text of the sources, line by line, without parsing C++: a quoted path inside a
  // comment counts as well.
  std::vector<std::pair<std::string, std::string>> out;
  // The group takes everything after the opening quote up to the closing one, provided that it
  // starts with gfx/ and holds no backslash. The "re" delimiter is needed because the pattern
  // itself contains a parenthesis followed by a quote, which would end a plain raw string early.
  const std::regex literal(R"re("(gfx/[^"\\]*)")re");
  for (const auto& e : fs::recursive_directory_iterator(kSource / "src")) {
    const auto ext = e.path().extension();
    if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    std::istringstream in(readFile(e.path()));
    std::string line;
    for (int n = 1; std::getline(in, line); ++n)
      for (std::sregex_iterator m(line.begin(), line.end(), literal), end; m != end; ++m)
        out.emplace_back(fs::relative(e.path(), kSource).string() + ":" + std::to_string(n), (*m)[1].str());
  }
  return out;
}

// Collects the expansion lists from the same tables and puzzle files the game ships, so a new
// type, preset, banner or puzzle widens the check without a change to this test.
NameWorld nameWorld(const qp::ConstantsHolder& c) {
  NameWorld w;
  // The prefix "typedata_" is nine characters long, so substr(9) leaves the code: "typedata_ag"
  // becomes "ag".
  for (const auto& [name, rec] : c.game.records())
    if (name.rfind("typedata_", 0) == 0) w.typeCodes.push_back(name.substr(9));
  w.presets = qp::ButtonUi::presetTypes();
  w.appCodes = qp::split(c.dialogue.at("abouttbvappbtns").str("order"), ',');
  for (const auto& [name, rec] : c.dialogue.records())
    if (name.rfind("ourBanner_", 0) == 0) {
      w.bannerPictures = std::max(w.bannerPictures, rec.integer("numads"));
      for (const char* key : {"iphonebase", "ipadbase"}) w.bannerStems.push_back(rec.str(key));
    }
  // The first and last puzzle numbers are stored as strings. If either is missing it reads as 0,
  // the loop below does not run and levels stays empty, which the caller asserts against.
  json list = readJson(kAssets / "puzzles/allpuzzles.txt");
  const int first = std::atoi(list.value("main_first", "0").c_str());
  const int last = std::atoi(list.value("main_last", "0").c_str());
  // The n >= 1 condition ends the loop at once for a first number of 0.
  for (int n = first; n >= 1 && n <= last; ++n) {
    char level[16];
    // Puzzle 7 becomes "00007" and so the file ruvud_00007.xml.
    std::snprintf(level, sizeof level, "%05d", n);
    w.levels.push_back(level);
    const qp::PuzzleRecord p =
        qp::parseQuilXML(readFile(kAssets / "puzzles" / (std::string("ruvud_") + level + ".xml")));
    if (!p.ImageFileName.empty()) w.clueImages.push_back(p.ImageFileName);
  }
  return w;
}

// Gathers the names from the constants tables and the sources, expands each with filesNamedBy,
// then looks for the files in the asset folder. Names on the pending list are held to the opposite
// rule: they must still be named and must not exist yet.
TEST(AssetsNamed, EveryImageTheCodeCanNameExistsOrIsPending) {
  // name -> where it is named; from the constants table of each platform and from the sources.
  std::map<std::string, std::string> names;
  std::optional<NameWorld> world;
  // The constants are built once for each platform, because a table may name different pictures
  // depending on the device.
  for (plat::PlatformKind kind :
       {plat::PlatformKind::Android, plat::PlatformKind::Apple, plat::PlatformKind::Kindle}) {
    plat::DeviceProfile device;
    device.platform = kind;
    plat::Canvas canvas;
    qp::ConstantsHolder c(device, canvas);
    // The expansion lists are taken once, from the first platform in the list, Android, and reused
    // for the names of all three.
    if (!world) world = nameWorld(c);
    std::vector<std::pair<std::string, std::string>> found;
    for (const qp::RecordTable* t :
         std::initializer_list<const qp::RecordTable*>{&c.landing, &c.game, &c.dialogue})
      for (const auto& [name, rec] : t->records()) recordNames(rec, name, found);
    for (const auto& p : c.dialogue.privacypages) found.emplace_back("privacypages", p);
    for (const auto& p : c.dialogue.abouttbvpages) found.emplace_back("abouttbvpages", p);
    // emplace keeps the first place found for a name, so a name that also occurs in the sources is
    // reported under its constants record.
    for (auto& [at, name] : found) names.emplace(name, "the constants record " + at);
  }
  for (auto& [at, name] : sourceLiterals()) names.emplace(name, at);
  // An empty expansion list would turn stems into no files at all and the test would pass without
  // looking, so these lists must be filled before the main loop.
  ASSERT_TRUE(world);
  ASSERT_FALSE(world->typeCodes.empty());
  ASSERT_FALSE(world->levels.empty());
  ASSERT_EQ(world->clueImages.size(), world->levels.size()) << "a puzzle without a picture file";

  std::map<std::string, int> pendingHits;  // pending entry -> named files that exist
  std::set<std::string> pendingUsed;
  int files = 0;
  for (const auto& [name, where] : names) {
    SCOPED_TRACE(name + " (named by " + where + ")");
    const auto expanded = filesNamedBy(name, *world);
    // An unknown stem is reported and skipped with continue, so one run lists all of them.
    if (!expanded) {
      ADD_FAILURE() << "the code completes this stem in a way the test does not know: add its completions";
      continue;
    }
    for (const std::string& f : *expanded) {
      ++files;
      // A pending entry covers the files whose path begins with it; the first matching entry wins.
      const auto pending = std::find_if(kPending.begin(), kPending.end(),
                                        [&](const auto& p) { return f.rfind(p.first, 0) == 0; });
      const bool exists = fs::exists(kAssets / f);
      // Pending files are only recorded here, not required. The loop after this one judges each
      // entry as a whole.
      if (pending != kPending.end()) {
        pendingUsed.insert(pending->first);
        if (exists) pendingHits[pending->first]++;
        continue;
      }
      EXPECT_TRUE(exists) << "missing image " << f << ": the game would draw a magenta box";
    }
  }
  // Catches a broken collection step, such as a source folder that is not found under the expected
  // name, that would leave few names to check.
  EXPECT_GT(files, 500);
  // Keeps the pending list short in both directions: an entry that no name reaches is stale, and
  // one whose files now exist is finished. While the list is empty this loop checks nothing.
  for (const auto& [stem, feature] : kPending) {
    EXPECT_TRUE(pendingUsed.count(stem))
        << "pending " << stem << " (" << feature << ") is named by no code any more: take it off the list";
    // operator[] creates a count of 0 for an entry that had no hit, so the comparison works for
    // entries never stored above.
    EXPECT_EQ(pendingHits[stem], 0) << "pending " << stem << " (" << feature
                                    << ") is drawn now: take it off the pending list";
  }
}

// Uses one default device and canvas, so the sizes compared are those of that configuration's
// records.
TEST_F(AssetsImages, ARecordsImagesHaveTheRecordsSize) {
  // The game shows these at the record's width and height: art of another shape would be stretched.
  plat::DeviceProfile device;
  plat::Canvas canvas;
  qp::ConstantsHolder c(device, canvas);
  const NameWorld world = nameWorld(c);
  int checked = 0;
  for (const qp::RecordTable* t :
       std::initializer_list<const qp::RecordTable*>{&c.landing, &c.game, &c.dialogue})
    for (const auto& [name, rec] : t->records()) {
      // Without both sizes there is nothing to compare the picture with.
      if (!rec.has("width") || !rec.has("height")) continue;
      for (const char* key : {"gfx", "base"}) {
        const std::string stem = rec.strOr(key, "");
        if (stem.empty()) continue;
        const auto files = filesNamedBy(stem, world);
        // Unknown stems and absent files are skipped rather than failed, because this test judges
        // sizes; presence is the matter of EveryImageTheCodeCanNameExistsOrIsPending.
        if (!files) continue;
        // A stem can stand for several files, and each must match: a button record of 89 by 41
        // needs its up, down and inactive looks all at 89 by 41.
        for (const std::string& f : *files) {
          if (!fs::exists(kAssets / f)) continue;
          SCOPED_TRACE(name + ": " + f);
          Pixels p;
          ASSERT_TRUE(loadPixels(kAssets / f, p));
          EXPECT_EQ(p.w, rec.integer("width"));
          EXPECT_EQ(p.h, rec.integer("height"));
          ++checked;
        }
      }
    }
  // Since so much is skipped above, a minimum count shows that the comparison really took place.
  EXPECT_GT(checked, 100);
}

TEST_F(AssetsImages, MasksAreBlackFramedAndWhiteInside) {
  Pixels p;
  ASSERT_TRUE(loadPixels(kAssets / "gfx/misc/textswapper_mask.png", p));
  // The mask drops the alpha byte, so the samples are compared by colour alone.
  auto rgb = [&](int x, int y) { return p.px[static_cast<size_t>(y) * p.w + x] & 0xffffffu; };
  // The shown line (tops at 54, size 27) lies in the white; the waiting and leaving lines in the black.
  EXPECT_EQ(rgb(256, 70), 0xffffffu);
  EXPECT_EQ(rgb(256, 30), 0u);
  EXPECT_EQ(rgb(256, p.h - 1), 0u);
  EXPECT_EQ(rgb(0, 70), 0u);
}

// ---- Sounds ------------------------------------------------------------------------------------------

const char* const kSoundNames[] = {
    "badoomph",      "bing",     "click",    "click2",     "coinarrive1", "coinarrive2", "definitionin",
    "definitionout", "gliphup1", "hollow",   "nextpuzzle", "nice1",       "nice2",       "nice3",
    "ploopup",       "ploopy",   "pop1",     "pop2",       "pop3",        "pop4",        "pop5",
    "streakappear",  "success1", "success2", "success3",   "success4",    "twotones1"};

// The header fields and samples of a parsed file. The samples are 16-bit, so they mean something
// only when bits is 16, which the test checks before it uses them.
struct Wav {
  int channels = 0, rate = 0, bits = 0, format = 0;
  std::vector<int16_t> samples;
};

// Each byte goes through uint8_t first, because char may be signed and a byte of 0x80 or more
// would otherwise spread its sign over the result. The top byte is widened to uint32_t before the
// shift, which would not fit an int. The caller must make sure that four bytes exist at the
// position. The bytes 44 AC 00 00 give 0xAC44, which is 44100.
uint32_t le32(const std::string& s, size_t at) {
  return static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8 |
         static_cast<uint8_t>(s[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24;
}
uint16_t le16(const std::string& s, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8);
}

// Walks the RIFF chunks; false when the file is not a well-formed WAV.
bool parseWav(const std::string& d, Wav& w) {
  // The smallest header is twelve bytes: "RIFF", a size and "WAVE". The length test must come
  // first, as the reads below do not check bounds.
  if (d.size() < 12 || d.compare(0, 4, "RIFF") != 0 || d.compare(8, 4, "WAVE") != 0) return false;
  // The stored size leaves out the first eight bytes, so a file of 1044 bytes must hold 1036. A
  // truncated file, or one with bytes added at its end, is refused here.
  if (le32(d, 4) + 8 != d.size()) return false;
  bool fmt = false, data = false;
  // The loop goes on only while a full eight-byte chunk header is left, which keeps the id and
  // length reads inside the string.
  for (size_t at = 12; at + 8 <= d.size();) {
    std::string id = d.substr(at, 4);
    uint32_t len = le32(d, at + 4);
    // A chunk that claims more bytes than the file has would make the copy below read past the
    // end.
    if (at + 8 + len > d.size()) return false;
    // Offsets count from the chunk's start, where the body begins at 8: format at 8, channels at
    // 10, rate at 12 and bits at 22. At least 16 body bytes are needed to reach the last of them.
    if (id == "fmt " && len >= 16) {
      w.format = le16(d, at + 8);
      w.channels = le16(d, at + 10);
      w.rate = static_cast<int>(le32(d, at + 12));
      w.bits = le16(d, at + 22);
      fmt = true;
    } else if (id == "data") {
      // An odd last byte is dropped by the division. The bytes are copied without swapping, so the
      // sample values are right on a little-endian machine.
      w.samples.resize(len / 2);
      std::memcpy(w.samples.data(), d.data() + at + 8, (len / 2) * 2);
      data = true;
    }
    // Chunks start at even offsets, so an odd length is followed by one padding byte: a length of
    // 5 moves on by 8 + 5 + 1 = 14. Without it the next id would be read one byte too early.
    at += 8 + len + (len & 1);
  }
  // Both chunks must have been seen, in either order; chunks with other ids are stepped over.
  return fmt && data;
}

TEST(AssetsSounds, EveryNamedSoundIsAShortAudibleMonoWav) {
  for (const char* name : kSoundNames) {
    SCOPED_TRACE(name);
    // File names wrap the sound's name: "bing" is zz_bing_wav.wav.
    fs::path p = kAssets / (std::string("zz_") + name + "_wav.wav");
    Wav w;
    ASSERT_TRUE(parseWav(readFile(p), w)) << p;
    // Format 1 is uncompressed PCM, which the sample arithmetic below depends on.
    EXPECT_EQ(w.format, 1);
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.rate, 44100);
    EXPECT_EQ(w.bits, 16);
    // With one channel, samples over rate is the duration: the limits 0.05 and 1.2 seconds
    // correspond to 2205 and 52920 samples.
    double seconds = static_cast<double>(w.samples.size()) / 44100;
    EXPECT_GE(seconds, 0.05);
    EXPECT_LE(seconds, 1.2);
    int peak = 0;
    double energy = 0;
    for (int16_t s : w.samples) {
      // Widened to int before abs, because -32768 has no positive counterpart in 16 bits.
      peak = std::max(peak, std::abs(static_cast<int>(s)));
      energy += static_cast<double>(s) * s;
    }
    EXPECT_GT(peak, 8000) << "too quiet";
    // The root mean square measures loudness over the whole sound, so one loud click in a silent
    // file passes the peak test but not this one. The divisor is at least 1, which avoids dividing
    // by zero for an empty file.
    EXPECT_GT(std::sqrt(energy / std::max<size_t>(1, w.samples.size())), 600) << "nearly silent";
    // The engine's own loader accepts it too.
    SDL_AudioSpec spec;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    ASSERT_NE(SDL_LoadWAV(p.c_str(), &spec, &buf, &len), nullptr) << SDL_GetError();
    // SDL allocated the buffer, so it must be released through SDL.
    SDL_FreeWAV(buf);
  }
}

TEST(AssetsSounds, EverySoundIsDifferent) {
  // Keyed by the whole file content, so a second sound with the same bytes finds the first one's
  // name for the message. Missing files read as empty strings and therefore collide too, once
  // there are two of them.
  std::map<std::string, std::string> byData;
  for (const char* name : kSoundNames) {
    std::string d = readFile(kAssets / (std::string("zz_") + name + "_wav.wav"));
    auto [it, fresh] = byData.emplace(d, name);
    EXPECT_TRUE(fresh) << name << " sounds exactly like " << it->second;
  }
}

TEST(AssetsSounds, NamesOutsideTheSetHaveNoFile) {
  // Callers ask for these too; they must stay silent.
  for (const char* name : {"swish1", "click3", "click4", "lightaccent", "gliphup3", "chimes_up"})
    EXPECT_FALSE(fs::exists(kAssets / (std::string("zz_") + name + "_wav.wav"))) << name;
}

// ---- Fonts and settings ------------------------------------------------------------------------------

using AssetsFonts = AssetsEnv;

TEST_F(AssetsFonts, EveryAliasOpensAsAFont) {
  json f = readJson(kAssets / "fonts.json");
  ASSERT_TRUE(f.is_object());
  ASSERT_TRUE(f["folder"].is_string());
  // The folder is used as written in fonts.json and is not joined to the asset folder.
  fs::path folder = f["folder"].get<std::string>();
  ASSERT_TRUE(f["aliases"].is_object());
  // The default font is tested along with the aliases. If it is missing, the path is just the
  // folder, which does not open as a font, so the test fails.
  std::vector<std::string> files = {f.value("default", "")};
  for (const auto& [alias, file] : f["aliases"].items()) {
    ASSERT_TRUE(file.is_string()) << alias;
    files.push_back(file.get<std::string>());
  }
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    TTF_Font* font = TTF_OpenFont((folder / file).c_str(), 20);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    int w = 0, h = 0;
    // Measuring a word shows that the face has usable glyph sizes, which opening the file alone
    // does not prove.
    EXPECT_EQ(TTF_SizeUTF8(font, "Quillop", &w, &h), 0);
    EXPECT_GT(w, 0);
    TTF_CloseFont(font);
  }
}

TEST_F(AssetsFonts, TheFontNamesTheGameUsesAreMapped) {
  json f = readJson(kAssets / "fonts.json");
  ASSERT_TRUE(f.is_object() && f["aliases"].is_object());
  for (const char* name : {"FranklinGothic-Demi", "Franklin Gothic Demi", "FranklinGothic-DemiItalic",
                           "Franklin Gothic Demi Italic", "MyriadBold", "systemFont", "systemFontBold"})
    EXPECT_TRUE(f["aliases"].contains(name)) << name;
  // The italic face must really be a different file from the upright one.
  EXPECT_NE(f["aliases"]["FranklinGothic-Demi"], f["aliases"]["FranklinGothic-DemiItalic"]);
}

// Flattens a JSON tree into pairs of location and text: {"a": {"b": ["x"]}} gives "/a/b/0" with
// "x". Numbers, booleans and nulls are left out, so the settings test sees strings only.
void collectStrings(const json& j, const std::string& at,
                    std::vector<std::pair<std::string, std::string>>& out) {
  if (j.is_object()) {
    for (const auto& [k, v] : j.items()) collectStrings(v, at + "/" + k, out);
  } else if (j.is_array()) {
    for (size_t i = 0; i < j.size(); ++i) collectStrings(j[i], at + "/" + std::to_string(i), out);
  } else if (j.is_string()) {
    out.emplace_back(at, j.get<std::string>());
  }
}

TEST(AssetsSettings, CarryOnlyExampleHostsAndNoKeys) {
  json s = readJson(kAssets / "settings.json");
  ASSERT_TRUE(s.is_object());
  std::vector<std::pair<std::string, std::string>> strings;
  collectStrings(s, "", strings);
  for (const auto& [at, v] : strings) {
    SCOPED_TRACE(at + " = " + v);
    auto scheme = v.find("://");
    if (scheme != std::string::npos) {
      std::string host = v.substr(scheme + 3, v.find('/', scheme + 3) - scheme - 3);
      EXPECT_TRUE(host == "example.org" || host == "example.com");
    }
    auto atSign = v.find('@');
    // Everything behind the first at sign must equal the domain, so an address followed by more
    // text in the same string fails.
    if (atSign != std::string::npos) {
      std::string domain = v.substr(atSign + 1);
      EXPECT_TRUE(domain == "example.org" || domain == "example.com");
    }
    // Ids and keys stay empty: the committed file never holds a real one.
    bool keyField = at.find("Key") != std::string::npos || at.find("/adNetworks/") == 0 ||
                    at.find("appleProductID") != std::string::npos;
    // The decision rests on the whole location, not just the last key: a string nested below an
    // object whose name contains "Key", or anywhere under the top-level adNetworks, counts as
    // well.
    if (keyField) {
      EXPECT_EQ(v, "");
    }
  }
}

TEST(AssetsSettings, ServerAddressesHaveTheirSchemesAndPaths) {
  json s = readJson(kAssets / "settings.json");
  ASSERT_TRUE(s.is_object() && s["server"].is_object());
  struct Want {
    const char* key;
    const char* prefix;
    const char* suffix;
  };
  // Every build over https. The bases ship unset: a run asks no server until one is set.
  for (Want w : {Want{"baseTextFileURL", "https://", "/quillop/apptextfiles/"},
                 {"baseTextFileURLAndroid", "https://", "/quillop/apptextfiles/"},
                 {"baseRestoreURL", "https://", "/quillop/restore/"},
                 {"baseRestoreURLAndroid", "https://", "/quillop/restore/"}}) {
    SCOPED_TRACE(w.key);
    ASSERT_TRUE(s["server"][w.key].is_string());
    std::string v = s["server"][w.key].get<std::string>();
    // An unset base is accepted, so the prefix and suffix rules bind only once a value is filled
    // in.
    if (v.empty()) continue;
    EXPECT_EQ(v.rfind(w.prefix, 0), 0u);
    // The size test also protects the subtraction after it, which is unsigned and would wrap for a
    // value shorter than the suffix. A value as long as the suffix alone is refused too.
    EXPECT_TRUE(v.size() > std::strlen(w.suffix) &&
                v.compare(v.size() - std::strlen(w.suffix), std::string::npos, w.suffix) == 0);
  }
  // On this non-const object, reading a missing key inserts a null, so an absent entry shows up as
  // a failed is_string() check and not as a crash.
  for (const char* key : {"appleProductID", "androidPackageName", "amazonPackageName"})
    EXPECT_TRUE(s["store"][key].is_string()) << key;
  for (const char* key : {"flurryKeyApple", "flurryKeyAndroid"})
    EXPECT_TRUE(s["analytics"][key].is_string()) << key;
  EXPECT_TRUE(s["contact"]["emailusaddress"].is_string());
}

// ---- The generators themselves -----------------------------------------------------------------------

struct TempDir {
  // Stays empty when the folder could not be created; the destructor then removes nothing.
  fs::path path;
  TempDir() {
    // mkdtemp replaces the six X characters in place, so the template has to be a writable string,
    // and each TempDir gets a folder of its own.
    std::string t = (fs::temp_directory_path() / "qp_assets_XXXXXX").string();
    if (mkdtemp(t.data())) path = t;
  }
  ~TempDir() {
    // The error_code overload is used so that a failed clean-up does not throw out of a
    // destructor.
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

// Gives the command's exit code, or -1 when it did not end normally, for instance when a signal
// killed it. The output is thrown away, so a failing test shows just the code. The command passes
// through the shell, hence the quoting of paths.
int run(const std::string& cmd) {
  int rc = std::system((cmd + " >/dev/null 2>&1").c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Single quotes keep spaces and other special characters from the shell. The path must not contain
// a single quote itself, which would end the quoting.
std::string quoted(const fs::path& p) {
  return "'" + p.string() + "'";
}

void writeManifest(const fs::path& dir, const std::string& name, const json& rows) {
  fs::create_directories(dir);
  // The stream is a temporary, closed at the end of the statement, so the manifest is complete on
  // disk before a generator starts.
  std::ofstream(dir / name) << rows.dump();
}

int assetgen(const fs::path& manifests, const fs::path& out) {
  return run(quoted(kTools / "assetgen") + " --manifests " + quoted(manifests) + " --out " + quoted(out));
}

// A small set that touches both shapes of output: two stems that become three files each, and
// three rows that name one file, a JPEG among them.
const json kSmallRows = json::parse(R"([
  {"path": "b/btn", "width": 90, "height": 40, "kind": "button3", "label": "OK", "icon": "check"},
  {"path": "b/tile", "width": 64, "height": 64, "kind": "tile", "colour": "blue"},
  {"path": "b/bg.jpg", "width": 120, "height": 160, "kind": "background", "style": "stage"},
  {"path": "b/owl.png", "width": 200, "height": 180, "kind": "figure", "pose": "thumbs_up", "shirt": "white"},
  {"path": "b/logo3.png", "width": 256, "height": 256, "kind": "logo", "frame": 3, "frames": 6}
])");

// Two runs over one manifest folder must agree byte for byte, which rules out timestamps, random
// values or unordered iteration leaking into the images.
TEST(AssetsGenerator, SameManifestsGiveTheSameBytes) {
  TempDir t;
  ASSERT_FALSE(t.path.empty());
  writeManifest(t.path / "m", "a.json", kSmallRows);
  ASSERT_EQ(assetgen(t.path / "m", t.path / "one"), 0);
  ASSERT_EQ(assetgen(t.path / "m", t.path / "two"), 0);
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(t.path / "one")) {
    if (!e.is_regular_file()) continue;
    ++files;
    fs::path other = t.path / "two" / fs::relative(e.path(), t.path / "one");
    EXPECT_EQ(readFile(e.path()), readFile(other)) << e.path();
  }
  // Three looks for the button, three for the tile and one file for each of the other rows, nine
  // in all. The count also stops an empty output folder from passing.
  EXPECT_EQ(files, 3 + 3 + 1 + 1 + 1);
}

// Each case holds a single fault in a single row, apart from the last, where the document is an
// object instead of a list.
TEST(AssetsGenerator, BadRowsFailTheRun) {
  struct Case {
    const char* why;
    json rows;
  };
  std::vector<Case> cases = {
      {"unknown kind", json::parse(R"([{"path": "x.png", "width": 8, "height": 8, "kind": "sparkle"}])")},
      {"no size", json::parse(R"([{"path": "x.png", "kind": "icon", "symbol": "star"}])")},
      {"path leaves the folder",
       json::parse(R"([{"path": "../x.png", "width": 8, "height": 8, "kind": "glow"}])")},
      {"unknown symbol",
       json::parse(R"([{"path": "x.png", "width": 8, "height": 8, "kind": "icon", "symbol": "zzz"}])")},
      {"not a list", json::parse(R"({"path": "x.png"})")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // A fresh folder for each case, so that no manifest or output of an earlier case can influence
    // the result.
    TempDir t;
    writeManifest(t.path / "m", "a.json", c.rows);
    EXPECT_NE(assetgen(t.path / "m", t.path / "out"), 0);
  }
}

TEST(AssetsGenerator, ARowNamedTwiceMustAgreeOrReplace) {
  json first =
      json::parse(R"([{"path": "s.png", "width": 16, "height": 16, "kind": "icon", "symbol": "star"}])");
  json same = first;
  json other =
      json::parse(R"([{"path": "s.png", "width": 24, "height": 24, "kind": "icon", "symbol": "coin"}])");
  json replacing = other;
  // Differs from the clashing row in this marker alone, so the change from failure to success
  // below can only come from it.
  replacing[0]["replaces"] = true;
  // rc is the exact exit code expected. width is the size of the resulting picture and is not read
  // when the run is expected to fail.
  struct Case {
    const char* why;
    json second;
    int rc;
    int width;
  };
  // The width tells which row was drawn: 16 is the first manifest's star, 24 the second manifest's
  // coin. The clash must exit with 1, while the marked replacement must succeed and leave the
  // 24-wide picture.
  for (const Case& c : {Case{"identical rows", same, 0, 16}, Case{"a clash", other, 1, 0},
                        Case{"a marked replacement", replacing, 0, 24}}) {
    SCOPED_TRACE(c.why);
    TempDir t;
    writeManifest(t.path / "m", "a.json", first);
    writeManifest(t.path / "m", "b.json", c.second);
    ASSERT_EQ(assetgen(t.path / "m", t.path / "out"), c.rc);
    if (c.rc != 0) continue;
    SDL_Surface* s = IMG_Load((t.path / "out/s.png").c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, c.width);
    SDL_FreeSurface(s);
  }
}

TEST(AssetsGenerator, ContactSheetShowsEveryImage) {
  TempDir t;
  writeManifest(t.path / "m", "a.json", kSmallRows);
  // The images are drawn first, because the second call is given the same output folder together
  // with --sheet-only.
  ASSERT_EQ(assetgen(t.path / "m", t.path / "out"), 0);
  fs::path sheet = t.path / "sheet.png";
  ASSERT_EQ(run(quoted(kTools / "assetgen") + " --manifests " + quoted(t.path / "m") + " --out " +
                quoted(t.path / "out") + " --sheet-only --contact-sheet " + quoted(sheet)),
            0);
  // Checks that the sheet exists and decodes to a picture with an area; its contents are not
  // compared.
  SDL_Surface* s = IMG_Load(sheet.c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_GT(s->w, 0);
  EXPECT_GT(s->h, 0);
  SDL_FreeSurface(s);
}

TEST(AssetsGenerator, SoundsAreWrittenWhereAsked) {
  TempDir t;
  ASSERT_EQ(run(quoted(kTools / "soundgen") + " --out " + quoted(t.path)), 0);
  int wavs = 0;
  // The comparison is a bool that adds 1 for each .wav file, so files of other types are ignored.
  for (const auto& e : fs::directory_iterator(t.path)) wavs += e.path().extension() == ".wav";
  // Equals the number of entries in kSoundNames, so a sound added to the generator needs a change
  // both there and here.
  EXPECT_EQ(wavs, 27);
  // A fresh run must reproduce the file already in the asset folder, so the sound generator has to
  // give the same bytes each time.
  EXPECT_EQ(readFile(t.path / "zz_bing_wav.wav"), readFile(kAssets / "zz_bing_wav.wav"));
}

}  // namespace
