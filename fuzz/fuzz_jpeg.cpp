// Fuzz target: the JPEG decoder on arbitrary bytes.
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckPixmap(DecodeJpeg({data, size}));
  return 0;
}
