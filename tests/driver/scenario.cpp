// Parsing and running scenario files. Every command is one pattern of the
// table below: lower-case words stand for themselves, "a|b" for either,
// upper-case words for arguments, checked before anything runs.
#include "driver/scenario.h"

#include <sys/stat.h>

#include <charconv>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/rules.h"
#include "driver/control_names.h"
#include "driver/made_files.h"
#include "driver/screen.h"
#include "driver/scripted_user.h"
#include "frontend/main_window.h"

namespace fs = std::filesystem;

namespace {

using Words = std::vector<std::string>;

// Uses the same escapes that SplitWords undoes, so a value shown in a failure can be copied into a
// scenario as one quoted word.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '\n') quoted += "\\n";
    else if (c == '\t') quoted += "\\t";
    else if (c == '"' || c == '\\') quoted += std::string("\\") + c;
    else quoted += c;
  }
  return quoted + "\"";
}

// The number must fill the whole word: "12x", "+5" and an empty word give nullopt, and so does a
// value too large for int. A minus sign is accepted, so callers that need a range check it
// themselves.
std::optional<int> IntegerOf(const std::string& word) {
  int value = 0;
  const char* end = word.data() + word.size();
  const auto [at, error] = std::from_chars(word.data(), end, value);
  if (error != std::errc() || at != end || word.empty()) return std::nullopt;
  return value;
}

struct Size {
  int width = 0, height = 0;
};

std::optional<Size> SizeOf(const std::string& word) {
  // Splits at the first x, so "16x8" gives 16 and 8, while "16x8x2" fails because "8x2" is no
  // integer. Zero and negative sides are refused as well.
  const size_t x = word.find('x');
  if (x == std::string::npos) return std::nullopt;
  const auto width = IntegerOf(word.substr(0, x));
  const auto height = IntegerOf(word.substr(x + 1));
  if (!width || !height || *width <= 0 || *height <= 0) return std::nullopt;
  return Size{*width, *height};
}

// Packs the three parts as 0xRRGGBB: "255,128,0" becomes 0xFF8000. An empty part, as in "1,,3",
// fails in IntegerOf.
std::optional<uint32_t> ColourOf(const std::string& word) {
  std::vector<int> parts;
  std::stringstream in(word);
  for (std::string part; std::getline(in, part, ',');) {
    const auto value = IntegerOf(part);
    if (!value || *value < 0 || *value > 255) return std::nullopt;
    parts.push_back(*value);
  }
  if (parts.size() != 3) return std::nullopt;
  return static_cast<uint32_t>(parts[0] << 16 | parts[1] << 8 | parts[2]);
}

// Separated by blanks like the R G B arguments of "expect color", so that the shown colour can be
// typed into that command.
std::string ColourText(uint32_t rgb) {
  return std::to_string(rgb >> 16 & 255) + " " + std::to_string(rgb >> 8 & 255) + " " +
         std::to_string(rgb & 255);
}

// ---- patterns ----

bool IsPlaceholder(const std::string& word) {
  // The first letter decides, so literal words in the table must not begin with a capital.
  return !word.empty() && word[0] >= 'A' && word[0] <= 'Z';
}

// Why `word` does not fit the pattern word, or empty when it fits.
std::string Misfit(const std::string& pattern, const std::string& word) {
  std::string kind = pattern;
  // The dots say how often a word may occur, which is Match's business; here "HEX..." is checked
  // as "HEX".
  if (kind.size() > 3 && kind.ends_with("...")) kind.resize(kind.size() - 3);
  if (!IsPlaceholder(kind)) {
    std::stringstream alternatives(kind);
    for (std::string option; std::getline(alternatives, option, '|');)
      if (option == word) return {};
    return "expected " + kind + ", not " + Quoted(word);
  }
  // Asks whether the name is known and leaves the global behind it unread, so scenarios can be
  // checked before start-up has filled the globals in.
  if (kind == "NAME" || kind == "OTHER")
    return ControlNamed(word) ? "" : "no control is called " + Quoted(word);
  if (kind == "SIZE") return SizeOf(word) ? "" : "expected WIDTHxHEIGHT, not " + Quoted(word);
  if (kind == "COLOUR") return ColourOf(word) ? "" : "expected R,G,B (0 to 255), not " + Quoted(word);
  // These take any word. Hex digits are looked at when the command runs, in FileWriteHex and
  // ExpectFileHex.
  if (kind == "TEXT" || kind == "PATH" || kind == "TITLE" || kind == "FILTER" || kind == "FILE" ||
      kind == "HEX")
    return {};
  // Every other upper-case word stands for an integer. A new kind of argument that is not a number
  // needs its own case above, or its words will be refused here.
  return IntegerOf(word) ? "" : "expected a number for " + kind + ", not " + Quoted(word);
}

