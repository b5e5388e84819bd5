#include "menus/di_videolanding.h"

#include <cmath>

#include "frame/app.h"
#include "frame/constantsHolder.h"
#include "ui/uiEnv.h"

namespace qp {

DiVideolanding* DiVideolanding::create(const std::string& name, const std::string& contentType,
                                       DialogueHostRef parent) {
  DialogueHost* host = parent.get();
  plat::Group* into = host ? host->sceneGroup() : nullptr;
  if (!into) return nullptr;
  auto* d = uienv::placeNew<DiVideolanding>(into);
  d->name = name;
  d->contentType = contentType;
  d->setParent(std::move(parent));
  d->createDialogueBkg();
  d->addNavButtons();
  return d;
}

void DiVideolanding::createDialogueBkg() {
  const ConstantsHolder& C = uienv::Constants();
  plat::Group* g = uienv::stage().newGroup(this);
  g->x = std::floor(C.actualW / 2.f);
  g->y = float(C.landing.at("largeicon").num("y"));
  box = g;
}

void DiVideolanding::addNavButtons() {}
void DiVideolanding::loadVideoSlightDelay() {}
void DiVideolanding::playVideo() {}
void DiVideolanding::pauseVideo() {}
void DiVideolanding::rewindVideo() {}
void DiVideolanding::rewindPlayVideo() {}
void DiVideolanding::killVideoIfExists() {}

void DiVideolanding::toggleVideoButtons(bool /*on*/) {}

void DiVideolanding::remove() {
  killVideoIfExists();
  Dialogue::remove();
}

}  // namespace qp
