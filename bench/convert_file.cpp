// convert_file IMAGE RULEFILE MAP: loads the picture and the rules, writes the
// map as the convert button does (no window, no question) and prints the time
// of each stage and how much the resident memory grew while writing.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "core/map_writer.h"
#include "core/rule_file.h"
#include "platform/image/pixmap.h"
#include "process_memory.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s IMAGE RULEFILE MAP\n", argv[0]);
    return 2;
  }
  Clock::time_point start = Clock::now();
  std::unique_ptr<Pixmap> image = LoadPixmap(argv[1]);
  if (!image) {
    std::fprintf(stderr, "%s: no image\n", argv[1]);
    return 1;
  }
  std::printf("picture  %8.3f s  %d x %d (%.1f MiB of pixels)\n", Since(start), image->width,
              image->height, image->pixels.size() * 4.0 / (1 << 20));

  start = Clock::now();
  const RuleFileResult rules = ReadRuleFile(argv[2]);
  if (rules.status != RuleFileResult::Status::Ok) {
    std::fprintf(stderr, "%s: not a rule file (line %d)\n", argv[2], rules.badLine);
    return 1;
  }
  std::printf("rules    %8.3f s  %zu rules\n", Since(start), rules.rules.size());

  const bool fresh = ResetPeak();
  const long before = StatusKiB(fresh ? "VmRSS" : "VmHWM");
  start = Clock::now();
  const bool written = WriteMapFile(*image, rules.rules, argv[3], nullptr);
  const double writeTime = Since(start);
  const long peak = StatusKiB("VmHWM");
  if (!written) {
    std::fprintf(stderr, "%s: the map could not be written\n", argv[3]);
    return 1;
  }
  std::printf("map      %8.3f s  %s\n", writeTime, argv[3]);
  std::printf("memory   peak grew by %.2f MiB while writing (peak %.1f MiB%s)\n",
              (peak - before) / 1024.0, peak / 1024.0, fresh ? "" : ", peak not reset");
  return 0;
}
