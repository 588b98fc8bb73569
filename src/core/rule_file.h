// Rule files (.plr): one rule per line, "tile = red, green, blue", 8-bit text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/rules.h"

struct RuleFileResult {
  enum class Status { Ok, Unreadable, BadLine, NoRules };
  Status status = Status::Ok;
  std::vector<TRegel> rules;  // in file order, when Ok
  int badLine = 0;            // counted from 1, when BadLine
  std::string badText;        // the line as read (Latin-1), when BadLine
};

// Reads a rule file whole; the rule set is not touched. Lines end at LF, NUL
// or the end of the file, every CR is dropped; blank lines are skipped; the
// first line outside the format makes the file BadLine.
RuleFileResult ReadRuleFile(std::string_view path);
// The same for the bytes of a file.
RuleFileResult ParseRuleFile(std::string_view bytes);
// One line (without its end) to a rule; false when it is outside the format:
// no "=", or fewer than two "," in the colour part.
bool ParseRuleLine(std::string_view line, TRegel& rule);

// Replaces the rule set by the rules of the file; on any problem the previous
// rules stay and a notice says why. A path that names no file does nothing.
void ReglementImport(std::string_view Path);
