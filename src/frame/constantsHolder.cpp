#include "frame/constantsHolder.h"

#include <cmath>

#include "platform/display/stage.h"
#include "platform/system/device.h"
#include "platform/system/log.h"
#include "platform/system/settings.h"

namespace qp {

// ================================================================ Field, Record, RecordTable

Field::Field(Record r) : v_(std::make_shared<const Record>(std::move(r))) {}

const Record* Field::record() const {
  auto* p = std::get_if<std::shared_ptr<const Record>>(&v_);
  return p ? p->get() : nullptr;
}

namespace {

void problem(const std::string& recordName, std::string_view key, const char* what) {
  plat::log::write("PROBLEM: Constants record '" + recordName + "' " + what + " '" + std::string(key) + "'");
}

const Numbers kNoNumbers;
const Texts kNoTexts;
const Record kEmptyRecord;

}  // namespace

void Record::erase(std::string_view key) {
  auto it = fields_.find(key);
  if (it != fields_.end()) fields_.erase(it);
}

const Field* Record::find(std::string_view key) const {
  auto it = fields_.find(key);
  return it == fields_.end() ? nullptr : &it->second;
}

double Record::num(std::string_view key) const {
  const Field* f = find(key);
  const Value* v = f ? f->value() : nullptr;
  if (!v || !v->isNumber()) {
    problem(name, key, "has no number field");
    return 0;
  }
  return v->numberOr(0);
}

double Record::numOr(std::string_view key, double fallback) const {
  const Field* f = find(key);
  const Value* v = f ? f->value() : nullptr;
  return v ? v->numberOr(fallback) : fallback;
}

int Record::integer(std::string_view key) const {
  const double d = num(key);
  // Layout numbers are small; the clamp keeps a bad value from being undefined when converted.
  if (!(d > -1e9 && d < 1e9)) return 0;
  return static_cast<int>(std::lround(d));
}

std::string Record::str(std::string_view key) const {
  const Field* f = find(key);
  const Value* v = f ? f->value() : nullptr;
  if (!v || !v->isString()) {
    problem(name, key, "has no text field");
    return {};
  }
  return v->stringOr({});
}

std::string Record::strOr(std::string_view key, std::string fallback) const {
  const Field* f = find(key);
  const Value* v = f ? f->value() : nullptr;
  return v ? v->stringOr(std::move(fallback)) : fallback;
}

bool Record::flag(std::string_view key, bool fallback) const {
  const Field* f = find(key);
  const Value* v = f ? f->value() : nullptr;
  return v ? v->boolOr(fallback) : fallback;
}

Value Record::value(std::string_view key) const {
  const Field* f = find(key);
  const Value* v = f ? f->value() : nullptr;
  return v ? *v : Value();
}

const Numbers& Record::nums(std::string_view key) const {
  const Field* f = find(key);
  const Numbers* n = f ? f->numbers() : nullptr;
  return n ? *n : kNoNumbers;
}

const Texts& Record::texts(std::string_view key) const {
  const Field* f = find(key);
  const Texts* t = f ? f->texts() : nullptr;
  return t ? *t : kNoTexts;
}

const Record& Record::rec(std::string_view key) const {
  const Field* f = find(key);
  const Record* r = f ? f->record() : nullptr;
  return r ? *r : kEmptyRecord;
}

bool Record::isDynamic(std::string_view key) const {
  return value(key) == Value("dynamic");
}

Rgba Record::color01(std::string_view key) const {
  const Numbers& c = nums(key);
  if (c.size() < 3) return {1, 1, 1, 1};
  return {c[0] / 255.0, c[1] / 255.0, c[2] / 255.0, c.size() >= 4 ? c[3] / 255.0 : 1.0};
}

const Record& RecordTable::at(std::string_view name) const {
  if (const Record* r = find(name)) return *r;
  plat::log::write("PROBLEM: Constants." + tableName_ + " has no record '" + std::string(name) + "'");
  return kEmptyRecord;
}

const Record* RecordTable::find(std::string_view name) const {
  auto it = records_.find(name);
  return it == records_.end() ? nullptr : &it->second;
}

Record& RecordTable::mut(std::string_view name) {
  auto it = records_.find(name);
  if (it == records_.end()) {
    it = records_.emplace(std::string(name), Record()).first;
    it->second.name = std::string(name);
  }
  return it->second;
}

void RecordTable::set(std::string_view name, Record r) {
  r.name = std::string(name);
  records_[std::string(name)] = std::move(r);
}

// ================================================================ ConstantsHolder

namespace {

std::string setting(const plat::Settings* s, std::string_view path) {
  return s ? s->stringOr(path, {}) : std::string();
}

const Numbers kWhite{255, 255, 255, 255};
const Numbers kBlack{0, 0, 0, 255};

}  // namespace

std::pair<std::string, std::string> ConstantsHolder::franklinFontsFor(std::string_view platformName) {
  if (platformName == "Win") return {"Franklin Gothic Demi", "Franklin Gothic Demi Italic"};
  return {"FranklinGothic-Demi", "FranklinGothic-DemiItalic"};
}

ConstantsHolder::ConstantsHolder(const plat::DeviceProfile& device, const plat::Canvas& canvas,
                                 const plat::Settings* settings, std::string_view platformName) {
  // 1. Versions and game id are the member initialisers; the run environment:
  environment = device.simulator ? "simulator" : "device";

  // 2. Sizes. zoomEven never shows more than the canvas, so the viewable size is the visible area.
  const double visW = canvas.actualW(), visH = canvas.actualH();
  viewW = std::min<double>(contentW, visW);
  viewH = std::min<double>(contentH, visH);
  actualW = static_cast<int>(std::floor(visW + 1e-6));  // 1e-6: 575.99997 from float scaling is 576
  actualH = static_cast<int>(std::floor(visH + 1e-6));
  centerOffsetX = static_cast<int>(std::floor((contentW - actualW) / 2.0));
  centerOffsetY = static_cast<int>(std::floor((contentH - actualH) / 2.0));

  // 3. Build flags, phone or tablet layout, Kindle shift.
  isApple = device.platform == plat::PlatformKind::Apple;
  isAndroid = device.platform == plat::PlatformKind::Android;
  isAmazonKindle = device.platform == plat::PlatformKind::Kindle;
  isIPhone = actualW < (isApple ? 700 : 550);
  isIPad = !isIPhone;
  kindleOffset = isAmazonKindle ? 20 : 0;

  // 4. Fonts (the spaced names on "Win").
  const std::string name = platformName.empty() ? device.platformName() : std::string(platformName);
  std::tie(Franklin, FranklinItalic) = franklinFontsFor(name);

  // 5. Run-time fields: member initialisers (newPuzzlesThisSession 0, gameStage "main").

  // 6. Settings, then the records.
  baseTextFileURL = setting(settings, "server.baseTextFileURL");
  baseTextFileURLAndroid = setting(settings, "server.baseTextFileURLAndroid");
  baseRestoreURL = setting(settings, "server.baseRestoreURL");
  baseRestoreURLAndroid = setting(settings, "server.baseRestoreURLAndroid");
  appleProductID = setting(settings, "store.appleProductID");
  androidPackageName = setting(settings, "store.androidPackageName");
  amazonPackageName = setting(settings, "store.amazonPackageName");
  flurryKeyApple = setting(settings, "analytics.flurryKeyApple");
  flurryKeyAndroid = setting(settings, "analytics.flurryKeyAndroid");

  bgpoint = Record{{"x", 0}, {"y", 0}, {"width", 768}, {"height", 1024}};
  bgpoint.name = "bgpoint";
  buildLanding();
  buildGame();
  buildDialogue(settings);
}

const std::string& ConstantsHolder::updateFileName() const {
  return isApple ? updateFileNameApple : isAmazonKindle ? updateFileNameKindle : updateFileNameAndroid;
}
const std::string& ConstantsHolder::alertAdFileName() const {
  return isApple ? alertAdFileNameApple : isAmazonKindle ? alertAdFileNameKindle : alertAdFileNameAndroid;
}
const std::string& ConstantsHolder::bannerAdFileName() const {
  return isApple ? bannerAdFileNameApple : isAmazonKindle ? bannerAdFileNameKindle : bannerAdFileNameAndroid;
}
const std::string& ConstantsHolder::interstitialAdFileName() const {
  return isApple          ? interstitialAdFileNameApple
         : isAmazonKindle ? interstitialAdFileNameKindle
                          : interstitialAdFileNameAndroid;
}
const std::string& ConstantsHolder::storeID() const {
  return isApple ? appleProductID : isAmazonKindle ? amazonPackageName : androidPackageName;
}

// ---------------------------------------------------------------- landing: menus and status bar
//
// Positions: "dynamic" where the screen centres the part in the visible area itself. Status-bar
// parts are centred images (x, y their centre within the bar's frame; the bar spans y 0..50).

void ConstantsHolder::buildLanding() {
  auto& t = landing;
  t.set("mainbggfx_apple", {{"gfx", "gfx/bkg/ios_main_bkg.png"}, {"width", 768}, {"height", 1024}});
  t.set("mainbggfx_android", {{"gfx", "Default-Portrait_2X.png"}, {"width", 768}, {"height", 1024}});
  t.set("mainbggfx_amazon", {{"gfx", "Default-Portrait.png"}, {"width", 600}, {"height", 1024}});
  t.set("bggfx", {{"gfx", "gfx/bkg/landing_bkg.jpg"},
                  {"width", 768},
                  {"height", 1024},
                  {"x", "dynamic"},
                  {"y", "dynamic"}});
  t.set("bggfx_iphoneX", {{"gfx", "gfx/iphonex/landing_bkgX.jpg"},
                          {"width", 768},
                          {"height", 1252},
                          {"x", "dynamic"},
                          {"y", "dynamic"}});

  // The hub's buttons: left edges follow c +- xspace (c the visible centre), tops fixed.
  t.set("largeicon", {{"gfx", "gfx/misc/landing_large_icon.png"},
                      {"width", 640},
                      {"height", 640},
                      {"x", "dynamic"},
                      {"y", 380}});
  t.set("tobrinwords", {{"gfx", "gfx/misc/landing_tobrin_name.png"},
                        {"width", 370},
                        {"height", 85},
                        {"x", "dynamic"},
                        {"y", 106}});
  t.set("playbtnpt",
        {{"base", "gfx/btn/play_btn"}, {"width", 312}, {"height", 160}, {"x", "dynamic"}, {"y", 644}});
  t.set("smallplaybtnpt", {{"base", "gfx/btn/play_btn_small"},
                           {"width", 240},
                           {"height", 120},
                           {"xspace", 133},
                           {"x", "dynamic"},
                           {"y", 676}});
  t.set("smallskippedbtnpt", {{"base", "gfx/btn/skipped_btn_small"},
                              {"width", 240},
                              {"height", 120},
                              {"xspace", 133},
                              {"x", "dynamic"},
                              {"y", 676}});
  t.set("tobrinbtnpt", {{"base", "gfx/btn/tobrin_btn"},
                        {"width", 270},
                        {"height", 103},
                        {"xspace", 150},
                        {"x", "dynamic"},
                        {"y", 854}});
  t.set("settingsbtnpt", {{"base", "gfx/btn/settings_btn"},
                          {"width", 270},
                          {"height", 103},
                          {"xspace", 150},
                          {"x", "dynamic"},
                          {"y", 854}});

  // Status bar.
  t.set("statusbarpt",
        {{"gfx", "gfx/misc/top_menu_bar.png"}, {"width", 768}, {"height", 50}, {"x", "dynamic"}, {"y", 25}});
  // The notched bar is 122 high and raised by 69: its centre at 61 - 69.
  t.set("statusbarpt_iphonex", {{"gfx", "gfx/iphonex/top_menu_barX.png"},
                                {"width", 768},
                                {"height", 122},
                                {"x", "dynamic"},
                                {"y", -8},
                                {"raise", 69}});
  t.set("statusbackbtn",
        {{"base", "gfx/btn/top_bar_back_btn"}, {"width", 89}, {"height", 41}, {"x", 10}, {"y", 4}});
  t.set("statusplaybtn",
        {{"base", "gfx/btn/top_bar_play_btn"}, {"width", 89}, {"height", 41}, {"x", 10}, {"y", 4}});
  // Coin display at the right end: centre `rightinset` + half its width from the visible width.
  t.set("statuscoindisplay", {{"gfx", "gfx/misc/top_bar_coin_bkg.png"},
                              {"width", 104},
                              {"height", 43},
                              {"x", "dynamic"},
                              {"rightinset", 8},
                              {"y", 25}});
  // Coin and coin text relative to the coin display's centre.
  t.set("statuscoin",
        {{"gfx", "gfx/misc/top_bar_coin.png"}, {"width", 44}, {"height", 44}, {"x", -50}, {"y", 0}});
  t.set("statuscointext", {{"font", Franklin},
                           {"fontsize", 26},
                           {"textcolor", kWhite},
                           {"textalign", "center"},
                           {"x", 12},
                           {"y", 0},
                           {"textwidth", 76},
                           {"textheight", 36}});
  // Level display centred in the bar (moved right by the notch offset).
  t.set("statusleveldisplay", {{"gfx", "gfx/misc/top_bar_level_bkg.png"},
                               {"width", 160},
                               {"height", 43},
                               {"x", "dynamic"},
                               {"y", 25}});
  t.set("statuslevelstar",
        {{"gfx", "gfx/misc/star_icon.png"}, {"width", 32}, {"height", 32}, {"x", -58}, {"y", 0}});
  t.set("statusleveltext", {{"font", Franklin},
                            {"fontsize", 36},
                            {"textcolor", kWhite},
                            {"textalign", "center"},
                            {"x", 14},
                            {"y", 0},
                            {"textwidth", 120},
                            {"textheight", 40}});
}

// ---------------------------------------------------------------- game: scene, board, rows, picture

void ConstantsHolder::buildGame() {
  auto& t = game;
  t.set("bggfx", {{"gfx", "gfx/bkg/game_bkg.jpg"}, {"width", 768}, {"height", 1024}});
  t.set("bggfx_iphoneX", {{"gfx", "gfx/iphonex/game_bkgX.jpg"}, {"width", 768}, {"height", 1252}});

  // Clue picture and its credit bar.
  t.set("imagepathpt",
        {{"base", "gfx/images/"}, {"width", 520}, {"height", 520}, {"x", actualW / 2}, {"y", 330}});
  t.set("copyrightbtn", {{"base", "gfx/btn/copyright_overlay"},
                         {"width", 521},
                         {"height", 56},
                         {"fontsize", 22},
                         {"font", Franklin},
                         {"textcolor", kWhite},
                         {"soundname", "pop1"}});
  t.set("zoomoutbtn", {{"base", "gfx/btn/zoomout_btn"}, {"width", 52}, {"height", 52}});

  // Letter tile: stem + colour digit (0 grey, 1 blue, 2 pink, 3 yellow) + "_up.png" ...
  t.set("typeletterbkgpt", {{"base", "gfx/letters/ltr_bkg_"},
                            {"width", 64},
                            {"height", 64},
                            {"spacex", 70},
                            {"spacey", 70},
                            {"locx", 0},
                            {"locy", 774},
                            {"font", Franklin},
                            {"fontsize", 48},
                            {"textoffsety", -10},
                            {"textcolor", kBlack}});
  // Answer rows.
  t.set("answerletterbkgpt", {{"bkg", "gfx/letters/ans_letter_bkg_single.png"},
                              {"hyphen", "gfx/letters/ans_letter_bkg_hyphen.png"},
                              {"width", 48},
                              {"height", 48},
                              {"spacex", 45},
                              {"spacey", 56},
                              {"locx", 0},
                              {"locy", 544},
                              {"font", Franklin},
                              {"fontsize", 34},
                              {"textcolor", kWhite}});
  t.set("answerbars",
        {{"base", "gfx/misc/colored_bar_"}, {"width", 768}, {"height", 50}, {"x", 0}, {"y", 82}});
  t.set("answerbardefault",
        {{"gfx", "gfx/misc/colored_bar_default.png"}, {"width", 768}, {"height", 50}, {"x", 0}, {"y", 82}});
  // Bar shades by row: "1" blue, "2" pink, "3" yellow (0..255).
  t.set("answerbarcolors", {{"1", Numbers{153, 255, 255, 255}},
                            {"2", Numbers{255, 204, 255, 255}},
                            {"3", Numbers{255, 255, 153, 255}}});
  // Word in progress.
  t.set("activeanswerletterspt",
        {{"width", 64}, {"height", 64}, {"spacex", 50}, {"font", Franklin}, {"fontsize", 48}});
  t.set("activeanswerbkgpt",
        {{"base", "gfx/letters/active_answer_bkg_"}, {"width", 640}, {"height", 64}, {"y", 20}});

  // Board buttons.
  t.set("clearanswerbtnpt",
        {{"base", "gfx/btn/clear_btn"}, {"width", 64}, {"height", 64}, {"soundname", "badoomph"}});
  t.set("scramblelettersbtnpt",
        {{"base", "gfx/btn/scramble_btn"}, {"width", 64}, {"height", 64}, {"soundname", "success3"}});
  t.set("menubtnpt",
        {{"base", "gfx/btn/buy_menu_btn"}, {"width", 64}, {"height", 64}, {"soundname", "success2"}});
  // Corner buttons (top-left corners): share bottom-left, skip with its right edge at the visible width.
  t.set("socialbtnpt", {{"base", "gfx/btn/social_corner_btn"},
                        {"width", 80},
                        {"height", 80},
                        {"x", 0},
                        {"y", 944},
                        {"soundname", "nice3"}});
  t.set("skippuzzlebtnpt", {{"base", "gfx/btn/skip_corner_btn"},
                            {"width", 80},
                            {"height", 80},
                            {"x", actualW - 80},
                            {"y", 944},
                            {"soundname", "nice3"}});
  t.set("socialbtnpt_iphonex", {{"base", "gfx/iphonex/social_corner_btnX"},
                                {"width", 120},
                                {"height", 120},
                                {"x", -51},
                                {"y", 1009},
                                {"soundname", "nice3"}});
  t.set("skippuzzlebtnpt_iphonex", {{"base", "gfx/iphonex/skip_corner_btnX"},
                                    {"width", 120},
                                    {"height", 120},
                                    {"x", 404},
                                    {"y", 1009},
                                    {"soundname", "nice3"}});

  // Tutorials, the host's hint poses, the type overlay.
  t.set("tutorial", {{"gfx", "gfx/misc/tutorial_panel.png"},
                     {"width", 580},
                     {"height", 56},
                     {"topy", 30},
                     {"midy", 614},
                     {"boty", 998}});
  t.set("tutorialarrow", {{"gfx", "gfx/misc/tutorial_arrow.png"}, {"width", 74}, {"height", 118}});
  t.set("tutorialtobrin",
        {{"body", "gfx/tobrin/tobrin_blue_hands_pockets_downsized.png"}, {"width", 600}, {"height", 486}});
  t.set("typebtnpt",
        {{"base", "gfx/typegfx/type_btn_"}, {"width", 82}, {"height", 80}, {"soundname", "success3"}});
  t.set("cornervideobtnpt",
        {{"base", "gfx/btn/video_corner_btn"}, {"width", 80}, {"height", 80}, {"soundname", "success3"}});

  // Puzzle types.
  const std::pair<const char*, std::pair<const char*, const char*>> types[] = {
      {"ag", {"Ag", "Anagrams"}},   {"an", {"An", "Antonyms"}},  {"hg", {"Hg", "Homographs"}},
      {"hp", {"Hp", "Homophones"}}, {"qx", {"Qx", "Quillop"}},   {"sy", {"Sy", "Synonyms"}},
      {"rh", {"Rh", "Rhyming"}},    {"hy", {"Hy", "Hyphenated"}}};
  for (const auto& [code, cn] : types)
    t.set(std::string("typedata_") + code, {{"code", cn.first}, {"name", cn.second}});

  // Letter arrangements for 1..22 tiles: rows joined by ","; X a tile, A clear/scramble, B helpers.
  t.typearrangements = {"X,AB",
                        "XX,AB",
                        "XXX,AB",
                        "XXXX,AB",
                        "XXXXX,AB",
                        "XXXX,AXXB",
                        "XXXXX,AXXB",
                        "XXXXXX,AXXB",
                        "XXXXXX,AXXXB",
                        "XXXXXX,AXXXXB",
                        "XXXXXX,XXXXX,AB",
                        "XXXXXX,XXXXXX,AB",
                        "XXXXXX,XXXXX,AXXB",
                        "XXXXXX,XXXXXX,AXXB",
                        "XXXXXX,XXXXXX,AXXXB",
                        "XXXXXXX,XXXXXX,AXXXB",
                        "XXXXXXX,XXXXXXX,AXXXB",
                        "XXXXXXXX,XXXXXXX,AXXXB",
                        "XXXXXXXX,XXXXXXXX,AXXXB",
                        "XXXXXXXX,XXXXXXXX,AXXXXB",
                        "XXXXXXXX,XXXXXXXX,AXXXXXB",
                        "XXXXXXXX,XXXXXXXX,AXXXXXXB"};

  // ---- our choices (see the dialogue section for the rest)
  // The host's hint poses: base + 1..6 + ".png".
  t.set("hinttobrin", {{"base", "gfx/tobrin/tobrin_hint_pose_"}, {"width", 600}, {"height", 374}});
  // Flying coin of the end-of-puzzle dialogue and the streak panel, in the dialogue's frame
  // (origin at the canvas centre): the row sits between the star (y 10) and the buttons (y 280);
  // the flight ends on the status bar's coin counter (bar centre y 25 = 25 - 512).
  t.set("largecoin", {{"gfx", "gfx/misc/large_coin.png"},
                      {"width", 60},
                      {"height", 60},
                      {"y", 150},
                      {"spacex", 70},
                      {"flyendy", -487}});
}

// ---------------------------------------------------------------- dialogue: dialogues and menus

void ConstantsHolder::buildDialogue(const plat::Settings* settings) {
  auto& t = dialogue;
  t.emailusaddress = setting(settings, "contact.emailusaddress");

  // End-of-puzzle dialogue (its frame's origin is the canvas centre).
  t.set("gameovertitle",
        {{"font", Franklin}, {"fontsize", 80}, {"textcolor", kWhite}, {"textalign", "center"}, {"y", -400}});
  t.set("gameoversubtitle",
        {{"font", Franklin}, {"fontsize", 36}, {"textcolor", kWhite}, {"textalign", "center"}, {"y", -330}});
  t.set("endiconpt", {{"gfx", "gfx/misc/large_star_icon.png"}, {"width", 128}, {"height", 128}, {"y", 10}});
  t.set("gameovericontext",
        {{"font", Franklin}, {"fontsize", 48}, {"textcolor", kBlack}, {"textalign", "center"}, {"y", 15}});
  t.set("gameovercontinuebtn",
        {{"base", "gfx/btn/continue_btn"}, {"width", 270}, {"height", 103}, {"y", 280}});
  t.set("gameoverfacebookbtn",
        {{"base", "gfx/btn/facebook_endgame_btn"}, {"width", 270}, {"height", 103}, {"y", 280}});

  t.set("icondialoguebkg", {{"gfx", "gfx/bkg/icondialogue_bkg.png"}, {"width", 500}, {"height", 500}});

  // Pagers of the privacy and the about-the-author scenes (maskY rewritten at every entry).
  const Record pager{{"pagewidth", 520}, {"pageheight", 928}, {"spaceX", 520}, {"pagemaxX", 124},
                     {"maskX", 384},     {"maskY", 534},      {"pageY", 70}};
  t.set("privacypositions", pager);
  t.set("abouttbvpositions", pager);
  t.privacypages = {"gfx/dialogue/privacy_page_0001.jpg", "gfx/dialogue/privacy_page_0002.jpg",
                    "gfx/dialogue/privacy_page_0003.jpg", "gfx/dialogue/privacy_page_0001B.jpg"};
  t.abouttbvpages = {"gfx/dialogue/about_tobrin_0001.jpg", "gfx/dialogue/about_tobrin_0002.jpg",
                     "gfx/dialogue/about_tobrin_0003.jpg", "gfx/dialogue/about_tobrin_0004.jpg",
                     "gfx/dialogue/about_tobrin_0005.jpg"};
  t.set("abouttbvemailbtn",
        {{"base", "gfx/btn/email_btn"}, {"width", 268}, {"height", 96}, {"x", 2206}, {"y", 768}});
  t.set("abouttbvspindrelbtn",
        {{"base", "gfx/btn/spindrel_btn"}, {"width", 212}, {"height", 278}, {"x", 1583}, {"y", 572}});
  t.set("abouttbvappbtns", {{"base", "gfx/btn/app_btn_"},
                            {"width", 410},
                            {"height", 48},
                            {"x", 2128},
                            {"y", 262},
                            {"spacey", 55},
                            {"order", "vv,qxo,pdn,gnyr"}});

  // ==============================================================================================
  // OUR CHOICES. Values the game leaves to us, in one place. Sizes fit the 768 x 1024 canvas and
  // a 576-wide (16:9) visible area; 0..255 colours. Image paths not yet in the asset manifests
  // are listed in the frame's notes for the asset generator.
  // ==============================================================================================

  // Economy. Solving pays 2 (then 3, 4, 5 from levels 50, 250, 750) and streaks up to 40, so a
  // new player can afford a couple of helpers and earns the cheapest one in about five puzzles.
  t.initialCoins = 50;
  t.hintCoinAmounts = Record{{"showletters", 25}, {"colorletters", 15}, {"tobrinhint", 10}};
  t.hintCoinAmounts.name = "hintCoinAmounts";
  // The levels at which the coins per puzzle rise (and a coin alert shows): the rate prompt keeps off them.
  t.coinsIncreaseLevels = {50, 250, 750};

  // Fonts and colours of the text ticker.
  MyriadBold = "MyriadPro-Bold";
  textPurple = {0.4, 0.2, 0.4, 1};

  // End-of-puzzle video offer: centred below continue/share.
  t.set("gameovervideobtn",
        {{"base", "gfx/btn/video_endgame_btn"}, {"width", 270}, {"height", 103}, {"y", 400}});

  // Streak panel, 520 x 660, placed with its top-left corner at streaklocation on the canvas
  // (below the status bar, above the dialogue's buttons); positions inside the panel.
  t.set("streaklocation", {{"x", 124}, {"y", 80}});
  t.set("streakborder",
        {{"gfx", "gfx/dialogue/streak_border.png"}, {"width", 520}, {"height", 660}, {"x", 0}, {"y", 0}});
  // Title image: base + "1" (days 1-9) or "2" (day 10) + type.
  t.set("streaktitle", {{"base", "gfx/dialogue/streak_title_"},
                        {"type", ".png"},
                        {"width", 480},
                        {"height", 100},
                        {"x", 20},
                        {"y", 16}});
  // Day markers: base + day (1..10) + type; two rows of five.
  t.set("streakday", {{"basedone", "gfx/dialogue/streak_day_done_"},
                      {"basenot", "gfx/dialogue/streak_day_not_"},
                      {"type", ".png"},
                      {"width", 80},
                      {"height", 80},
                      {"startx", 40},
                      {"starty", 132},
                      {"spacex", 92},
                      {"spacey", 96}});
  t.set("streaktext", {{"locx", 30},
                       {"topy", 320},
                       {"boty", 440},
                       {"textwidth", 460},
                       {"textheight", 110},
                       {"font", Franklin},
                       {"fontsize", 28},
                       {"textcolor", kWhite},
                       {"textalign", "center"}});
  t.set("comparedatetext", {{"locx", 30},
                            {"locy", 550},
                            {"textwidth", 460},
                            {"textheight", 56},
                            {"font", Franklin},
                            {"fontsize", 20},
                            {"textcolor", kWhite},
                            {"textalign", "center"}});

  // Host's hint panel: 748 wide so that the pull tab (at 748) stays on screen when pushed back;
  // the texts sit right of the host figure, in a 296-wide column centred on x 428.
  t.set("hintbkg", {{"gfx", "gfx/dialogue/hint_bkg.png"}, {"width", 748}, {"height", 540}});
  t.set("tobrinhinttitle", {{"font", Franklin},
                            {"fontsize", 30},
                            {"textcolor", Numbers{255, 220, 60, 255}},
                            {"textalign", "center"},
                            {"textwidth", 296}});
  t.set("tobrinhintbody", {{"wrappingwidth", 296},
                           {"font", Franklin},
                           {"fontsize", 28},
                           {"textcolor", kWhite},
                           {"textalign", "center"}});
  t.set("taphidetext", {{"font", Franklin},
                        {"fontsize", 18},
                        {"textcolor", Numbers{255, 255, 255, 200}},
                        {"textalign", "center"}});
  t.set("hintslidebtn", {{"base", "gfx/btn/hint_slide_btn"}, {"width", 56}, {"height", 180}});

  // Helpers menu: a 540-wide panel (its centre line 270 from its left edge), top at y 170;
  // positions inside the panel. Buttons 440 x 100 with the label on the left part of the image,
  // the coin stack and the price on the right.
  t.set("helpermenubkg",
        {{"gfx", "gfx/dialogue/helpermenu_bkg.png"}, {"width", 540}, {"height", 600}, {"y", 170}});
  t.set("helpermenutitle", {{"x", 270},
                            {"y", 52},
                            {"font", Franklin},
                            {"fontsize", 48},
                            {"textcolor", kWhite},
                            {"textalign", "center"}});
  t.set("hintprice", {{"font", Franklin}, {"fontsize", 30}, {"textcolor", kWhite}, {"textalign", "center"}});
  t.set("helpercoins", {{"gfx", "gfx/misc/helper_coins.png"}, {"width", 48}, {"height", 48}});
  const auto helperButton = [](const char* base, int y) {
    return Record{{"base", base},  {"width", 440},        {"height", 100}, {"x", 0},
                  {"y", y},        {"textcolor", kWhite}, {"coinx", 404},  {"coiny", y + 50},
                  {"pricex", 452}, {"pricey", y + 50}};
  };
  t.set("showlettersbtn", helperButton("gfx/btn/helper_showletters_btn", 110));
  t.set("colorlettersbtn", helperButton("gfx/btn/helper_colorletters_btn", 230));
  t.set("tobrinhintbtn", helperButton("gfx/btn/helper_tobrinhint_btn", 350));
  t.set("cancelbtn", {{"base", "gfx/btn/helper_cancel_btn"},
                      {"width", 240},
                      {"height", 80},
                      {"y", 490},
                      {"horizspace", 0},
                      {"textcolor", kWhite}});

  // Share graphic: the text column (-142) and the 260 x 260 board capture (+142) side by side.
  t.set("capturegfx", {{"gfx", "gfx/misc/capture_bkg.png"}, {"width", 560}, {"height", 290}});

  // Skipped-puzzles panel: fits a 576-wide visible area (left edge 384 - 280 - 96 = 8).
  t.set("skippingbkg", {{"gfx", "gfx/dialogue/skipping_bkg.png"}, {"width", 560}, {"height", 920}});

  // Restore-code dialogue: buttons 180 wide, their tops 156 below the panel centre, the close
  // button from 200 left of the centre, RESTORE from 20 right of it.
  t.set("restorebkg", {{"gfx", "gfx/dialogue/restore_bkg.png"}, {"width", 480}, {"height", 480}});
  t.set("restorebtn", {{"base", "gfx/btn/restore_btn"}, {"width", 180}, {"height", 64}});
  t.set("restoreclosebtn", {{"base", "gfx/btn/restoreclose_btn"},
                            {"width", 180},
                            {"height", 64},
                            {"horizspace", 20},
                            {"textcolor", kWhite}});

  // Settings panel (520 x 860 centred at y 537); toggles and buttons centred on it, y from its top.
  t.set("settingsbkg", {{"gfx", "gfx/dialogue/settings_bkg.png"},
                        {"gfx2", "gfx/dialogue/settings_bkg_top.png"},
                        {"width", 520},
                        {"height", 860}});
  t.set("showdefbtn", {{"base", "gfx/btn/showdef_toggle_"}, {"width", 400}, {"height", 90}, {"y", 130}});
  t.set("settingssoundbtn",
        {{"base", "gfx/btn/sound_toggle_"}, {"width", 400}, {"height", 90}, {"x", 60}, {"y", 250}});
  t.set("settingstutorialbtn",
        {{"base", "gfx/btn/settings_tutorial_btn"}, {"width", 400}, {"height", 90}, {"y", 390}});
  t.set("settingsprivacybtn",
        {{"base", "gfx/btn/settings_privacy_btn"}, {"width", 400}, {"height", 90}, {"y", 510}});
  t.set("settingsemailbtn",
        {{"base", "gfx/btn/settings_email_btn"}, {"width", 400}, {"height", 90}, {"y", 630}});
  t.set("settingsgooglebtn", {{"y", 740}});

  // Privacy consent toggles, one size, on page 1 of the strip (x 0..520, page 928 high).
  t.set("analyticsbtn",
        {{"base", "gfx/btn/analytics_toggle_"}, {"width", 440}, {"height", 90}, {"x", 40}, {"y", 640}});
  t.set("userconsentbtn",
        {{"base", "gfx/btn/adconsent_toggle_"}, {"width", 440}, {"height", 90}, {"x", 40}, {"y", 760}});

  // Own banners: every product code an order may name ("ours" draws hzm, qxo, rivu, vv; "kop" is
  // never valid) and the about-the-author apps (vv, qxo, pdn, gnyr). Pictures base + N + ".jpg"; a
  // 320-wide design on phones (height scaled to the visible width), 90 high on tablets. Store ids
  // are settings.
  for (const char* code : {"hzm", "qxo", "rivu", "vv", "pdn", "gnyr", "qxb", "pdk"}) {
    const std::string c = code, s = "ourApps." + c + ".";
    Record links{{"iphone", setting(settings, s + "iphone")},
                 {"ipad", setting(settings, s + "ipad")},
                 {"android", setting(settings, s + "android")},
                 {"kindle", setting(settings, s + "kindle")}};
    links.name = "appstorelinks";
    t.set("ourBanner_" + c, {{"numads", 2},
                             {"iphonebase", "gfx/ourads/" + c + "_phone_"},
                             {"ipadbase", "gfx/ourads/" + c + "_tablet_"},
                             {"iphonedims", Numbers{320, 50}},
                             {"ipaddims", Numbers{768, 90}},
                             {"appstorelinks", std::move(links)}});
  }
}

}  // namespace qp
