// The image kinds the manifests may name, and how a manifest row turns into files.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "raster.h"

namespace qpgen {

// One manifest row: the common fields plus the whole row for the kind's own fields.
struct Row {
  std::string path;
  int width = 0;
  int height = 0;
  std::string kind;
  nlohmann::json fields;
  std::string manifest;  // the file it came from, for messages
};

// One file to write: a row and the look (state) of it that this file holds.
struct Job {
  Row row;
  std::string state;    // "", "up", "down", "inactive", "0_up", ... "1_inactive"
  std::string outPath;  // relative to the resource folder
};

bool knownKind(const std::string& kind);
// Files a row produces (relative paths). Three-look kinds given a stem write stem_up/_down/_inactive.png,
// a toggle stem writes stem0_up.png ... stem1_inactive.png, every other row writes its path.
std::vector<Job> expand(const Row& row);
// Draws the job's image into a fresh canvas of the row's size. False (with a message) on a bad row.
bool render(const Job& job, Fonts& fonts, Canvas& out, std::string& err);

// The stage colour of the game, used as the matte of JPEG files.
Colour stageColour();

}  // namespace qpgen
