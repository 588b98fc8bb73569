// Fuzz target: a rule file's bytes to rules. Whatever the bytes, the answer is
// consistent with itself, and the rules of a good file read back the same when
// written out again.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/rule_file.h"
#include "platform/base/text.h"

namespace {

// Upper bound on the lines the parser can see: LF and NUL each end one, CR does not. "a\nb" gives
// 2, and empty input gives 1 because ReadRules reads a line before it tests for the end.
size_t LineCount(std::string_view bytes) {
  return 1 + static_cast<size_t>(std::count_if(bytes.begin(), bytes.end(),
                                               [](char c) { return c == '\n' || c == '\0'; }));
}

std::string Written(const std::vector<TRegel>& rules) {
  std::string text;
  for (const TRegel& rule : rules) {
    text += IntToText(rule.Tile) + "=" + IntToText(rule.Red) + "," + IntToText(rule.Green) + "," +
            IntToText(rule.Blue) + "\n";
  }
  return text;
}

bool Same(const TRegel& a, const TRegel& b) {
  return a.Red == b.Red && a.Green == b.Green && a.Blue == b.Blue && a.Tile == b.Tile;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const RuleFileResult result = ParseRuleFile(bytes);
  using Status = RuleFileResult::Status;
  switch (result.status) {
    case Status::Ok: {
      if (result.rules.empty() || result.rules.size() > LineCount(bytes)) std::abort();
      // Values are compared, not text: " 7 = 1,2,3,9" is written back as "7=1,2,3", since the
      // parser ignores a fourth colour field.
      const RuleFileResult again = ParseRuleFile(Written(result.rules));
      // The sizes must be compared first, because this form of std::equal takes its length from
      // the first range alone and would run past a shorter second one.
      if (again.status != Status::Ok || again.rules.size() != result.rules.size() ||
          !std::equal(again.rules.begin(), again.rules.end(), result.rules.begin(), Same))
        std::abort();
      break;
    }
    case Status::BadLine: {
      TRegel rule;
      // A bad line discards the rules gathered before it, and its kept text must be rejected again
      // when parsed alone.
      if (!result.rules.empty() || result.badLine < 1 ||
          static_cast<size_t>(result.badLine) > LineCount(bytes) ||
          ParseRuleLine(result.badText, rule))
        std::abort();
      break;
    }
    case Status::NoRules:
      if (!result.rules.empty()) std::abort();
      break;
    case Status::Unreadable:
      std::abort();  // bytes are always readable
  }
  return 0;
}
