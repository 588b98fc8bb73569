// Scenario files: a plain-text script of user actions and expectations, one
// per line, run on the scripted user (tests/scenarios/README.md).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct ScenarioLine {
  int number = 0;
  std::vector<std::string> words;
};

struct Scenario {
  std::string file;
  std::vector<ScenarioLine> lines;  // commands only: no blanks, no comments
};

// Splits one line into words: blanks separate them, "double quotes" hold a
// word with blanks (escapes \" \\ \n \t). False with a reason on bad quoting.
bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& error);

// Reads and checks every line; errors come as "file:line: message".
bool ParseScenario(const std::string& file, const std::string& text, Scenario& scenario,
                   std::vector<std::string>& errors);
bool LoadScenario(const std::string& file, Scenario& scenario, std::vector<std::string>& errors);

// The status the scenario expects the program to end with when `line` ends
// it: the status of an `expect exit` right after that line, else nothing.
std::optional<int> ExpectedExit(const Scenario& scenario, int line);

struct ScenarioReport {
  std::function<void(int line)> starting;                            // before each line
  std::function<void(int line, const std::string& message)> failed;  // each failure
};

// Starts the program and runs the lines in this process; `folder` is the
// scenario's own folder ($TMP), the current directory while it runs. An
// action that ends the program ends this process.
void RunScenario(const Scenario& scenario, const std::filesystem::path& folder,
                 const ScenarioReport& report);

// The usage line of every command, in the order they are tried.
std::vector<std::string> ScenarioCommands();
