// The preference file reader: any bytes parse without a crash, and what the store would write
// from them reads back as the same entries.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "frame/prefMgr.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = qpfuzz::quietText(data, size);

  std::optional<qp::PrefMap> read = qp::parsePrefText(text);
  if (!read) return 0;
  // Entries as read round-trip through the file text.
  if (qp::parsePrefText(qp::prefFileText(*read)) != read) __builtin_trap();
  for (const auto& [k, v] : *read)
    if (k.empty() || k.find('=') != std::string::npos || !qp::isStorablePrefValue(v)) __builtin_trap();

  // After the start-up repair the key set is exactly the known one, each value of its key's kind,
  // and that round-trips too.
  qp::PrefMap repaired = *read;
  qp::reconcilePrefs(repaired);
  if (repaired.size() != qp::defaultPrefs().size()) __builtin_trap();
  for (const auto& [k, v] : repaired)
    if (!qp::isValidPrefValue(k, v)) __builtin_trap();
  // A consent is given only where the file gave it.
  for (const char* consent : {"hasUserConsent", "userConsentFlurry"})
    if (repaired.at(consent) == "true" && (!read->count(consent) || read->at(consent) != "true"))
      __builtin_trap();
  if (qp::reconcilePrefs(repaired)) __builtin_trap();
  if (qp::parsePrefText(qp::prefFileText(repaired)) != repaired) __builtin_trap();
  return 0;
}
