// The map writer exactly as its algorithm reads, for comparison: RegelList
// walked per pixel through GetTileID, column by column, one write and one
// progress test per cell. Shared by the core's tests and the benchmark.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "core/progress.h"
#include "core/rules.h"
#include "platform/base/files.h"
#include "platform/image/pixmap.h"

// The header and the cells of `image` through RegelList; the updates the
// progress rule makes go to `updates` when given.
inline void WriteMapLiterally(OutStream& mapdata, const Pixmap& image,
                              std::vector<ProgressUpdate>* updates) {
  WriteInt(mapdata, image.width - 1);
  WriteInt(mapdata, image.height - 1);
  const bool compression = RegelList.size() < 256;
  int32_t counter = 0;
  ProgressCheck progress(image.width * image.height);
  for (int32_t x = 0; x < image.width; ++x) {
    for (int32_t y = 0; y < image.height; ++y) {
      const int32_t tile = GetTileID(image, x, y);
      if (compression)
        WriteByte(mapdata, tile & 0xFF);
      else
        WriteInt(mapdata, tile);
      ++counter;
      ProgressUpdate update;
      if (progress.After(counter, update) && updates) updates->push_back(update);
    }
  }
}

// The same into a file; false when it could not be written.
inline bool WriteMapFileLiterally(const Pixmap& image, std::string_view path,
                                  std::vector<ProgressUpdate>* updates) {
  std::unique_ptr<OutStream> mapdata = WriteStream(path);
  if (!mapdata) return false;
  WriteMapLiterally(*mapdata, image, updates);
  return CloseStream(mapdata);
}
