#include "menus/di_restore.h"

#include "ui/uiEnv.h"

namespace qp {

DiRestore* DiRestore::create(const std::string& name, RestoreHostRef parent, float x, float y) {
  RestoreHost* host = parent.get();
  plat::Group* into = host ? host->sceneGroup() : nullptr;
  if (!into) return nullptr;
  auto* d = uienv::placeNew<DiRestore>(into);
  d->name = name;
  d->setParent(DialogueHostRef(parent));
  plat::Group* g = uienv::stage().newGroup(d);
  g->x = x;
  g->y = y;
  d->dialogue = g;
  return d;
}

void DiRestore::toggleButtons(bool /*on*/) {}

void DiRestore::remove() { Dialogue::remove(); }

}  // namespace qp