struct Fit {
  std::string misfit;  // empty when the words fit
  size_t at = 0;       // how far the words fitted
};

// Compares word by word and stops at the first misfit, so a wrong word is reported before a wrong
// count. The pattern must not be empty, since its last word is read at once.
Fit Match(const Words& pattern, const Words& words) {
  const bool repeats = pattern.back().ends_with("...");
  for (size_t i = 0; i < words.size() && (repeats || i < pattern.size()); ++i) {
    // A repeating last word serves for all further words: for "expect menu TEXT..." the fourth
    // word is checked against pattern[2], as the third was.
    const std::string misfit = Misfit(pattern[std::min(i, pattern.size() - 1)], words[i]);
    if (!misfit.empty()) return {misfit, i};
  }
  // A repeating argument still needs at least one word; without repetition the counts must be
  // equal.
  if (words.size() < pattern.size() || (!repeats && words.size() > pattern.size()))
    return {"wrong number of words", std::min(words.size(), pattern.size())};
  return {};
}

Words PatternWords(const char* usage) {
  Words words;
  std::stringstream in(usage);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

class Runner;
using Handler = void (Runner::*)(const Words&);

// One row of the command table. The usage text is the pattern that Match checks, the hint in error
// messages and the entry that ScenarioCommands lists, so changing it changes all three.
struct Command {
  const char* usage;
  Handler run;
};

// ---- running ----

class Runner {
 public:
  // Copies the folder but holds the scenario and the report by reference, so both must outlive the
  // Runner.
  Runner(const Scenario& scenario, const fs::path& folder, const ScenarioReport& report)
      : scenario_(scenario), folder_(folder), report_(report) {}

  void Run();

  // Actions.
  void Click(const Words& w) { user_->Click(G(w[1])); }
  // Handlers receive the whole line, command words included, so the indexes follow the usage text:
  // in "doubleclick NAME ROW" the name is w[1] and the row w[2]. They index without checking
  // because Match has already compared the count. Moving a word in the table means changing the
  // indexes here.
  void DoubleClick(const Words& w) { user_->DoubleClickRow(G(w[1]), Int(w[2])); }
  void Type(const Words& w) { user_->Type(G(w[1]), w[2]); }
  void ClearField(const Words& w) { user_->Clear(G(w[1])); }
  void Slide(const Words& w) { user_->Slide(G(w[1]), Int(w[2])); }
  void Select(const Words& w) { user_->SelectRow(G(w[1]), Int(w[2])); }
  void Deselect(const Words& w) { user_->ClearSelection(G(w[1])); }
  void Menu(const Words& w) { user_->ChooseMenu(w[1]); }
  void Close(const Words& w) { user_->CloseWindow(G(w[1])); }
  void Terminate(const Words&) { user_->Terminate(); }
  void RequesterAnswer(const Words& w) { user_->AnswerRequester(w[2]); }
  void RequesterCancel(const Words&) { user_->CancelRequester(); }
  void MessageAnswer(const Words& w) { user_->AnswerMessage(w[1] == "ok"); }
  void FileWriteHex(const Words& w);
  void FileWriteText(const Words& w);
  void FileRemove(const Words& w);
  void MakeFolder(const Words& w);
  void MakeFifo(const Words& w);
  void ImageBlocks(const Words& w) { MakeImage(w[1], *SizeOf(w[2]), *SizeOf(w[4]), w, 5); }
  // Blocks of one pixel, so the line gives either one colour for the whole image or one for each
  // pixel, row by row. Colours start at word 3, and at word 5 in the form with "block SIZE".
  void ImagePixels(const Words& w) { MakeImage(w[1], *SizeOf(w[2]), Size{1, 1}, w, 3); }

  // Expectations about controls.
  void ExpectText(const Words& w) { Same(w[2] + " shows", ShownText(G(w[2])), w[3]); }
  void ExpectEnabled(const Words& w) { Same(w[2] + " enabled", YesNo(ShownEnabled(G(w[2]))), w[3]); }
  void ExpectChecked(const Words& w) { Same(w[2] + " checked", YesNo(ShownChecked(G(w[2]))), w[3]); }
  void ExpectVisible(const Words& w) { Same(w[2] + " visible", YesNo(ShownVisible(G(w[2]))), w[3]); }
  void ExpectSlider(const Words& w) { Same(w[2] + " at", ShownSliderPosition(G(w[2])), Int(w[3])); }
  void ExpectProgress(const Words& w) { Same(w[2] + " at", ShownProgress(G(w[2])), Int(w[3])); }
  void ExpectColour(const Words& w);
  void ExpectGeometry(const Words& w);
  void ExpectOffset(const Words& w);
  void ExpectRows(const Words& w) { Same(w[2] + " rows", ShownRows(G(w[2])), Int(w[3])); }
  // Relies on ShownSelectedRow giving -1 when no row is selected.
  void ExpectNoneSelected(const Words& w) { Same(w[2] + " selected row", ShownSelectedRow(G(w[2])), -1); }
  void ExpectSelected(const Words& w) { Same(w[2] + " selected row", ShownSelectedRow(G(w[2])), Int(w[3])); }
  void ExpectCell(const Words& w);
  void ExpectWidth(const Words& w);
  void ExpectHeaderHidden(const Words& w) { Same(w[2] + " header shown", YesNo(ShownHeader(G(w[2]))), "no"); }
  void ExpectHeader(const Words& w);
  void ExpectMenu(const Words& w);

  // Expectations about dialogs and the shell.
  void ExpectRequester(const Words& w);
  void ExpectMessage(const Words& w);
  void ExpectMessageStart(const Words& w);
  void ExpectCaption(const Words& w);
  void ExpectUrl(const Words& w);
  void ExpectNo(const Words& w);
  void ExpectPasses(const Words& w) { Same("passes run by the last action", user_->LastPasses(), Int(w[2])); }

  // Expectations about the program's data and files.
  void ExpectNoPicture(const Words&);
  void ExpectPicture(const Words& w);
  void ExpectRuleCount(const Words& w) { Same("rules", static_cast<int>(RegelList.size()), Int(w[2])); }
  void ExpectRule(const Words& w);
  void ExpectFileHex(const Words& w);
  void ExpectFileText(const Words& w);
  void ExpectFileMissing(const Words& w);
  void ExpectFileSame(const Words& w);
  // Getting here means that the program outlived the line before, so this is a failure whatever
  // the code. The expected code itself is read through ExpectedExit.
  void ExpectExit(const Words&) { Failed("the program is still running"); }

 private:
  // Dereferenced unchecked because Misfit has refused unknown names. The global is read afresh at
  // each call, so a handler sees the gadget it holds at that moment.
  Gadget G(const std::string& name) { return *ControlNamed(name); }
  // For words that the pattern has already accepted as numbers; others would dereference an empty
  // optional.
  static int Int(const std::string& word) { return *IntegerOf(word); }
  static std::string YesNo(bool value) { return value ? "yes" : "no"; }
  // Relative names land in the scenario's folder; absolute ones, such as those made from $TMP with
  // an absolute folder, are used unchanged.
  fs::path In(const std::string& name) const { return fs::path(name).is_absolute() ? fs::path(name) : folder_ / name; }
  std::string Substituted(const std::string& word) const;

  // Reports against the current scenario line and returns, so a handler that must not go on has to
  // return by itself.
  void Failed(const std::string& message) { report_.failed(line_, message); }
  void Same(const std::string& what, const std::string& shown, const std::string& expected) {
    if (shown != expected) Failed(what + " " + Quoted(shown) + ", expected " + Quoted(expected));
  }
  void Same(const std::string& what, int shown, int expected) {
    if (shown != expected)
      Failed(what + " " + std::to_string(shown) + ", expected " + std::to_string(expected));
  }
  void MakeImage(const std::string& name, Size size, Size block, const Words& w, size_t first);
  void ExpectFileBytes(const std::string& name, const std::string& expected, bool asHex);
  const ScriptedUser::MessageSeen* NextMessage();

  const Scenario& scenario_;
  fs::path folder_;
  const ScenarioReport& report_;
  // Empty until Run creates it, so no handler may be called before that.
  std::unique_ptr<ScriptedUser> user_;
  int line_ = 0;
  // The three counters below are each the index of the next record that has not been checked.
  // Expectations thus take messages, requesters and opened addresses in the order they appeared,
  // and ExpectNo looks at what is left over.
  size_t messagesChecked_ = 0;
  size_t requestersChecked_ = 0;
  size_t urlsChecked_ = 0;
};

// The first pattern that fits wins, so a special form must come before a general one that would
// also take its words: "expect header NAME hidden" stands before "expect header NAME TEXT...",
// which would read "hidden" as a heading.
const Command kCommands[] = {
    {"click NAME", &Runner::Click},
    {"doubleclick NAME ROW", &Runner::DoubleClick},
    {"type NAME TEXT", &Runner::Type},
    {"clear NAME", &Runner::ClearField},
    {"slide NAME N", &Runner::Slide},
    {"select NAME ROW", &Runner::Select},
    {"deselect NAME", &Runner::Deselect},
    {"menu TEXT", &Runner::Menu},
    {"close NAME", &Runner::Close},
    {"terminate", &Runner::Terminate},
    {"requester answer PATH", &Runner::RequesterAnswer},
    {"requester cancel", &Runner::RequesterCancel},
    {"message ok|cancel", &Runner::MessageAnswer},
    {"file write FILE hex HEX...", &Runner::FileWriteHex},
    {"file write FILE text TEXT", &Runner::FileWriteText},
    {"file remove FILE", &Runner::FileRemove},
    {"mkdir FILE", &Runner::MakeFolder},
    {"mkfifo FILE", &Runner::MakeFifo},
    {"image FILE SIZE block SIZE COLOUR...", &Runner::ImageBlocks},
    {"image FILE SIZE COLOUR...", &Runner::ImagePixels},
    {"expect text NAME TEXT", &Runner::ExpectText},
    {"expect enabled NAME yes|no", &Runner::ExpectEnabled},
    {"expect checked NAME yes|no", &Runner::ExpectChecked},
    {"expect visible NAME yes|no", &Runner::ExpectVisible},
    {"expect slider NAME N", &Runner::ExpectSlider},
    {"expect progress NAME N", &Runner::ExpectProgress},
    {"expect color NAME R G B", &Runner::ExpectColour},
    {"expect geometry NAME X Y W H", &Runner::ExpectGeometry},
    {"expect offset NAME OTHER DX DY", &Runner::ExpectOffset},
    {"expect rows NAME N", &Runner::ExpectRows},
    {"expect selected NAME none", &Runner::ExpectNoneSelected},
    {"expect selected NAME ROW", &Runner::ExpectSelected},
    {"expect cell NAME ROW COL TEXT", &Runner::ExpectCell},
    {"expect width NAME COL N", &Runner::ExpectWidth},
    {"expect header NAME hidden", &Runner::ExpectHeaderHidden},
    {"expect header NAME TEXT...", &Runner::ExpectHeader},
    {"expect menu TEXT...", &Runner::ExpectMenu},
    {"expect requester TITLE FILTER open|save", &Runner::ExpectRequester},
    {"expect message TEXT", &Runner::ExpectMessage},
    {"expect message-start TEXT", &Runner::ExpectMessageStart},
    {"expect caption TEXT", &Runner::ExpectCaption},
    {"expect url PATH", &Runner::ExpectUrl},
    {"expect no url|message|requester", &Runner::ExpectNo},
    {"expect passes N", &Runner::ExpectPasses},
    {"expect picture none", &Runner::ExpectNoPicture},
    {"expect picture SIZE", &Runner::ExpectPicture},
    {"expect rules N", &Runner::ExpectRuleCount},
    {"expect rule I TILE R G B", &Runner::ExpectRule},
    {"expect file FILE hex HEX...", &Runner::ExpectFileHex},
    {"expect file FILE text TEXT", &Runner::ExpectFileText},
    {"expect file FILE missing", &Runner::ExpectFileMissing},
    {"expect file FILE same FILE", &Runner::ExpectFileSame},
    {"expect exit CODE", &Runner::ExpectExit},
};

// The command a line's words fit, or nullptr with the reason: the misfits of
// the commands with the same leading word(s) that fitted farthest.
const Command* CommandFor(const Words& words, std::string& error) {
  size_t farthest = 0;
  std::vector<std::string> reasons;
  for (const Command& command : kCommands) {
    const Words pattern = PatternWords(command.usage);
    const Fit fit = Match(pattern, words);
    if (fit.misfit.empty()) return &command;
    // "expect" and "file" begin many commands, so for them the second word must agree too;
    // otherwise a slip in "expect rows" would bring up hints about unrelated expectations.
    const size_t lead = pattern[0] == "expect" || pattern[0] == "file" ? 2 : 1;
    // The size test comes first because std::equal reads `lead` words from the line.
    if (words.size() < lead || !std::equal(pattern.begin(), pattern.begin() + lead, words.begin()))
      continue;
    // A better fit discards the weaker reasons, and an equal one is added. "expect selected NAME
    // x" with a known name fits three words of both the "none" and the "ROW" form, so the message
    // offers both.
    if (fit.at > farthest) reasons.clear();
    if (fit.at >= farthest) {
      farthest = fit.at;
      reasons.push_back(fit.misfit + " (" + command.usage + ")");
    }
  }
  if (reasons.empty()) {
    error = "unknown command " + Quoted(words.empty() ? "" : words[0]);
    return nullptr;
  }
  error = reasons[0];
  for (size_t i = 1; i < reasons.size(); ++i) error += "; or " + reasons[i];
  return nullptr;
}

std::string Runner::Substituted(const std::string& word) const {
  std::string result = word;
  const std::string folder = folder_.string();
  // Continues behind the inserted text, so a folder whose own path contains "$TMP" cannot keep the
  // loop going. With the folder "/tmp/t1", "$TMP/a.map" becomes "/tmp/t1/a.map" and the search
  // resumes at 7.
  for (size_t at = 0; (at = result.find("$TMP", at)) != std::string::npos; at += folder.size())
    result.replace(at, 4, folder);
  return result;
}

void Runner::Run() {
  // Gives start-up failures a place to be reported: the first command, or 0 for a scenario without
  // any.
  line_ = scenario_.lines.empty() ? 0 : scenario_.lines.front().number;
  user_ = std::make_unique<ScriptedUser>(folder_);
  // Emptied before the first command, so that start-up trouble is not blamed on that command.
  for (const std::string& failure : user_->TakeFailures()) Failed("start-up: " + failure);
  for (const ScenarioLine& line : scenario_.lines) {
    line_ = line.number;
    // Called before the command is carried out, so the receiver knows which one was under way if
    // the program ends during it. This callback may be left out; `failed` is called without such a
    // test.
    if (report_.starting) report_.starting(line.number);
    Words words;
    // Replaced after the line was split, so a folder with blanks in its path stays within one
    // word.
    for (const std::string& word : line.words) words.push_back(Substituted(word));
    std::string error;
    // Matches the words as written and runs the replaced ones, so the choice of command does not
    // depend on the folder.
    const Command* command = CommandFor(line.words, error);
    if (!command) {
      Failed(error);
      continue;
    }
    try {
      (this->*command->run)(words);
    } catch (const std::exception& error) {
      // A line that cannot be carried out fails; the runner goes on.
      Failed(std::string("cannot be carried out: ") + error.what());
    }
    // Collected after every command, also after one that threw, so each failure is reported with
    // the line that caused it.
    for (const std::string& failure : user_->TakeFailures()) Failed(failure);
  }
}

// ---- file helpers ----

void Runner::FileWriteHex(const Words& w) {
  std::string hex;
  // Joined before decoding, so blanks between the words have no meaning: "0a 0b" and "0a0b" write
  // the same two bytes.
  for (size_t i = 4; i < w.size(); ++i) hex += w[i];
  const auto bytes = BytesFromHex(hex);
  if (!bytes) Failed("not hex: " + Quoted(hex));
  else if (!WriteFileBytes(In(w[2]), *bytes)) Failed("cannot write " + In(w[2]).string());
}

void Runner::FileWriteText(const Words& w) {
  // Writes the word exactly as it stands; a line end has to be given as \n inside quotes.
  if (!WriteFileBytes(In(w[2]), w[4])) Failed("cannot write " + In(w[2]).string());
}

void Runner::FileRemove(const Words& w) {
  std::error_code error;
  // fs::remove also returns false when nothing was there, so removing a missing file fails the
  // line.
  if (!fs::remove(In(w[2]), error)) Failed("cannot remove " + In(w[2]).string());
}

void Runner::MakeFolder(const Words& w) {
  std::error_code error;
  fs::create_directories(In(w[1]), error);
  // Tests the error and not the result, because create_directories returns false without an error
  // for a folder that already exists.
  if (error) Failed("cannot make the folder " + In(w[1]).string());
}

void Runner::MakeFifo(const Words& w) {
  // Readable and writable for the owner alone. mkfifo refuses a path that already exists, which
  // fails the line.
  if (::mkfifo(In(w[1]).c_str(), 0600) != 0) Failed("cannot make the named pipe " + In(w[1]).string());
}

void Runner::MakeImage(const std::string& name, Size size, Size block, const Words& w, size_t first) {
  std::vector<uint32_t> colours;
  // Each colour word was checked by Misfit, so the optional holds a value. Whether their number
  // suits the image is decided in WriteImageFile.
  for (size_t i = first; i < w.size(); ++i) colours.push_back(*ColourOf(w[i]));
  std::string error;
  if (!WriteImageFile(In(name), size.width, size.height, block.width, block.height, colours, error))
    Failed(error);
}

// ---- control expectations ----

void Runner::ExpectColour(const Words& w) {
  // Here the parts are three separate words: "255 128 0" is compared as 0xFF8000.
  const uint32_t expected = static_cast<uint32_t>(Int(w[3]) << 16 | Int(w[4]) << 8 | Int(w[5]));
  const uint32_t shown = ShownColor(G(w[2]));
  if (shown != expected) Failed(w[2] + " shows " + ColourText(shown) + ", expected " + ColourText(expected));
}

void Runner::ExpectGeometry(const Words& w) {
  const Outer outer = ShownOuter(G(w[2]));
  const std::string shown = std::to_string(outer.x) + " " + std::to_string(outer.y) + " " +
                            std::to_string(outer.width) + " " + std::to_string(outer.height);
  // Compared as one text, so a single failure shows all four numbers. The expected ones must be
  // written plainly: "007" passes as a number but differs from "7".
  Same(w[2] + " at", shown, w[3] + " " + w[4] + " " + w[5] + " " + w[6]);
}

void Runner::ExpectOffset(const Words& w) {
  const Outer window = ShownOuter(G(w[2]));
  const Outer other = ShownOuter(G(w[3]));
  // Position of the first control minus that of the second: 120,80 against 100,50 gives "20 30".
  // Negative numbers mean further left or higher up.
  const std::string shown = std::to_string(window.x - other.x) + " " + std::to_string(window.y - other.y);
  Same(w[2] + " from " + w[3], shown, w[4] + " " + w[5]);
}

void Runner::ExpectCell(const Words& w) {
  Same(w[2] + " row " + w[3] + " column " + w[4], ShownCell(G(w[2]), Int(w[3]), Int(w[4])), w[5]);
}

void Runner::ExpectWidth(const Words& w) {
  Same(w[2] + " column " + w[3] + " width", ShownColumnWidth(G(w[2]), Int(w[3])), Int(w[4]));
}

void Runner::ExpectHeader(const Words& w) {
  // Goes on after this failure, so the headings are compared as well.
  if (!ShownHeader(G(w[2]))) Failed(w[2] + " shows no header row");
  std::string shown, expected;
  // Joined by blanks on both sides, so a heading of two words may be given quoted or as two words.
  for (const std::string& heading : ShownHeadings(G(w[2]))) shown += (shown.empty() ? "" : " ") + heading;
  for (size_t i = 3; i < w.size(); ++i) expected += (expected.empty() ? "" : " ") + w[i];
  Same(w[2] + " headings", shown, expected);
}

void Runner::ExpectMenu(const Words& w) {
  std::string shown, expected;
  // The brackets keep the borders between entries: "[A B]" differs from "[A][B]", which joining
  // with blanks would hide.
  for (const std::string& text : ShownMenuTexts(mainwindow)) shown += "[" + text + "]";
  for (size_t i = 2; i < w.size(); ++i) expected += "[" + w[i] + "]";
  Same("the menu bar shows", shown, expected);
}

// ---- dialog expectations ----

void Runner::ExpectRequester(const Words& w) {
  const auto& seen = user_->Requesters();
  if (requestersChecked_ == seen.size()) {
    Failed("no requester was shown");
    return;
  }
  // Counts as checked before the comparison, so a requester that differs is used up and the next
  // expectation looks at the following one.
  const ScriptedUser::RequesterSeen& next = seen[requestersChecked_++];
  Same("requester title", next.title, w[2]);
  Same("requester filter", next.filter, w[3]);
  Same("requester kind", next.save ? "save" : "open", w[4]);
}

// Takes the oldest unchecked message, or reports the failure itself and returns nullptr, so
// callers just skip their comparison. The pointer leads into records that grow while the program
// runs: use it at once and do not keep it.
const ScriptedUser::MessageSeen* Runner::NextMessage() {
  const auto& seen = user_->Messages();
  if (messagesChecked_ == seen.size()) {
    Failed("no message box was shown");
    return nullptr;
  }
  return &seen[messagesChecked_++];
}

void Runner::ExpectMessage(const Words& w) {
  if (const auto* message = NextMessage()) Same("message", message->text, w[2]);
}

void Runner::ExpectMessageStart(const Words& w) {
  const auto* message = NextMessage();
  if (message && !message->text.starts_with(w[2]))
    Failed("message " + Quoted(message->text) + " does not start with " + Quoted(w[2]));
}

// Belongs to the message that the last "expect message" or "expect message-start" took, and does
// not move on to another.
void Runner::ExpectCaption(const Words& w) {
  // The records grow while the program runs: look the last checked one up anew.
  if (messagesChecked_ == 0) Failed("expect caption: no message box was checked before");
  else Same("message caption", user_->Messages()[messagesChecked_ - 1].caption, w[2]);
}

void Runner::ExpectUrl(const Words& w) {
  const auto& seen = user_->OpenedUrls();
  if (urlsChecked_ == seen.size()) Failed("nothing was opened");
  else Same("opened", seen[urlsChecked_++], w[2]);
}

// Means none beyond those already checked. After two message boxes, with one checked, "expect no
// message" fails and quotes the second. The counters stay put, so a later expectation can still
// take that record.
void Runner::ExpectNo(const Words& w) {
  if (w[2] == "url" && urlsChecked_ < user_->OpenedUrls().size())
    Failed("opened " + Quoted(user_->OpenedUrls()[urlsChecked_]));
  if (w[2] == "message" && messagesChecked_ < user_->Messages().size())
    Failed("a message box showed " + Quoted(user_->Messages()[messagesChecked_].text));
  if (w[2] == "requester" && requestersChecked_ < user_->Requesters().size())
    Failed("a requester " + Quoted(user_->Requesters()[requestersChecked_].title) + " was shown");
}

// ---- data and file expectations ----

void Runner::ExpectNoPicture(const Words&) {
  if (PicToPixmap)
    Failed("a picture of " + std::to_string(PicToPixmap->width) + "x" +
           std::to_string(PicToPixmap->height) + " is loaded, expected none");
}

void Runner::ExpectPicture(const Words& w) {
  // Parsed and printed again before comparing, so "016x8" is the same as "16x8".
  const Size size = *SizeOf(w[2]);
  if (!PicToPixmap) Failed("no picture is loaded, expected " + w[2]);
  else Same("picture", std::to_string(PicToPixmap->width) + "x" + std::to_string(PicToPixmap->height),
            std::to_string(size.width) + "x" + std::to_string(size.height));
}

void Runner::ExpectRule(const Words& w) {
  const int index = Int(w[2]);
  // Rules count from 0. The pattern accepts any integer, negative ones too, so the range has to be
  // checked before the list is read.
  if (index < 0 || index >= static_cast<int>(RegelList.size())) {
    Failed("there is no rule " + w[2] + " (" + std::to_string(RegelList.size()) + " rules)");
    return;
  }
  const TRegel& rule = RegelList[static_cast<size_t>(index)];
  const std::string shown = std::to_string(rule.Tile) + " " + std::to_string(rule.Red) + " " +
                            std::to_string(rule.Green) + " " + std::to_string(rule.Blue);
  Same("rule " + w[2] + " (tile red green blue)", shown, w[3] + " " + w[4] + " " + w[5] + " " + w[6]);
}

// With asHex the comparison and the failure text use hex, which keeps raw bytes readable;
// otherwise the content is shown as quoted text.
void Runner::ExpectFileBytes(const std::string& name, const std::string& expected, bool asHex) {
  const auto bytes = ReadFileBytes(In(name));
  if (!bytes) Failed("there is no file to read at " + In(name).string());
  else if (asHex) Same(name + " holds", HexOf(*bytes), HexOf(expected));
  else Same(name + " holds", *bytes, expected);
}

void Runner::ExpectFileHex(const Words& w) {
  std::string hex;
  for (size_t i = 4; i < w.size(); ++i) hex += w[i];
  const auto bytes = BytesFromHex(hex);
  if (!bytes) Failed("not hex: " + Quoted(hex));
  else ExpectFileBytes(w[2], *bytes, true);
}

void Runner::ExpectFileText(const Words& w) { ExpectFileBytes(w[2], w[4], false); }

void Runner::ExpectFileMissing(const Words& w) {
  std::error_code error;
  // A path that does not exist gives false without an error. An error means that the question
  // could not be answered, for example in a folder that may not be searched, and that must not
  // pass as missing.
  if (fs::exists(In(w[2]), error)) Failed(In(w[2]).string() + " exists");
  else if (error) Failed("cannot look at " + In(w[2]).string() + ": " + error.message());
}

void Runner::ExpectFileSame(const Words& w) {
  // The second file supplies the expected bytes, and the first is the one reported as differing.
  const auto other = ReadFileBytes(In(w[4]));
  if (!other) Failed("there is no file to read at " + In(w[4]).string());
  else ExpectFileBytes(w[2], *other, true);
}

}  // namespace

