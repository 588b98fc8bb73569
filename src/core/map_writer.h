// The map writer: the completeness question, the map file, the progress
// display and the tileset copy.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/progress.h"
#include "core/rules.h"
#include "platform/base/files.h"
#include "platform/image/pixmap.h"

// Told of every progress update while the cells are written.
class MapWriteObserver {
 public:
  virtual ~MapWriteObserver() = default;
  virtual void Progress(const ProgressUpdate& update) = 0;
};

// Writes the header and then the cells of `image`, column by column, through
// `rules` (one byte per cell for fewer than 256 rules, else four). Does not
// flush; the stream's own status tells whether the writes succeeded.
void WriteMap(OutStream& stream, const Pixmap& image, const std::vector<TRegel>& rules,
              MapWriteObserver* observer);

// The whole file without any display: false when it could not be created or
// written (an existing file then keeps its content).
bool WriteMapFile(const Pixmap& image, const std::vector<TRegel>& rules,
                  std::string_view path, MapWriteObserver* observer);

// The convert button's action.
void ConvertIt(const Pixmap* Image, const std::string& Output);
