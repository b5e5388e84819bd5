#include "ui/flyLetter.h"

#include <cmath>

#include "frame/constantsHolder.h"
#include "platform/display/stage.h"
#include "platform/platform.h"
#include "platform/runtime/runtime.h"
#include "platform/system/log.h"

namespace qp {

namespace {

double finiteOr(double v, double fallback) {
  return std::isfinite(v) ? v : fallback;
}

// The record's 0..255 colour, each channel divided by 255 and rounded down (black stays black,
// opaque stays opaque).
plat::Color tileTextColor(const Record& r) {
  const Numbers& c = r.nums("textcolor");
  auto ch = [&](std::size_t i, double fb) {
    return i < c.size() ? float(std::floor(finiteOr(c[i], fb) / 255.0)) : float(std::floor(fb / 255.0));
  };
  return {ch(0, 0), ch(1, 0), ch(2, 0), ch(3, 255)};
}

}  // namespace

FlyLetter* FlyLetter::create(const FlyLetterInfo& in, FlyLetterTargetRef target, std::string name,
                             const ConstantsHolder& constants, plat::Group* parent) {
  if (!parent) {
    if (!plat::hasPlatform()) {
      plat::log::write("PROBLEM: flyLetter: no stage to fly on");
      return nullptr;
    }
    parent = &plat::platform().stage.content();
  }
  plat::Stage* stage = parent->stage();
  if (!stage) return nullptr;

  auto* fl = static_cast<FlyLetter*>(parent->insert(std::unique_ptr<FlyLetter>(new FlyLetter(stage))));
  fl->info_ = in;
  fl->callObjectUponArrival_ = std::move(target);
  fl->arriveAtProp_ = std::move(name);

  // 1. The tile's look: grey background and the letter above it, both at the origin.
  const Record& tile = constants.game.at("typeletterbkgpt");
  const float w = float(tile.numOr("width", 64)), h = float(tile.numOr("height", 64));
  fl->bkg_ = stage->newImage(fl, tile.str("base") + "0_up.png", w, h);
  plat::Text::Style st;
  st.font = constants.Franklin;
  st.size = float(tile.numOr("fontsize", 48));
  st.color = tileTextColor(tile);
  st.boxWidth = w;
  st.align = plat::Align::Center;
  fl->lettertext_ = stage->newText(fl, in.letter, 0, float(tile.numOr("textoffsety", -10)), st);
  fl->x = float(finiteOr(in.startx, 0));
  fl->y = float(finiteOr(in.starty, 0));

  // 2. One linear tween to the end point and the end scale.
  if (in.flytype != "straight")
    plat::log::write("PROBLEM: flyLetter: unknown flytype \"" + in.flytype + "\", flying straight");
  const double startmag = finiteOr(in.startmag, 1), endmag = finiteOr(in.endmag, startmag);
  fl->xScale = fl->yScale = float(startmag);
  plat::TweenParams tp;
  tp.time = std::max(0.0, finiteOr(in.duration, 0));
  tp.x = finiteOr(in.endx, fl->x);
  tp.y = finiteOr(in.endy, fl->y);
  tp.xScale = endmag;
  tp.yScale = endmag;
  // Runs only while the letter lives: its removal cancels the tween and this call with it.
  tp.onComplete = [fl] { fl->arrived(); };
  fl->tween_ = stage->runtime().tweens().to(fl, std::move(tp));
  return fl;
}

void FlyLetter::arrived() {
  tween_ = 0;
  // 3. Tell a target that is still there, then go. The target may tear down the group that
  // holds this letter; the letter itself stays readable until the frame ends, but is not
  // removed twice.
  const plat::Watch self = watch();
  if (auto* t = callObjectUponArrival_.get()) {
    const std::string name = arriveAtProp_;
    t->flyLetterArrived(name);
  }
  if (self.alive()) remove();
}

void FlyLetter::remove() {
  if (removed()) return;
  if (tween_ && stage()) stage()->runtime().tweens().cancel(tween_);
  tween_ = 0;
  if (auto* b = bkg_.get()) b->removeSelf();
  if (auto* t = lettertext_.get()) t->removeSelf();
  bkg_.reset();
  lettertext_.reset();
  info_ = FlyLetterInfo{};
  removeSelf();
}

}  // namespace qp
