/*
 * Builds the game's constants for chosen platforms and window sizes, then checks the layout
 * numbers, flags, settings and drawing records that come out. The tests get their holder from one
 * local helper, which turns a platform kind and a window size into the device and canvas the
 * constructor wants, so they share no state and can run in any order. Expected values are mostly
 * in canvas units of 768 x 1024, where the window's shape decides how much of the width is visible
 * and how far in it starts. The record tests look up tables by name and use a log capture where a
 * lookup must, or must not, leave a PROBLEM line. Only the last test writes to a holder; the
 * others read it.
 */
#include "frame/constantsHolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "frame/arrayUtils.h"
#include "platform/display/stage.h"
#include "platform/system/device.h"
#include "platform/system/log.h"
#include "platform/system/settings.h"

namespace {

using plat::PlatformKind;

struct Screen {
  PlatformKind kind;
  int windowW, windowH;
};

// Makes a holder from a fresh device and canvas. The defaults stand for the plain case: no
// settings, a real device, no platform name. The device and canvas are locals, gone by the time a
// test reads the returned holder.
qp::ConstantsHolder build(PlatformKind kind, int w, int h, const plat::Settings* settings = nullptr,
                          bool simulator = false, std::string_view platformName = {}) {
  plat::DeviceProfile device;
  device.platform = kind;
  device.simulator = simulator;
  // Only the window's size is set. The 768 x 1024 content area the tests expect is therefore what
  // comes out without asking for it, whatever the window.
  plat::Canvas canvas;
  canvas.windowW = w;
  canvas.windowH = h;
  return qp::ConstantsHolder(device, canvas, settings, platformName);
}

// A short name for trace messages, so that a failure inside a loop over builds says which build it
// was.
const char* kindName(PlatformKind k) {
  return plat::platformKindName(k);
}

// ---------------------------------------------------------------- geometry and flags

TEST(ConstantsHolderGeometry, VisibleAreaAndCentringOffsets) {
  // The window is scaled so that the canvas's height of 1024 fills it, and the visible width
  // follows from its shape, capped at 768. For 1080 x 1920 that is 1024 * 1080 / 1920 = 576, and
  // the left offset is half of what is hidden, (768 - 576) / 2 = 96. For 2560 x 1080 the same sum
  // gives about 2427, so the cap holds and the offset is 0.
  struct Case {
    int w, h;
    int actualW, actualH, offX, offY;
  } cases[] = {
      {768, 1024, 768, 1024, 0, 0},     // the canvas's own 3:4
      {1536, 2048, 768, 1024, 0, 0},    // 3:4 at twice the size
      {1080, 1920, 576, 1024, 96, 0},   // 16:9 portrait
      {1125, 2436, 472, 1024, 148, 0},  // 19.5:9 portrait, rounded down
      {1024, 768, 768, 1024, 0, 0},     // landscape window: the whole canvas, between margins
      {2560, 1080, 768, 1024, 0, 0},    // 21:9
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const auto k = build(PlatformKind::Android, c.w, c.h);
    EXPECT_EQ(k.contentW, 768);
    EXPECT_EQ(k.contentH, 1024);
    EXPECT_EQ(k.actualW, c.actualW);
    EXPECT_EQ(k.actualH, c.actualH);
    EXPECT_EQ(k.centerOffsetX, c.offX);
    EXPECT_EQ(k.centerOffsetY, c.offY);
    // The tolerance of 1 leaves room for the fraction that the whole-number width drops: 1125 x
    // 2436 works out at about 472.9, while actualW is 472.
    EXPECT_NEAR(k.viewW, c.actualW, 1.0);
    EXPECT_NEAR(k.viewH, c.actualH, 1.0);
    // The background point keeps the full canvas size even where less of it is visible, so it must
    // not be used as the visible area.
    EXPECT_EQ(k.bgpoint.num("width"), 768);
    EXPECT_EQ(k.bgpoint.num("height"), 1024);
  }
}

// The same visible width can mean a phone on one build and a tablet on another. Android and Kindle
// switch at 550, Apple at 700, and the limit itself already counts as a tablet.
TEST(ConstantsHolderGeometry, PhoneOrTabletThresholdDependsOnTheBuild) {
  // Windows 1024 high have a scale of 1, so their width is the visible width and the rows can sit
  // right on each side of a limit. The 1080 x 1920 rows show that the scaled width is what counts:
  // 576 is past 550 but short of 700, although the window is 1080 wide.
  struct Case {
    PlatformKind kind;
    int w, h;
    bool phone;
  } cases[] = {
      {PlatformKind::Android, 549, 1024, true},   {PlatformKind::Android, 550, 1024, false},
      {PlatformKind::Kindle, 549, 1024, true},    {PlatformKind::Kindle, 550, 1024, false},
      {PlatformKind::Apple, 699, 1024, true},     {PlatformKind::Apple, 700, 1024, false},
      {PlatformKind::Android, 1080, 1920, false},  // 16:9 is 576 wide: a tablet on Android
      {PlatformKind::Apple, 1080, 1920, true},     // and a phone on Apple
      {PlatformKind::Apple, 768, 1024, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(kindName(c.kind)) + " " + std::to_string(c.w));
    const auto k = build(c.kind, c.w, c.h);
    EXPECT_EQ(k.isIPhone, c.phone);
    EXPECT_NE(k.isIPhone, k.isIPad);  // exactly one
  }
}

// Each kind sets its own flag and no other. A Kindle is not counted as Android here, so code that
// means both has to test both flags.
TEST(ConstantsHolderGeometry, BuildFlagsKindleOffsetAndEnvironment) {
  struct Case {
    PlatformKind kind;
    bool apple, android, kindle;
    int kindleOffset;
  } cases[] = {{PlatformKind::Apple, true, false, false, 0},
               {PlatformKind::Android, false, true, false, 0},
               {PlatformKind::Kindle, false, false, true, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(kindName(c.kind));
    const auto k = build(c.kind, 768, 1024);
    EXPECT_EQ(k.isApple, c.apple);
    EXPECT_EQ(k.isAndroid, c.android);
    EXPECT_EQ(k.isAmazonKindle, c.kindle);
    EXPECT_EQ(k.kindleOffset, c.kindleOffset);
    // The environment follows the device's simulator flag, which the helper leaves off by default;
    // the line after the loop turns it on.
    EXPECT_EQ(k.environment, "device");
    EXPECT_EQ(k.gameStage, "main");
    // Starting values of a new holder: they do not depend on the build, and neither does the
    // release version.
    EXPECT_EQ(k.newPuzzlesThisSession, 0);
    EXPECT_EQ(k.releaseVersion(), "2.40");
  }
  EXPECT_EQ(build(PlatformKind::Android, 768, 1024, nullptr, true).environment, "simulator");
}

// The font spelling is chosen by the platform name, not by the platform kind: both the first and
// the second holder are Android builds, and only the one named "Win" gets names with spaces.
TEST(ConstantsHolderGeometry, FontsCarrySpacedNamesOnWin) {
  const auto android = build(PlatformKind::Android, 768, 1024);
  EXPECT_EQ(android.Franklin, "FranklinGothic-Demi");
  EXPECT_EQ(android.FranklinItalic, "FranklinGothic-DemiItalic");
  const auto win = build(PlatformKind::Android, 768, 1024, nullptr, false, "Win");
  EXPECT_EQ(win.Franklin, "Franklin Gothic Demi");
  EXPECT_EQ(win.FranklinItalic, "Franklin Gothic Demi Italic");
  // Records that name the font follow it.
  EXPECT_EQ(win.game.at("typeletterbkgpt").str("font"), "Franklin Gothic Demi");
  EXPECT_EQ(build(PlatformKind::Apple, 768, 1024).Franklin, "FranklinGothic-Demi");
}

// ---------------------------------------------------------------- settings

TEST(ConstantsHolderSettings, WithoutSettingsTheSettingFieldsAreEmpty) {
  // The helper passes a null settings pointer here, so this also shows that a holder can be built
  // without any settings at all.
  const auto k = build(PlatformKind::Android, 768, 1024);
  EXPECT_EQ(k.baseTextFileURLAndroid, "");
  EXPECT_EQ(k.androidPackageName, "");
  EXPECT_EQ(k.flurryKeyAndroid, "");
  EXPECT_EQ(k.dialogue.emailusaddress, "");
  // The fallback "x" tells an existing field from a missing one. If the android link were absent,
  // strOr would return "x" and the check would fail, so the record must carry the field even when
  // no setting fills it.
  EXPECT_EQ(k.dialogue.at("ourBanner_qxo").rec("appstorelinks").strOr("android", "x"), "");
  EXPECT_EQ(k.updateFileNameAndroid, "vurovir_update_android.txt");  // compiled in, not a setting
}

TEST(ConstantsHolderSettings, SettingsFillTheirFieldsAndEachBuildPicksItsOwn) {
  plat::Settings s;
  // Every value differs from the others that could be confused with it, such as the http and https
  // addresses, so picking the wrong build's setting cannot pass unnoticed.
  auto j = plat::json::parse(R"({
    "store": {"appleProductID": "123", "androidPackageName": "org.a", "amazonPackageName": "org.k"},
    "analytics": {"flurryKeyApple": "APPLEKEY", "flurryKeyAndroid": "DROIDKEY"},
    "server": {"baseTextFileURL": "https://h/quillop/apptextfiles/", "baseTextFileURLAndroid": "http://h/quillop/apptextfiles/",
               "baseRestoreURL": "https://h/quillop/restore/", "baseRestoreURLAndroid": "http://h/quillop/restore/"},
    "contact": {"emailusaddress": "author@example.org"},
    "ourApps": {"vv": {"iphone": "11", "ipad": "12", "android": "org.vv", "kindle": "org.vv.k"}}})");
  // The parse result is dereferenced two lines down, so the test has to stop here if the text did
  // not parse.
  ASSERT_TRUE(j);
  s.merge(*j);
  // One row per build with what its accessors must pick. Kindle shares Android's text and restore
  // addresses and its analytics key, but has a store ID and file names of its own.
  struct Case {
    PlatformKind kind;
    const char *textBase, *restoreBase, *store, *key, *update, *ads;
  } cases[] = {
      {PlatformKind::Apple, "https://h/quillop/apptextfiles/", "https://h/quillop/restore/", "123",
       "APPLEKEY", "vurovir_update_apple.txt", "vurovir_bannerads_apple2.txt"},
      {PlatformKind::Android, "http://h/quillop/apptextfiles/", "http://h/quillop/restore/", "org.a",
       "DROIDKEY", "vurovir_update_android.txt", "vurovir_bannerads_android2.txt"},
      {PlatformKind::Kindle, "http://h/quillop/apptextfiles/", "http://h/quillop/restore/", "org.k",
       "DROIDKEY", "vurovir_update_kindle.txt", "vurovir_bannerads_kindle2.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(kindName(c.kind));
    const auto k = build(c.kind, 768, 1024, &s);
    EXPECT_EQ(k.textFileBaseURL(), c.textBase);
    EXPECT_EQ(k.restoreBaseURL(), c.restoreBase);
    EXPECT_EQ(k.storeID(), c.store);
    EXPECT_EQ(k.flurryKey(), c.key);
    EXPECT_EQ(k.updateFileName(), c.update);
    EXPECT_EQ(k.bannerAdFileName(), c.ads);
    EXPECT_EQ(k.dialogue.emailusaddress, "author@example.org");
    // The app's links are filled for all four stores whichever build is running; choosing among
    // them is left to the reader. The "vv" under ourApps ends up in the record named ourBanner_vv.
    const auto& links = k.dialogue.at("ourBanner_vv").rec("appstorelinks");
    EXPECT_EQ(links.str("iphone"), "11");
    EXPECT_EQ(links.str("ipad"), "12");
    EXPECT_EQ(links.str("android"), "org.vv");
    EXPECT_EQ(links.str("kindle"), "org.vv.k");
  }
}

// ---------------------------------------------------------------- records

// Every record a reader asks for, with the fields it reads. A missing one would leave a screen
// drawing an empty image at 0 x 0.
TEST(ConstantsHolderRecords, EveryRecordHasTheFieldsItsReadersUse) {
  const auto k = build(PlatformKind::Android, 768, 1024);
  // The rows point at tables inside the holder above, so that holder has to outlive the list. A
  // field is listed when a reader needs it; a record may have more than its row names.
  struct Case {
    const qp::RecordTable* table;
    const char* record;
    std::vector<const char*> fields;
  } cases[] = {
      {&k.landing, "mainbggfx_apple", {"gfx", "width", "height"}},
      {&k.landing, "mainbggfx_android", {"gfx", "width", "height"}},
      {&k.landing, "mainbggfx_amazon", {"gfx", "width", "height"}},
      {&k.landing, "bggfx", {"gfx", "width", "height"}},
      {&k.landing, "bggfx_iphoneX", {"gfx", "width", "height"}},
      {&k.landing, "largeicon", {"gfx", "width", "height", "y"}},
      {&k.landing, "tobrinwords", {"gfx", "width", "height", "y"}},
      {&k.landing, "playbtnpt", {"base", "width", "height", "y"}},
      {&k.landing, "smallplaybtnpt", {"base", "width", "height", "xspace", "y"}},
      {&k.landing, "smallskippedbtnpt", {"base", "width", "height", "xspace", "y"}},
      {&k.landing, "tobrinbtnpt", {"base", "width", "height", "xspace", "y"}},
      {&k.landing, "settingsbtnpt", {"base", "width", "height", "xspace", "y"}},
      {&k.landing, "statusbarpt", {"gfx", "width", "height", "y"}},
      {&k.landing, "statusbarpt_iphonex", {"gfx", "width", "height", "y"}},
      {&k.landing, "statusbackbtn", {"base", "width", "height"}},
      {&k.landing, "statusplaybtn", {"base", "width", "height"}},
      {&k.landing, "statuscoindisplay", {"gfx", "width", "height", "y"}},
      {&k.landing, "statuscoin", {"gfx", "width", "height", "x", "y"}},
      {&k.landing, "statuscointext", {"font", "fontsize", "textcolor", "textalign"}},
      {&k.landing, "statusleveldisplay", {"gfx", "width", "height", "y"}},
      {&k.landing, "statuslevelstar", {"gfx", "width", "height", "x", "y"}},
      {&k.landing, "statusleveltext", {"font", "fontsize", "textcolor", "textalign"}},
      {&k.game, "bggfx", {"gfx", "width", "height"}},
      {&k.game, "bggfx_iphoneX", {"gfx", "width", "height"}},
      {&k.game, "imagepathpt", {"base", "width", "height", "x", "y"}},
      {&k.game, "copyrightbtn", {"base", "width", "height", "fontsize", "textcolor"}},
      {&k.game, "zoomoutbtn", {"base", "width", "height"}},
      {&k.game,
       "typeletterbkgpt",
       {"base", "width", "height", "spacex", "spacey", "locx", "locy", "font", "fontsize", "textoffsety",
        "textcolor"}},
      {&k.game,
       "answerletterbkgpt",
       {"bkg", "hyphen", "width", "height", "spacex", "spacey", "locx", "locy", "font", "fontsize",
        "textcolor"}},
      {&k.game, "answerbars", {"base", "width", "height", "x", "y"}},
      {&k.game, "answerbardefault", {"gfx", "width", "height", "x", "y"}},
      {&k.game, "answerbarcolors", {"1", "2", "3"}},
      {&k.game, "activeanswerletterspt", {"width", "height", "spacex", "font", "fontsize"}},
      {&k.game, "activeanswerbkgpt", {"base", "width", "height", "y"}},
      {&k.game, "clearanswerbtnpt", {"base", "width", "height", "soundname"}},
      {&k.game, "scramblelettersbtnpt", {"base", "width", "height", "soundname"}},
      {&k.game, "menubtnpt", {"base", "width", "height"}},
      {&k.game, "socialbtnpt", {"base", "width", "height", "x", "y"}},
      {&k.game, "skippuzzlebtnpt", {"base", "width", "height", "x", "y"}},
      {&k.game, "socialbtnpt_iphonex", {"base", "width", "height", "x", "y"}},
      {&k.game, "skippuzzlebtnpt_iphonex", {"base", "width", "height", "x", "y"}},
      {&k.game, "tutorial", {"gfx", "width", "height", "topy", "midy", "boty"}},
      {&k.game, "tutorialarrow", {"gfx", "width", "height"}},
      {&k.game, "tutorialtobrin", {"body", "width", "height"}},
      {&k.game, "hinttobrin", {"base", "width", "height"}},
      {&k.game, "typebtnpt", {"base", "width", "height", "soundname"}},
      {&k.game, "cornervideobtnpt", {"base", "width", "height", "soundname"}},
      {&k.game, "largecoin", {"gfx", "width", "height", "y", "spacex", "flyendy"}},
      {&k.dialogue, "gameovertitle", {"font", "fontsize", "textcolor", "textalign", "y"}},
      {&k.dialogue, "gameoversubtitle", {"font", "fontsize", "textcolor", "textalign", "y"}},
      {&k.dialogue, "endiconpt", {"gfx", "width", "height", "y"}},
      {&k.dialogue, "gameovericontext", {"font", "fontsize", "textcolor", "y"}},
      {&k.dialogue, "gameovercontinuebtn", {"base", "width", "height", "y"}},
      {&k.dialogue, "gameoverfacebookbtn", {"base", "width", "height", "y"}},
      {&k.dialogue, "gameovervideobtn", {"base", "width", "height", "y"}},
      {&k.dialogue, "icondialoguebkg", {"gfx", "width", "height"}},
      {&k.dialogue,
       "privacypositions",
       {"pagewidth", "pageheight", "spaceX", "pagemaxX", "maskX", "maskY", "pageY"}},
      {&k.dialogue,
       "abouttbvpositions",
       {"pagewidth", "pageheight", "spaceX", "pagemaxX", "maskX", "maskY", "pageY"}},
      {&k.dialogue, "abouttbvemailbtn", {"base", "width", "height", "x", "y"}},
      {&k.dialogue, "abouttbvspindrelbtn", {"base", "width", "height", "x", "y"}},
      {&k.dialogue, "abouttbvappbtns", {"base", "width", "height", "x", "y", "order"}},
      {&k.dialogue, "streaklocation", {"x", "y"}},
      {&k.dialogue, "streaktitle", {"base", "type", "width", "height", "x", "y"}},
      {&k.dialogue, "streakborder", {"gfx", "width", "height", "x", "y"}},
      {&k.dialogue,
       "streakday",
       {"basedone", "basenot", "type", "width", "height", "startx", "starty", "spacex", "spacey"}},
      {&k.dialogue,
       "streaktext",
       {"locx", "topy", "boty", "textwidth", "textheight", "font", "fontsize", "textalign"}},
      {&k.dialogue,
       "comparedatetext",
       {"locx", "locy", "textwidth", "textheight", "font", "fontsize", "textalign"}},
      {&k.dialogue, "hintbkg", {"gfx", "width", "height"}},
      {&k.dialogue, "tobrinhinttitle", {"font", "fontsize", "textcolor", "textalign"}},
      {&k.dialogue, "tobrinhintbody", {"wrappingwidth", "font", "fontsize"}},
      {&k.dialogue, "taphidetext", {"font", "fontsize", "textcolor", "textalign"}},
      {&k.dialogue, "hintslidebtn", {"base", "width", "height"}},
      {&k.dialogue, "helpermenubkg", {"gfx", "width", "height", "y"}},
      {&k.dialogue, "helpermenutitle", {"x", "y", "font", "fontsize", "textcolor", "textalign"}},
      {&k.dialogue, "hintprice", {"font", "fontsize", "textcolor", "textalign"}},
      {&k.dialogue, "helpercoins", {"gfx", "width", "height"}},
      {&k.dialogue,
       "showlettersbtn",
       {"base", "width", "height", "x", "y", "textcolor", "coinx", "coiny", "pricex", "pricey"}},
      {&k.dialogue,
       "colorlettersbtn",
       {"base", "width", "height", "x", "y", "textcolor", "coinx", "coiny", "pricex", "pricey"}},
      {&k.dialogue,
       "tobrinhintbtn",
       {"base", "width", "height", "x", "y", "textcolor", "coinx", "coiny", "pricex", "pricey"}},
      {&k.dialogue, "cancelbtn", {"base", "width", "height", "y", "horizspace", "textcolor"}},
      {&k.dialogue, "capturegfx", {"gfx", "width", "height"}},
      {&k.dialogue, "skippingbkg", {"gfx", "width", "height"}},
      {&k.dialogue, "restorebkg", {"gfx", "width", "height"}},
      {&k.dialogue, "restorebtn", {"base", "width", "height"}},
      {&k.dialogue, "restoreclosebtn", {"base", "width", "height", "horizspace", "textcolor"}},
      {&k.dialogue, "settingsbkg", {"gfx", "gfx2", "width", "height"}},
      {&k.dialogue, "showdefbtn", {"base", "width", "height", "y"}},
      {&k.dialogue, "settingssoundbtn", {"base", "width", "height", "x", "y"}},
      {&k.dialogue, "settingstutorialbtn", {"base", "width", "height", "y"}},
      {&k.dialogue, "settingsprivacybtn", {"base", "width", "height", "y"}},
      {&k.dialogue, "settingsemailbtn", {"base", "width", "height", "y"}},
      {&k.dialogue, "settingsgooglebtn", {"y"}},
      {&k.dialogue, "analyticsbtn", {"base", "width", "height", "x", "y"}},
      {&k.dialogue, "userconsentbtn", {"base", "width", "height", "x", "y"}},
  };
  // Capturing starts after the holder is built, so it covers the lookups of this loop alone. A
  // lookup that misses writes a PROBLEM line, and the check after the loop demands that there were
  // none.
  plat::log::Capture cap;
  for (const auto& c : cases) {
    // A missing record ends the test at once, since checking its fields would only repeat the same
    // failure. A missing field lets the loop go on, so one run lists all of them for the records
    // it reaches.
    ASSERT_TRUE(c.table->has(c.record)) << c.record;
    const qp::Record& r = c.table->at(c.record);
    for (const char* f : c.fields) EXPECT_TRUE(r.has(f)) << c.record << "." << f;
  }
  EXPECT_TRUE(cap.lines().empty());
  // The key's suffix is lower case, while the record's own code starts with a capital: typedata_hy
  // holds "Hy". The first letter is lowered before comparing, 'H' - 'A' + 'a' = 'h'.
  for (const char* code : {"ag", "an", "hg", "hp", "hy", "qx", "rh", "sy"}) {
    const qp::Record& t = k.game.at(std::string("typedata_") + code);
    EXPECT_EQ(t.str("code").size(), 2u) << code;
    EXPECT_EQ(char(t.str("code")[0] - 'A' + 'a'), code[0]);
    EXPECT_FALSE(t.str("name").empty());
  }
  EXPECT_EQ(k.game.at("typedata_qx").str("name"), "Quillop");
  EXPECT_EQ(k.game.at("typedata_hy").str("code"), "Hy");
}

TEST(ConstantsHolderRecords, ValuesThatShapeTheBoard) {
  // Two visible widths, 576 from 1080 x 1920 and 768 from 768 x 1024, because these positions are
  // computed from the width. With one width alone, a fixed number could pass.
  for (int w : {1080, 768}) {
    const auto k = build(PlatformKind::Android, w, w == 768 ? 1024 : 1920);
    SCOPED_TRACE(k.actualW);
    // That is 288 on the narrow screen and 384 on the full one. The value is measured from the
    // left edge of the visible area, not of the canvas.
    EXPECT_EQ(k.game.at("imagepathpt").num("x"), k.actualW / 2);  // the middle of the visible width
    EXPECT_EQ(k.game.at("imagepathpt").num("y"), 330);
    // The button's right edge lies exactly on the visible right edge, so changing its width means
    // moving its x as well.
    EXPECT_EQ(k.game.at("skippuzzlebtnpt").num("x") + k.game.at("skippuzzlebtnpt").num("width"), k.actualW);
  }
  const auto k = build(PlatformKind::Android, 768, 1024);
  const qp::Record& tile = k.game.at("typeletterbkgpt");
  // The base is only the start of a path. The reader appends the state and the extension, so the
  // base has to end just before them, underscore included.
  EXPECT_EQ(tile.str("base") + "0_up.png", "gfx/letters/ltr_bkg_0_up.png");
  EXPECT_EQ(tile.num("locy"), 774);
  EXPECT_EQ(tile.color01("textcolor"), (qp::Rgba{0, 0, 0, 1}));
  // Colours read through color01 run from 0 to 1, white being 1, 1, 1, 1. The bar colours below
  // are read as plain lists with values up to 255, so the two forms must not be mixed.
  EXPECT_EQ(k.game.at("answerletterbkgpt").color01("textcolor"), (qp::Rgba{1, 1, 1, 1}));
  EXPECT_EQ(k.game.at("answerbarcolors").nums("2"), (qp::Numbers{255, 204, 255, 255}));
  EXPECT_EQ(k.dialogue.privacypages.size(), 4u);
  EXPECT_EQ(k.dialogue.privacypages[3], "gfx/dialogue/privacy_page_0001B.jpg");
  EXPECT_EQ(k.dialogue.abouttbvpages.size(), 5u);
  // The order is one comma-separated text. Each code in it also needs an ourBanner_ record of its
  // own, which a later test checks.
  EXPECT_EQ(qp::split(k.dialogue.at("abouttbvappbtns").str("order"), ','),
            (std::vector<std::string>{"vv", "qxo", "pdn", "gnyr"}));
}

// Arrangement n sits at index n - 1. It is a text of rows split by commas, in which X is a letter
// tile and A and B are the two buttons at the ends of the last row.
TEST(ConstantsHolderRecords, LetterArrangementsHoldNTilesAndTheButtonRowLast) {
  const auto k = build(PlatformKind::Android, 768, 1024);
  // The loop indexes up to 21, so a shorter list has to stop the test here.
  ASSERT_EQ(k.game.typearrangements.size(), 22u);
  for (int n = 1; n <= 22; ++n) {
    const std::string& a = k.game.typearrangements[n - 1];
    SCOPED_TRACE(std::to_string(n) + ": " + a);
    EXPECT_EQ(std::count(a.begin(), a.end(), 'X'), n);
    const auto rows = qp::split(a, ',');
    // At least two rows are needed before the last one is taken below.
    ASSERT_GE(rows.size(), 2u);
    ASSERT_LE(rows.size(), 3u);
    const std::string& last = rows.back();
    EXPECT_EQ(last.front(), 'A');
    EXPECT_EQ(last.back(), 'B');
    EXPECT_EQ(std::count(a.begin(), a.end(), 'A'), 1);
    EXPECT_EQ(std::count(a.begin(), a.end(), 'B'), 1);
    // Buttons take up cells as well, so a row's whole length counts against the limit. The largest
    // arrangement has no room to spare: 22 tiles and 2 buttons are 24 cells, which is three rows
    // of 8.
    std::size_t widest = 0;
    for (const auto& r : rows) widest = std::max(widest, r.size());
    EXPECT_LE(widest, 8u);  // the board's size tables stop at 8 cells
    // Up to 10 tiles there are two rows, and from 11 on there are three. The comparison works both
    // ways, so a third row that comes too early fails just like one that comes too late.
    EXPECT_EQ(rows.size() == 3, n >= 11);
  }
}

TEST(ConstantsHolderRecords, OwnBannersForEveryCodeAnOrderOrTheAboutPagesName) {
  const auto k = build(PlatformKind::Android, 768, 1024);
  // The list takes in the four codes of the about pages' order, vv, qxo, pdn and gnyr, along with
  // further ones. A new code in an order needs its record, and a place here.
  for (const char* code : {"hzm", "qxo", "rivu", "vv", "pdn", "gnyr", "qxb", "pdk"}) {
    SCOPED_TRACE(code);
    const qp::Record& b = k.dialogue.at(std::string("ourBanner_") + code);
    EXPECT_GE(b.num("numads"), 1);
    EXPECT_FALSE(b.str("iphonebase").empty());
    EXPECT_FALSE(b.str("ipadbase").empty());
    // Dimensions are pairs, one for the phone picture and one for the tablet picture.
    EXPECT_EQ(b.nums("iphonedims").size(), 2u);
    EXPECT_EQ(b.nums("ipaddims").size(), 2u);
    for (const char* f : {"iphone", "ipad", "android", "kindle"})
      EXPECT_TRUE(b.rec("appstorelinks").has(f)) << f;
  }
}

TEST(ConstantsHolderRecords, EconomyMakesAPlayableGame) {
  const auto k = build(PlatformKind::Android, 768, 1024);
  EXPECT_GE(k.dialogue.initialCoins, 0);
  // Prices have to be positive whole numbers of coins. Each is compared on its own with the coins
  // a new player starts with, so raising a price or lowering the starting sum can break this rule.
  for (const char* id : {"showletters", "colorletters", "tobrinhint"}) {
    const double price = k.dialogue.hintCoinAmounts.num(id);
    EXPECT_GT(price, 0) << id;
    EXPECT_EQ(price, std::floor(price)) << id;
    EXPECT_LE(price, k.dialogue.initialCoins) << id << ": a new player can try every helper once";
  }
  // The rate-prompt draw (15 candidate levels) must never be covered: fewer than 14 levels.
  EXPECT_LT(k.dialogue.coinsIncreaseLevels.size(), 14u);
  EXPECT_FALSE(k.MyriadBold.empty());
}

// The panels we sized ourselves fit the narrowest common visible area (16:9, 576 wide).
TEST(ConstantsHolderRecords, ChosenPanelsFitA16By9Screen) {
  const auto k = build(PlatformKind::Android, 1080, 1920);
  // The limits below rest on this width, so the test stops if the geometry gives another one.
  ASSERT_EQ(k.actualW, 576);
  for (const char* name :
       {"skippingbkg", "helpermenubkg", "settingsbkg", "restorebkg", "capturegfx", "icondialoguebkg"})
    EXPECT_LE(k.dialogue.at(name).num("width"), k.actualW) << name;
  // Streak panel: inside the visible width, below the status bar, above the dialogue's buttons
  // (their tops at 512 + 280 - 103 / 2), its coin row (y 620 in the panel) inside the border.
  const auto& loc = k.dialogue.at("streaklocation");
  // The panel's x is a canvas position, while the visible area starts at the centring offset, here
  // 96. Taking the offset away gives the distance from the visible left edge, which can then be
  // compared with the visible width of 576.
  const auto& border = k.dialogue.at("streakborder");
  EXPECT_GE(loc.num("x") - k.centerOffsetX, 0);
  EXPECT_LE(loc.num("x") - k.centerOffsetX + border.num("width"), k.actualW);
  EXPECT_GE(loc.num("y"), 50);
  // In whole numbers the limit is 512 + 280 - 51 = 741, as 103 / 2 drops its half. The panel's
  // lower edge, its y plus the border's height, may touch that line but not cross it.
  EXPECT_LE(loc.num("y") + border.num("height"), 512 + 280 - 103 / 2);
  // The coin's y of 620 is its middle, so half its height is added to reach its lower edge.
  EXPECT_LE(620 + k.game.at("largecoin").num("height") / 2, border.num("height"));
  // Two rows of five day markers inside the panel.
  const auto& day = k.dialogue.at("streakday");
  // The fifth marker starts four spacings after the first, and its own width brings it to the
  // row's right end. Widening the markers or their spacing has to keep this sum within the border.
  EXPECT_LE(day.num("startx") + 4 * day.num("spacex") + day.num("width"), border.num("width"));
}

// ---------------------------------------------------------------- record access

TEST(ConstantsHolderAccess, MissingRecordsAndFieldsGiveFallbacksAndAProblemLine) {
  const auto k = build(PlatformKind::Android, 768, 1024);
  plat::log::Capture cap;
  const qp::Record& none = k.landing.at("nosuchrecord");
  // A lookup that misses still returns a usable, empty record, so a caller can go on reading
  // fields from it and gets fallbacks. The log line is the only sign that the name was wrong.
  EXPECT_EQ(none.size(), 0u);
  EXPECT_TRUE(cap.contains("PROBLEM"));
  EXPECT_TRUE(cap.contains("nosuchrecord"));

  const qp::Record& play = k.landing.at("playbtnpt");
  // The missing record has already been logged, so the field checks count from here on.
  const std::size_t before = cap.lines().size();
  EXPECT_EQ(play.num("nosuchfield"), 0);
  EXPECT_EQ(play.str("width"), "");  // a number read as text: no value of that kind
  // One line for the absent field and one for the field of the wrong kind. Asking for a number as
  // text is reported just like a missing field and is not converted.
  EXPECT_EQ(cap.lines().size(), before + 2);
  EXPECT_TRUE(cap.contains("playbtnpt"));
  // The quiet forms do not log.
  EXPECT_EQ(play.numOr("nosuchfield", 7), 7);
  EXPECT_EQ(play.strOr("nosuchfield", "d"), "d");
  // These two are quiet as well, although their names have no "Or": an absent list is empty and an
  // absent nested record has no fields. A misspelt name here leaves no trace in the log.
  EXPECT_TRUE(play.nums("nosuchfield").empty());
  EXPECT_EQ(play.rec("nosuchfield").size(), 0u);
  EXPECT_EQ(cap.lines().size(), before + 2);
  EXPECT_TRUE(play.isDynamic("x"));
  EXPECT_FALSE(play.isDynamic("y"));
  EXPECT_EQ(play.integer("height"), 160);
}

// The pager scenes rewrite maskY at each entry through mut(): the write must land in the record
// the readers use, keep its other fields and its name (for PROBLEM lines), and touch no other
// record; a record the table lacks is created under its name.
TEST(ConstantsHolderAccess, RunTimeWritersChangeOnlyTheFieldTheyWrite) {
  auto k = build(PlatformKind::Android, 768, 1024);
  // Both records are copied on purpose. A reference would follow the write below, and the
  // comparisons would then set the changed record against itself.
  const qp::Record before = k.dialogue.at("privacypositions");
  const qp::Record other = k.dialogue.at("abouttbvpositions");
  ASSERT_GT(before.size(), 1u);
  k.dialogue.mut("privacypositions").set("maskY", 604);

  const qp::Record& after = k.dialogue.at("privacypositions");
  // The lookup for reading and the one for writing must give the same object, or a scene would
  // change a copy that no reader sees.
  EXPECT_EQ(&after, &k.dialogue.mut("privacypositions")) << "one record, not a copy";
  EXPECT_EQ(after.num("maskY"), 604);
  // The count stays the same because maskY already existed: set replaced its value and did not add
  // a second entry.
  EXPECT_EQ(after.size(), before.size());
  for (const auto& [key, field] : before.fields()) {
    // The rewritten field is the only one allowed to differ, so it is left out. The others are
    // compared both as single values and as lists.
    if (key == "maskY") continue;
    EXPECT_EQ(after.value(key), before.value(key)) << key;
    EXPECT_EQ(after.nums(key), before.nums(key)) << key;
  }
  EXPECT_EQ(after.name, "privacypositions");
  for (const auto& [key, field] : other.fields())
    EXPECT_EQ(k.dialogue.at("abouttbvpositions").value(key), other.value(key)) << key;

  // Capturing starts here and runs to the end of the test. The one line it may hold comes from the
  // read of the absent field just below.
  plat::log::Capture cap;
  EXPECT_EQ(after.num("nosuchfield"), 0);
  EXPECT_TRUE(cap.contains("privacypositions")) << "a PROBLEM line still names the record";
  const std::size_t records = k.dialogue.size();
  // Unlike at(), which answers a missing name with an empty record and a log line, mut() adds the
  // record to the table. A misspelt name in a writer therefore makes a new record quietly, and the
  // intended one stays as it was.
  k.dialogue.mut("newpager").set("maskY", 534);
  EXPECT_EQ(k.dialogue.size(), records + 1);
  EXPECT_TRUE(k.dialogue.has("newpager"));
  // The new record takes its name from the key it was asked for by, so its own PROBLEM lines can
  // name it too.
  EXPECT_EQ(k.dialogue.at("newpager").name, "newpager");
  EXPECT_EQ(k.dialogue.at("newpager").num("maskY"), 534);
  EXPECT_EQ(cap.lines().size(), 1u) << "a record made by its writer is no missing record";
}

}  // namespace
