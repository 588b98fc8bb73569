// Reading rule files and the rule-file import.
#include "core/rule_file.h"

#include <memory>

#include "core/ui.h"
#include "platform/base/files.h"
#include "platform/base/text.h"

namespace {

// The notice quotes at most this many characters of a bad line.
constexpr size_t kQuotedChars = 60;

bool IsBlankChar(char c) { return static_cast<unsigned char>(c) <= 32; }

// Without the leading and trailing characters of codes 0 to 32.
std::string_view Trim(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlankChar(text[begin])) ++begin;
  while (end > begin && IsBlankChar(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// The pieces between the separators: n separators give n + 1 pieces.
std::vector<std::string_view> Cut(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (size_t at = text.find(separator); at != std::string_view::npos;
       at = text.find(separator, start)) {
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

int32_t FieldValue(std::string_view field) { return TextToInt(Trim(field)); }

// Takes the lines one by one and keeps the rules, or the first bad line.
class RuleCollector {
 public:
  // False once a line was bad; later lines are not looked at.
  bool Add(std::string_view line) {
    ++lineNumber_;
    if (Trim(line).empty()) return true;
    TRegel rule;
    if (!ParseRuleLine(line, rule)) {
      result_.status = RuleFileResult::Status::BadLine;
      result_.badLine = lineNumber_;
      result_.badText = std::string(line);
      result_.rules.clear();
      return false;
    }
    result_.rules.push_back(rule);
    return true;
  }

  RuleFileResult Finish() {
    if (result_.status == RuleFileResult::Status::Ok && result_.rules.empty())
      result_.status = RuleFileResult::Status::NoRules;
    return std::move(result_);
  }

 private:
  int lineNumber_ = 0;
  RuleFileResult result_;
};

RuleFileResult Unreadable() {
  RuleFileResult result;
  result.status = RuleFileResult::Status::Unreadable;
  return result;
}

// Every line of the open file, then closes it. The end test follows each line,
// so even an empty file has one line.
RuleFileResult ReadRules(std::unique_ptr<InFile>& NewReglement) {
  RuleCollector collector;
  bool good = true;
  do {
    good = collector.Add(ReadLine(*NewReglement));
  } while (good && !Eof(*NewReglement) && !ReadFailed(*NewReglement));
  const bool failed = ReadFailed(*NewReglement);
  CloseFile(NewReglement);
  if (failed) return Unreadable();
  return collector.Finish();
}

std::string ProblemText(const RuleFileResult& result) {
  switch (result.status) {
    case RuleFileResult::Status::Unreadable:
      return "Die Datei konnte nicht gelesen werden.";
    case RuleFileResult::Status::NoRules:
      return "Die Datei enthält kein Reglement.";
    case RuleFileResult::Status::BadLine:
      return "Zeile " + IntToText(result.badLine) + " ist kein gültiges Reglement: " +
             Latin1ToUtf8(std::string_view(result.badText).substr(0, kQuotedChars));
    case RuleFileResult::Status::Ok:
      break;
  }
  return std::string();
}

}  // namespace

bool ParseRuleLine(std::string_view line, TRegel& rule) {
  const std::string_view Command = Trim(line);
  const std::vector<std::string_view> FirstCommand = Cut(Command, '=');
  if (FirstCommand.size() < 2) return false;
  const std::vector<std::string_view> SecondCommand = Cut(FirstCommand[1], ',');
  if (SecondCommand.size() < 3) return false;
  rule = TRegel();
  rule.Tile = FieldValue(FirstCommand[0]);
  rule.Red = FieldValue(SecondCommand[0]);
  rule.Green = FieldValue(SecondCommand[1]);
  rule.Blue = FieldValue(SecondCommand[2]);
  return true;
}

RuleFileResult ReadRuleFile(std::string_view path) {
  std::unique_ptr<InFile> NewReglement = ReadFile(path);
  if (!NewReglement) return Unreadable();
  return ReadRules(NewReglement);
}

RuleFileResult ParseRuleFile(std::string_view bytes) {
  std::unique_ptr<InFile> file = ReadBytes(std::string(bytes));
  return ReadRules(file);
}

void ReglementImport(std::string_view Path) {
  if (FileType(Path) != 1) return;
  const RuleFileResult result = ReadRuleFile(Path);
  if (result.status != RuleFileResult::Status::Ok) {
    Tell(ProblemText(result));
    return;
  }
  UiRules().Clear();
  RegelList.clear();
  for (const TRegel& rule : result.rules) CreateRule(rule.Tile, rule.Red, rule.Green, rule.Blue);
}
