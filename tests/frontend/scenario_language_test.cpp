// The scenario language: words, the checks made before a file runs, a run
// that goes on past lines it cannot carry out, and the README naming every
// command.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "driver/scenario.h"

namespace {

using ::testing::HasSubstr;

// Feeds scenario text to the language at three depths and checks what comes back. One line is
// split into words, a whole text becomes a Scenario or a list of errors with file name and line,
// and a parsed Scenario runs in a temporary folder and tells its progress through callbacks. The
// last test compares the list of commands with the README.
struct SplitCase {
  const char* line;
  std::vector<std::string> words;
};

TEST(ScenarioWords, SplitAtBlanksAndKeepQuotedWordsWhole) {
  // Blanks in a row and a trailing tab yield no empty word, while a quoted pair with nothing
  // inside does: the second row gives four words, the last one empty. Inside quotes a backslash
  // escapes a quote or itself, and with n or t it spells a newline or a tab.
  const SplitCase cases[] = {
      {"click  SearchPic\t", {"click", "SearchPic"}},
      {"expect text PicFile \"\"", {"expect", "text", "PicFile", ""}},
      {"type CRW_TextRed \" \"", {"type", "CRW_TextRed", " "}},
      {R"(expect message "a \"b\"\n\\c")", {"expect", "message", "a \"b\"\n\\c"}},
      {"menu \"\\t\\t?\"", {"menu", "\t\t?"}},
      {"expect header reglement Tile Rot Grün Blau", {"expect", "header", "reglement", "Tile", "Rot", "Grün", "Blau"}},
  };
  for (const SplitCase& c : cases) {
    std::vector<std::string> words;
    std::string error;
    EXPECT_TRUE(SplitWords(c.line, words, error)) << c.line << ": " << error;
    EXPECT_EQ(words, c.words) << c.line;
  }
}

TEST(ScenarioWords, BadQuotingIsRefused) {
  // One row leaves its quote open; the other has a letter right after a closing quote.
  for (const char* line : {"type CRW_TextRed \"30", "expect text PicFile \"a\"b"}) {
    std::vector<std::string> words;
    std::string error;
    EXPECT_FALSE(SplitWords(line, words, error)) << line;
    EXPECT_FALSE(error.empty()) << line;
  }
}

struct LineCase {
  const char* text;
  const char* error;  // nullptr: the line is good
};

TEST(ScenarioParse, EveryLineIsCheckedBeforeAnythingRuns) {
  // A text may hold several lines, since some rules span them. The bad rows contain one mistake
  // each, which the check for exactly one error below relies on.
  const LineCase cases[] = {
      {"click SearchPic", nullptr},
      {"# a comment\n\n   click SearchPic", nullptr},
      {"slide CRW_SliderRed -5", nullptr},
      {"image $TMP/t.png 64x16 block 16x16 1,2,3 4,5,6 7,8,9 10,11,12", nullptr},
      {"expect selected reglement none", nullptr},
      {"expect selected reglement 3", nullptr},
      {"expect file a.map hex 00 ff 0A", nullptr},
      {"close mainwindow\nexpect exit 0", nullptr},
      {"clikc SearchPic", "unknown command \"clikc\""},
      {"click Searchpic", "no control is called \"Searchpic\""},
      {"click", "wrong number of words"},
      {"slide CRW_SliderRed zehn", "expected a number for N"},
      {"expect enabled Convert maybe", "expected yes|no"},
      {"expect selected reglement first", "expected a number for ROW"},
      {"image t.png 4x0 1,2,3", "expected WIDTHxHEIGHT"},
      {"image t.png 2x2 1,2,300", "expected R,G,B"},
      {"expect exit 0\nclick SearchPic", "nothing runs after \"expect exit\""},
  };
  for (const LineCase& c : cases) {
    Scenario scenario;
    std::vector<std::string> errors;
    const bool good = ParseScenario("x.scn", c.text, scenario, errors);
    if (!c.error) {
      EXPECT_TRUE(good) << c.text << ": " << (errors.empty() ? "" : errors[0]);
    } else {
      EXPECT_FALSE(good) << c.text;
      // Fatal, because the next checks read errors[0], which an empty list does not have.
      ASSERT_EQ(errors.size(), 1u) << c.text;
      EXPECT_THAT(errors[0], HasSubstr(c.error)) << c.text;
      EXPECT_THAT(errors[0], HasSubstr("x.scn:")) << c.text;
    }
  }
}

TEST(ScenarioParse, ErrorsNameTheirLine) {
  Scenario scenario;
  std::vector<std::string> errors;
  EXPECT_FALSE(ParseScenario("a.scn", "click SearchPic\n\n# x\nclick Nix\n", scenario, errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("a.scn:4: "));
}

TEST(ScenarioParse, AnEndIsExpectedOnlyRightAfterItsLine) {
  Scenario scenario;
  std::vector<std::string> errors;
  ASSERT_TRUE(ParseScenario("a.scn", "click UseTileSet\n# then\nclose mainwindow\nexpect exit 0\n",
                            scenario, errors));
  EXPECT_EQ(ExpectedExit(scenario, 3), 0);
  EXPECT_EQ(ExpectedExit(scenario, 1), std::nullopt);
}

// Expecting file content of a folder or a named pipe fails its line (and
// neither throws nor waits); the lines after it still run and report.
TEST(ScenarioRun, AnExpectationThatCannotHoldFailsItsLineOnly) {
  std::string pattern = (std::filesystem::temp_directory_path() / "pc-run-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  // Messages below are compared with paths built from this folder, so links in the temporary path
  // are resolved first.
  const std::filesystem::path folder = std::filesystem::canonical(pattern);
  Scenario scenario;
  std::vector<std::string> errors;
  ASSERT_TRUE(ParseScenario("a.scn",
                            "mkdir $TMP/ordner\n"
                            "mkfifo $TMP/rohr\n"
                            "expect file $TMP/ordner text x\n"
                            "expect file $TMP/ordner same $TMP/ordner\n"
                            "expect file $TMP/rohr hex 00\n"
                            "expect file $TMP/ordner missing\n"
                            "expect rules 0\n",
                            scenario, errors));
  std::vector<int> started, failed;
  std::vector<std::string> messages;
  ScenarioReport report;
  report.starting = [&](int line) { started.push_back(line); };
  report.failed = [&](int line, const std::string& message) {
    failed.push_back(line);
    messages.push_back(message);
  };
  RunScenario(scenario, folder, report);
  // Removed before the checks, so the fatal one below cannot leave the folder behind.
  std::filesystem::remove_all(folder);
  EXPECT_EQ(started, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(failed, (std::vector<int>{3, 4, 5, 6}));
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_THAT(messages[0], HasSubstr("there is no file to read at " + (folder / "ordner").string()));
  EXPECT_THAT(messages[2], HasSubstr("there is no file to read at " + (folder / "rohr").string()));
  EXPECT_THAT(messages[3], HasSubstr("ordner exists"));
}

TEST(ScenarioReadme, NamesEveryCommand) {
  std::ifstream in(PC_SOURCE_DIR "/tests/scenarios/README.md");
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  std::string readme = text.str();
  // Table cells escape the alternatives' bar.
  for (size_t at; (at = readme.find("\\|")) != std::string::npos;) readme.replace(at, 2, "|");
  // The backticks make the usage match as a whole code span, so a command mentioned in plain prose
  // does not count.
  for (const std::string& usage : ScenarioCommands())
    EXPECT_NE(readme.find("`" + usage + "`"), std::string::npos) << usage;
}

}  // namespace