// On false, `words` may already hold the words before the faulty one, so use it after true.
bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& error) {
  words.clear();
  size_t at = 0;
  while (at < line.size()) {
    // The carriage return counts as a blank, so files with Windows line ends split the same way.
    if (line[at] == ' ' || line[at] == '\t' || line[at] == '\r') {
      ++at;
      continue;
    }
    std::string word;
    // Quotes and backslashes have a meaning just in words that begin with a quote; a"b is an
    // ordinary word of three characters.
    if (line[at] != '"') {
      while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\r') word += line[at++];
      words.push_back(word);
      continue;
    }
    // Reads up to the closing quote. Two quotes with nothing between them give an empty word,
    // which is how a scenario can expect an empty text.
    for (++at;; ++at) {
      if (at >= line.size()) {
        error = "a quote is not closed";
        return false;
      }
      if (line[at] == '"') break;
      // A backslash as the last character has nothing to escape; it is taken literally, and the
      // next round finds the quote unclosed.
      if (line[at] == '\\' && at + 1 < line.size()) {
        const char escaped = line[++at];
        // Apart from n and t, the escaped character stands for itself, which covers \" and \\.
        word += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
      } else {
        word += line[at];
      }
    }
    ++at;
    if (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\r') {
      error = "a closing quote must end its word";
      return false;
    }
    words.push_back(word);
  }
  return true;
}

