// A tiny file system of the test's own, mounted in a forked child: a disk
// that fills up, or one that is read-only. Only the child sees it.
#pragma once

#include <sched.h>
#include <sys/mount.h>

#include <string>

// Mounts a file system of `kib` KiB on the folder; read-only when asked.
// False when this process may not mount (then the test is skipped).
inline bool MountSmallDisk(const std::string& folder, int kib, bool readOnly = false) {
  if (unshare(CLONE_NEWNS) != 0) return false;
  // Without this the mount could show through to the rest of the system.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  const std::string options = "size=" + std::to_string(kib) + "k,mode=0777";
  return mount("pc-test", folder.c_str(), "tmpfs", readOnly ? MS_RDONLY : 0, options.c_str()) == 0;
}
