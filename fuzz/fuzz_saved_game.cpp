// The saved-game reader: any bytes are either refused or give a record that the store accepts
// again after writing it, with a levelnum inside the list.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "frame/saveGameMgr.h"
#include "fuzz_input.h"
#include "platform/io/json_util.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = qpfuzz::quietText(data, size);
  constexpr qp::LevelRange kList{1, 401};

  for (const qp::LevelRange& levels : {kList, qp::kAnyLevelString}) {
    std::optional<plat::json::Json> rec = qp::parseSavedGame(text, "version1A", levels);
    if (!rec) continue;
    // What the store writes from an accepted record is accepted again, unchanged.
    std::optional<plat::json::Json> again = qp::parseSavedGame(plat::json::dump(*rec), "version1A", levels);
    if (!again || *again != *rec) __builtin_trap();
    const bool saved =
        plat::json::boolOr(*rec, "saved", false) || plat::json::stringOr(*rec, "saved", "") == "true";
    if (saved && !plat::json::getInt(*rec, "levelnum", levels.first, levels.last)) __builtin_trap();
  }
  // Level numbers from text never name a file outside the list.
  if (std::optional<int> n = qp::skippedLevelNumber(qp::Value(std::string(text)), kList))
    if (!kList.contains(*n)) __builtin_trap();
  return 0;
}
