/*
 * Shows a puzzle's clue picture in a clipped frame, lets the player enlarge and drag it, and
 * offers the picture's credit with a link to its web site. A touch at normal size doubles the
 * picture and brings the credit bar into the frame; the bar's zoom-out button or the back key
 * undoes both. The puzzle record has to be taken over before the picture and the bar are built, as
 * both read from that copy. The next puzzle reuses the holder and rebuilds what is in it. The
 * holder can also save itself as a picture file for sharing.
 */
#include "play/imageHolder.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>

#include "frame/app.h"
#include "frame/arrayUtils.h"
#include "frame/constantsHolder.h"
#include "frame/flurryAnalytics.h"
#include "platform/display/capture.h"
#include "platform/display/stage.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "platform/platform.h"
#include "platform/script/session.h"
#include "platform/system/apps.h"
#include "platform/system/log.h"
#include "ui/ui.h"
#include "ui/uiEnv.h"

namespace qp {

namespace {

constexpr const char* kAlertTitle = "OPEN IMAGE WEB SITE?";
constexpr const char* kAlertText = "Tap OK to visit the Internet site of this image provider:\n\n";
// Where the hidden credit bar waits: far below the picture, outside its frame.
constexpr float kHiddenBarY = 1000;
// The zoom-out button's inset from the bar's left end, and the room the credit text keeps free
// of it on both sides so that it stays centred.
constexpr float kZoomInset = 2;
constexpr float kTextMargin = 8;
constexpr float kMinCopyTextSize = 12;

void problem(const std::string& what) {
  plat::log::write("PROBLEM imageHolder: " + what);
}

// A name for the capture's temporary file that no other capture of this run or process uses.
std::string tempCaptureName() {
  static std::atomic<unsigned> counter{0};
  return std::string(".") + ImageHolder::kCaptureFileName + "." + std::to_string(::getpid()) + "." +
         std::to_string(counter++) + ".tmp.png";
}

}  // namespace

// ---------------------------------------------------------------- building

ImageHolder* ImageHolder::create(plat::Group* parent, const PuzzleRecord& puzzleData,
                                 BoardHostRef gameScreen) {
  uienv::setGlobalAnchorPoints("center");
  auto* g = uienv::placeNew<ImageHolder>(parent);
  g->name = "imageHolder";
  g->gameScreenObject_ = std::move(gameScreen);

  const Record& rec = uienv::Constants().game.at("imagepathpt");
  g->initialx_ = float(rec.numOr("x", std::floor(uienv::Constants().actualW / 2.0)));
  g->initialy_ = float(rec.numOr("y", 330));
  g->imageW_ = float(rec.numOr("width", 520));
  g->imageH_ = float(rec.numOr("height", 520));
  // The origin is the middle of the frame, so a 520-wide picture gets limits of -260 and 260. The
  // same numbers bound the clip and the drag and place the credit bar.
  g->minx_ = -g->imageW_ / 2;
  g->maxx_ = g->imageW_ / 2;
  g->miny_ = -g->imageH_ / 2;
  g->maxy_ = g->imageH_ / 2;
  // The frame the player sees the picture through; the hidden bar waits outside it.
  g->setClip(g->minx_, g->miny_, g->imageW_, g->imageH_);

  g->takePuzzle(puzzleData);
  g->addNewImage();
  g->x = g->initialx_;
  g->y = g->initialy_;
  g->createCopyrightBar();
  // Comes last because it passes the switch on to the two buttons, which must exist by then.
  g->setActive();
  return g;
}

void ImageHolder::takePuzzle(const PuzzleRecord& puzzleData) {
  puzzleData_ = puzzleData;
  copyrightHolderName_ = unCharSub(puzzleData.ImageCopyright);
  copyrightHolderURL_ = puzzleData.ImageCopyrightURL;
}

void ImageHolder::addNewImage() {
  plat::Stage& st = uienv::stage();
  // The picture sits in a group of its own: zoom and drag act on that group, while the picture
  // stays at the group's origin.
  plat::Group* holder = st.newGroup(this);
  holder->name = "imgholder";
  imgholder_ = holder;
  const std::string base = uienv::Constants().game.at("imagepathpt").strOr("base", "gfx/images/");
  plat::Image* img = st.newImage(holder, base + puzzleData_.ImageFileName, imageW_, imageH_);
  img->name = "clueImage";
  // Centred on the group's origin whatever mode a caller left.
  img->anchorX = img->anchorY = 0.5f;
  img->x = img->y = 0;
  plat::Watch alive = watch();
  img->onTouch = [this, alive](const plat::TouchEvent& e) { return alive.alive() && touchedImage(e); };
  image_ = img;
  // The new group starts at scale 1, so a zoom left over from the last puzzle has to be forgotten
  // here.
  magnification_ = 1;
  if (!img->found()) problem("no picture file " + img->path());
}

void ImageHolder::createCopyrightBar() {
  // The bar is laid out from its top left corner; centre mode is put back at the end for whatever
  // is built next.
  uienv::setGlobalAnchorPoints("topleft");
  plat::Stage& st = uienv::stage();
  const ConstantsHolder& C = uienv::Constants();
  const Record& bar = C.game.at("copyrightbtn");
  const Record& zoom = C.game.at("zoomoutbtn");

  plat::Group* holder = st.newGroup(this);
  holder->name = "barholder";
  barholder_ = holder;
  plat::Watch alive = watch();

  ButtonOptions co;
  co.baseName = bar.strOr("base", "gfx/btn/copyright_overlay");
  co.defaultW = float(bar.numOr("width", 521));
  co.defaultH = float(bar.numOr("height", kCopyBarHeight));
  co.text = "";
  co.size = float(bar.numOr("fontsize", kCopyTextSize));
  co.align = "center";
  co.soundName = bar.strOr("soundname", "pop1");
  co.id = Value("copyrightBtn");
  co.onEvent = [this, alive](const ButtonEvent& ev, Button&) {
    if (alive.alive() && ev.phase == "release") clickedCopyright();
    return true;
  };
  // Copied because the options are moved into the button, and the plain bar needs the name
  // afterwards.
  const std::string barBase = co.baseName;
  Button* cb = ui::newButton(holder, std::move(co));
  cb->name = "copyrightBtn";
  copyrightBtn_ = cb;
  if (!plat::isWebAddress(copyrightHolderURL_)) {
    // No site to offer: the bar keeps its look as a plain picture, and the credit button, which
    // could only do nothing, is hidden.
    plat::Image* plain = st.newImage(holder, barBase + "_up.png", cb->width(), cb->height());
    plain->name = "copyrightBar";
    plain->anchorX = plain->anchorY = 0;
    plain->x = cb->x;
    plain->y = cb->y;
    plain->toBack();
    cb->isVisible = false;
  }

  ButtonOptions zo;
  zo.baseName = zoom.strOr("base", "gfx/btn/zoomout_btn");
  zo.defaultW = float(zoom.numOr("width", 52));
  zo.defaultH = float(zoom.numOr("height", 52));
  zo.text = "  ";
  zo.size = 14;
  zo.id = Value("zoomoutBtn");
  zo.x = kZoomInset;
  zo.y = std::floor((cb->height() - zo.defaultH) / 2);
  zo.onEvent = [this, alive](const ButtonEvent& ev, Button&) {
    if (alive.alive() && ev.phase == "release") clickedZoomOut();
    return true;
  };
  Button* zb = ui::newButton(holder, std::move(zo));
  zb->name = "zoomoutBtn";
  zoomoutBtn_ = zb;

  plat::Text::Style style;
  style.font = C.Franklin;
  style.size = kCopyTextSize;
  const Rgba white = bar.color01("textcolor");
  style.color = plat::Color{float(white[0]), float(white[1]), float(white[2]), float(white[3])};
  style.align = plat::Align::Center;
  style.halfScale = true;
  plat::Text* t = st.newText(holder, "Copyright: " + copyrightHolderName_, 0, 0, style);
  t->name = "copytext";
  // Centred on the bar; a credit too long for the room beside the zoom-out button is set smaller.
  const float room = cb->width() - 2 * (kZoomInset + zb->width() + kTextMargin);
  // The size shrinks in proportion: a size of 20 with 397 of room and a measured width of 500
  // becomes 15. It does not go below 12, however long the credit is.
  if (t->measuredWidth() > room && room > 0)
    t->setFontSize(std::max(kMinCopyTextSize, std::floor(kCopyTextSize * room / t->measuredWidth())));
  t->anchorX = t->anchorY = 0.5f;
  t->x = std::floor(cb->width() / 2);
  t->y = std::floor(cb->height() / 2);
  copytext_ = t;

  hideCopyBar();
  uienv::setGlobalAnchorPoints("center");
}

void ImageHolder::registerObjects(plat::DisplayObject* letterBoard, plat::DisplayObject* answerRows) {
  letterBoard_ = letterBoard;
  answerRows_ = answerRows;
}

// ---------------------------------------------------------------- switches

void ImageHolder::setActive() {
  // The flag gates the picture's touches while the buttons have switches of their own, so the
  // three change together.
  active_ = true;
  if (Button* b = copyrightBtn_.get()) b->setActive();
  if (Button* b = zoomoutBtn_.get()) b->setActive();
}

void ImageHolder::setInActive() {
  active_ = false;
  if (Button* b = copyrightBtn_.get()) b->setInactive();
  if (Button* b = zoomoutBtn_.get()) b->setInactive();
}

// ---------------------------------------------------------------- zoom and the credit bar

void ImageHolder::zoomImageUp() {
  plat::Group* h = imgholder_.get();
  if (!h) return;
  // Set, not multiplied: a second call keeps twice the size.
  h->xScale = h->yScale = 2;
  h->x = h->y = 0;
  magnification_ = 2;
}

// Going back to the origin also undoes any drag. The credit bar is not touched here: the callers
// hide it themselves.
void ImageHolder::zoomImageDown() {
  plat::Group* h = imgholder_.get();
  if (!h) return;
  h->xScale = h->yScale = 1;
  h->x = h->y = 0;
  magnification_ = 1;
}

void ImageHolder::showCopyBar() {
  if (plat::Group* b = barholder_.get()) {
    b->x = minx_;
    b->y = miny_;
  }
}

void ImageHolder::hideCopyBar() {
  if (plat::Group* b = barholder_.get()) {
    b->x = minx_;
    // The clip ends at maxy_, 260 for a 520-high picture, so at this height the bar is out of
    // sight while its objects stay ready for showCopyBar.
    b->y = kHiddenBarY;
  }
}

bool ImageHolder::copyBarShown() const {
  const plat::Group* b = barholder_.get();
  // The bar's place is the only record of its state; the exact comparison holds because
  // showCopyBar assigns this same value.
  return b && b->y == miny_;
}

// The game scene asks this before it passes the back key further on, so the key is claimed only
// while there is a zoom to undo.
bool ImageHolder::BackAction::returnButtonActive() const {
  return owner_.magnification_ == 2;
}

bool ImageHolder::BackAction::remoteTriggerButton() {
  if (owner_.magnification_ != 2) return false;
  uienv::playSound("nice2");
  owner_.zoomImageDown();
  owner_.hideCopyBar();
  return true;
}

// ---------------------------------------------------------------- touches

bool ImageHolder::touchedImage(const plat::TouchEvent& e) {
  plat::Input& in = uienv::input();
  const bool ends = e.phase == plat::TouchPhase::Ended || e.phase == plat::TouchPhase::Cancelled;
  if (!active_) {
    // Switched off in the middle of a drag: the drag ends with its touch, nothing else happens.
    if (ends && dragging_) endDrag();
    return false;
  }
  plat::Group* h = imgholder_.get();
  if (!h) return false;

  // The start points of finger and group are kept, so each move is worked out from the beginning
  // of the drag and clamping at an edge leaves no error behind. The focus keeps the touch with the
  // picture when the finger leaves it.
  auto startDrag = [&](float tx, float ty) {
    dragging_ = true;
    dragTouchX_ = tx;
    dragTouchY_ = ty;
    dragHolderX_ = h->x;
    dragHolderY_ = h->y;
    if (plat::Image* img = image_.get()) in.setFocus(img);
  };

  switch (e.phase) {
    case plat::TouchPhase::Began:
      // The touch that enlarges also starts a drag, so the finger can move the picture without
      // being lifted first.
      if (magnification_ == 1) {
        zoomImageUp();
        showCopyBar();
        uienv::playSound("gliphup1");
      } else {
        uienv::playSound("ploopy");
      }
      startDrag(e.x, e.y);
      return true;
    case plat::TouchPhase::Moved:
      if (magnification_ == 1) {
        zoomImageUp();
        showCopyBar();
      }
      // A finger that came onto the picture from elsewhere drags it from where it arrived.
      if (!dragging_) startDrag(e.x, e.y);
      // At twice the size a 520-wide picture reaches 520 to each side, so a shift of at most 260
      // keeps the frame filled: from 100, a move of 200 stops at 260.
      h->x = std::clamp(dragHolderX_ + (e.x - dragTouchX_), minx_, maxx_);
      // Downward the limit is larger by the bar's height, so that the picture's top edge can be
      // pulled clear of the bar.
      h->y = std::clamp(dragHolderY_ + (e.y - dragTouchY_), miny_, maxy_ + kCopyBarHeight);
      return true;
    case plat::TouchPhase::Ended:
      // A touch that began elsewhere and did not move here has no drag to end, so it is used up
      // without a sound.
      if (!dragging_) return true;
      uienv::playSound("pop3");
      endDrag();
      return true;
    case plat::TouchPhase::Cancelled:
      if (dragging_) endDrag();
      return true;
  }
  return true;
}

void ImageHolder::endDrag() {
  dragging_ = false;
  plat::Input& in = uienv::input();
  // The focus is given up only if the picture still holds it; another object may have taken it
  // since.
  if (plat::Image* img = image_.get(); img && in.focus() == img) in.setFocus(nullptr);
}

// ---------------------------------------------------------------- the credit bar's buttons

void ImageHolder::clickedZoomOut() {
  uienv::playSound("nice1");
  zoomImageDown();
  hideCopyBar();
}

void ImageHolder::clickedCopyright() {
  // The address comes from the puzzle file: offer nothing that is not an http or https address
  // (the button is hidden then; this guards a remote trigger).
  if (!plat::isWebAddress(copyrightHolderURL_)) {
    problem("the picture credit's address \"" + copyrightHolderURL_ +
            "\" is not an http(s) address; not offered");
    return;
  }
  if (!hasApp()) {
    problem("no alerts to offer the picture's web site");
    return;
  }
  // Only one credit alert stands at a time: a second tap replaces the first.
  cancelCopyrightAlert();
  // The callback keeps its own copy, so OK opens the very address the player was asked about,
  // whatever the member holds by then.
  const std::string url = copyrightHolderURL_;
  plat::Watch alive = watch();
  copyrightAlert_ = app().sys.alerts.show(
      kAlertTitle, kAlertText + copyrightHolderName_, {"OK", "CANCEL"},
      [this, alive, url](const plat::AlertEvent& ev) {
        if (!alive.alive()) return;
        copyrightAlert_ = 0;
        // Button indexes count from 1 in the order given, so 1 is OK; CANCEL or another way of
        // closing opens nothing.
        if (ev.action == "clicked" && ev.index == 1) openCopyrightLink(url);
      },
      alive);
}

void ImageHolder::openCopyrightLink(const std::string& url) {
  uienv::playSound("nice1");
  if (!hasApp()) return;
  if (FlurryAnalytics* f = app().flurry.get()) f->logThis("ClickedCopyrightLink");
  if (!app().sys.apps.openURL(url)) problem("the open-URL service refused \"" + url + "\"");
}

plat::AlertId ImageHolder::copyrightAlert() const {
  // A stored id does not prove that the alert still stands, so the alert service is asked as well;
  // 0 means none.
  if (copyrightAlert_ == 0 || !hasApp()) return 0;
  return app().sys.alerts.isOpen(copyrightAlert_) ? copyrightAlert_ : 0;
}

void ImageHolder::cancelCopyrightAlert() {
  if (copyrightAlert_ != 0 && hasApp()) app().sys.alerts.cancel(copyrightAlert_);
  copyrightAlert_ = 0;
}

// ---------------------------------------------------------------- capture

bool ImageHolder::captureImageToGraphic() {
  if (!hasApp() && !plat::hasPlatform()) return false;
  plat::Platform& p = hasApp() ? app().platform : plat::platform();
  const std::string target = p.folders.docPath(kCaptureFileName);
  const std::string temp = p.folders.docPath(tempCaptureName());
  if (target.empty() || temp.empty()) return false;

  // Drawn into a temporary file first, then put in place by the one atomic rewrite: a capture
  // that fails half-way never leaves a torn picture under the name the share graphic reads.
  bool ok = plat::captureToPng(p, *this, temp);
  std::optional<std::string> bytes;
  if (ok) bytes = plat::io::readText(temp);
  plat::io::removeFile(temp);
  // An empty file counts as a failed capture, even when captureToPng reported success.
  ok = bytes && !bytes->empty() && plat::io::writeAtomic(target, *bytes);
  if (!ok) {
    problem("could not save the picture to " + target);
    // A picture left from an earlier capture would pass for the new one with a reader that only
    // checks whether the file exists.
    if (plat::io::exists(target)) plat::io::removeFile(target);
  }
  return ok;
}

// ---------------------------------------------------------------- next puzzle and removal

void ImageHolder::removeAllExceptObj() {
  cancelCopyrightAlert();
  // Has to come before the picture is removed, because endDrag needs it to release the focus.
  // Below, each handle is emptied after its object goes, so a second call finds nothing to remove.
  if (dragging_) endDrag();
  for (auto* r : {&copyrightBtn_, &zoomoutBtn_}) {
    if (Button* b = r->get()) b->removeSelf();
    r->reset();
  }
  if (plat::Text* t = copytext_.get()) t->removeSelf();
  copytext_.reset();
  if (plat::Image* i = image_.get()) i->removeSelf();
  image_.reset();
  for (auto* r : {&imgholder_, &barholder_}) {
    if (plat::Group* g = r->get()) g->removeSelf();
    r->reset();
  }
}

// The holder itself, its host and the registered boards are kept. Rebuilding brings back normal
// size and a hidden bar, and touches are switched on even if they were off before.
void ImageHolder::resetNewGame(const PuzzleRecord& puzzleData) {
  uienv::setGlobalAnchorPoints("center");
  takePuzzle(puzzleData);
  removeAllExceptObj();
  addNewImage();
  x = initialx_;
  y = initialy_;
  createCopyrightBar();
  setActive();
}

void ImageHolder::remove() {
  removeAllExceptObj();
  gameScreenObject_ = BoardHostRef();
  letterBoard_.reset();
  answerRows_.reset();
  puzzleData_ = PuzzleRecord{};
  copyrightHolderName_.clear();
  copyrightHolderURL_.clear();
  magnification_ = 1;
  active_ = false;
  // Stays last, since no member should be used once the object has left the stage.
  removeSelf();
}

}  // namespace qp
