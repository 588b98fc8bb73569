// The scenario runner: `scenario FILE...`. Each file runs in a child process
// of its own with a fresh program and a temporary folder ($TMP), so that an
// action that ends the program ("close mainwindow") ends only that child.
// Exit status 0 only when every expectation of every file held.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/scenario.h"

namespace fs = std::filesystem;

namespace {

// What the child tells the parent through its pipe, one line each:
// "L<n>" before line n runs, "F" for a failure, "D" when it got to the end.
void Tell(int fd, const std::string& message) {
  const std::string line = message + "\n";
  [[maybe_unused]] const ssize_t written = write(fd, line.data(), line.size());
}

[[noreturn]] void RunChild(const Scenario& scenario, const fs::path& folder, int fd) {
  int failures = 0;
  ScenarioReport report;
  report.starting = [fd](int line) { Tell(fd, "L" + std::to_string(line)); };
  report.failed = [&](int line, const std::string& message) {
    ++failures;
    std::fprintf(stderr, "%s:%d: %s\n", scenario.file.c_str(), line, message.c_str());
    std::fflush(stderr);
    Tell(fd, "F");
  };
  RunScenario(scenario, folder, report);
  Tell(fd, "D");
  std::fflush(nullptr);
  std::_Exit(failures == 0 ? 0 : 1);
}

struct ChildNews {
  int lastLine = 0;
  int failures = 0;
  bool done = false;
};

ChildNews Listen(int fd) {
  ChildNews news;
  std::string pending;
  char buffer[256];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) != 0;) {
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    pending.append(buffer, static_cast<size_t>(got));
    for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
      const std::string line = pending.substr(0, end);
      if (line[0] == 'L') news.lastLine = std::atoi(line.c_str() + 1);
      if (line[0] == 'F') ++news.failures;
      if (line[0] == 'D') news.done = true;
    }
  }
  return news;
}

fs::path MakeFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/pc-scenario-XXXXXX";
  if (!mkdtemp(pattern.data())) return {};
  return fs::canonical(pattern);
}

// True when the scenario held.
bool RunFile(const std::string& file) {
  Scenario scenario;
  std::vector<std::string> errors;
  if (!LoadScenario(file, scenario, errors)) {
    for (const std::string& error : errors) std::fprintf(stderr, "%s\n", error.c_str());
    std::printf("FAIL %s\n", file.c_str());
    std::fflush(stdout);
    return false;
  }
  const fs::path folder = MakeFolder();
  int channel[2];
  if (folder.empty() || pipe(channel) != 0) {
    std::fprintf(stderr, "%s: cannot make the scenario's folder or pipe\n", file.c_str());
    return false;
  }
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    RunChild(scenario, folder, channel[1]);
  }
  close(channel[1]);
  const ChildNews news = Listen(channel[0]);
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);

  bool held = news.failures == 0;
  const std::string where = file + ":" + std::to_string(news.lastLine);
  if (WIFSIGNALED(status)) {
    std::fprintf(stderr, "%s: the program died of signal %d\n", where.c_str(), WTERMSIG(status));
    held = false;
  } else if (news.done) {
    held = held && WEXITSTATUS(status) == 0;
  } else {
    const int code = WEXITSTATUS(status);
    const std::optional<int> expected = ExpectedExit(scenario, news.lastLine);
    if (!expected || *expected != code) {
      std::fprintf(stderr, "%s: the program ended with status %d%s\n", where.c_str(), code,
                   expected ? (", expected " + std::to_string(*expected)).c_str() : "");
      held = false;
    }
  }
  if (held) {
    fs::remove_all(folder);
  } else {
    std::fprintf(stderr, "%s: its files are kept in %s\n", file.c_str(), folder.c_str());
  }
  std::printf("%s %s\n", held ? "PASS" : "FAIL", file.c_str());
  std::fflush(stdout);
  return held;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE...\n", argv[0]);
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);  // unless the caller chose a display
  int passed = 0, failed = 0;
  for (int i = 1; i < argc; ++i) (RunFile(argv[i]) ? passed : failed) += 1;
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
