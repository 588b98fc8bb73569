// Fuzz target: the TGA decoder on arbitrary bytes.
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckPixmap(DecodeTga({data, size}));
  return 0;
}
