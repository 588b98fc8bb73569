// Runs a part of a test in a forked child (to change its user or its file-size
// limit without touching the test program) and brings back what it reports;
// the changes a child makes to itself.
#pragma once

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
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

// In the child: the rights of user nobody when it runs as root (whose rights
// would pass every check). False when they cannot be dropped.
inline bool BecomeNobody() {
  if (geteuid() != 0) return true;
  const gid_t nogroup = 65534;
  return setgroups(1, &nogroup) == 0 && setgid(65534) == 0 && setuid(65534) == 0;
}

// In the child: a file cannot grow beyond `bytes`; a write past it fails
// instead of ending the process.
inline bool LimitFileSize(rlim_t bytes) {
  signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{bytes, bytes};
  return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}