bool ParseScenario(const std::string& file, const std::string& text, Scenario& scenario,
                   std::vector<std::string>& errors) {
  scenario = Scenario{file, {}};
  // The caller may pass a list that already holds errors from other files; this call's success
  // depends on the ones it adds.
  const size_t errorsBefore = errors.size();
  std::stringstream in(text);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    // Counts blank lines and comments too, so the number matches what an editor shows.
    ++number;
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    ScenarioLine parsed{number, {}};
    std::string error;
    if (SplitWords(line, parsed.words, error) && CommandFor(parsed.words, error)) {
      // words[1] can be read because stored lines have fitted a pattern, and every pattern that
      // begins with "expect" has more than one word.
      if (!scenario.lines.empty() && scenario.lines.back().words[0] == "expect" &&
          scenario.lines.back().words[1] == "exit")
        error = "nothing runs after \"expect exit\"";
      else error.clear();
    }
    // A faulty line is left out and parsing goes on, so one call gathers the errors of the whole
    // file.
    if (!error.empty()) errors.push_back(file + ":" + std::to_string(number) + ": " + error);
    else scenario.lines.push_back(std::move(parsed));
  }
  return errors.size() == errorsBefore;
}

bool LoadScenario(const std::string& file, Scenario& scenario, std::vector<std::string>& errors) {
  const auto text = ReadFileBytes(file);
  // Returns before parsing, so `scenario` keeps its former content here.
  if (!text) {
    errors.push_back(file + ": cannot read the file");
    return false;
  }
  return ParseScenario(file, *text, scenario, errors);
}

std::optional<int> ExpectedExit(const Scenario& scenario, int line) {
  // Written as i + 1 < size because size() - 1 would wrap around for an empty scenario. The last
  // line has no successor and gives nullopt.
  for (size_t i = 0; i + 1 < scenario.lines.size(); ++i) {
    if (scenario.lines[i].number != line) continue;
    // The next stored command counts, so comments and blank lines may stand between an action and
    // its "expect exit".
    const Words& next = scenario.lines[i + 1].words;
    if (next.size() == 3 && next[0] == "expect" && next[1] == "exit") return IntegerOf(next[2]);
    return std::nullopt;
  }
  return std::nullopt;
}

void RunScenario(const Scenario& scenario, const fs::path& folder, const ScenarioReport& report) {
  // The Runner is a temporary, so the ScriptedUser it owns is destroyed before this returns.
  Runner(scenario, folder, report).Run();
}

std::vector<std::string> ScenarioCommands() {
  std::vector<std::string> usages;
  for (const Command& command : kCommands) usages.emplace_back(command.usage);
  return usages;
}
