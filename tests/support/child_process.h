// Runs a part of a test in a forked child (to change its user or its file-size
// limit without touching the test program) and brings back what it reports.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <string>

struct ChildResult {
  bool exitedWithZero = false;
  int status = 0;
  std::string report;
};

// `body` runs in the child; the text it returns is the report.
template <typename Body>
ChildResult RunInChild(Body body) {
  int pipeFds[2];
  ChildResult result;
  if (pipe(pipeFds) != 0) return result;
  const pid_t child = fork();
  if (child < 0) return result;
  if (child == 0) {
    close(pipeFds[0]);
    const std::string report = body();
    if (write(pipeFds[1], report.data(), report.size()) < 0) _exit(3);
    _exit(0);
  }
  close(pipeFds[1]);
  char buffer[4096];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) result.report.append(buffer, n);
  close(pipeFds[0]);
  waitpid(child, &result.status, 0);
  result.exitedWithZero = WIFEXITED(result.status) && WEXITSTATUS(result.status) == 0;
  return result;
}
