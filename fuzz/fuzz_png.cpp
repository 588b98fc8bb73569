// Fuzz target: the PNG decoder on arbitrary bytes.
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckPixmap(DecodePng({data, size}));
  return 0;
}
