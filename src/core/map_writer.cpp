// The map writer. The cells come out exactly as a walk of the rule set per
// pixel would give them, but the rule set is indexed once, the pixmap (stored
// row by row) is read in strips of columns, whole columns are written at once
// and the progress rule is consulted only at the cells where it can fire.
#include "core/map_writer.h"

#include <algorithm>
#include <cassert>
#include <memory>

#include "core/rule_index.h"
#include "core/ui.h"
#include "platform/base/text.h"

namespace {

const char kIncomplete[] =
    "Das Reglement ist nicht vollständig. Dies kann zu Fehlern bei der Übersetzung "
    "führen.\nTrotzdem Konvertieren?";
const char kNoImage[] = "Das Bild konnte nicht geladen werden.";
const char kWriteFailed[] = "Die Map konnte nicht geschrieben werden.";

// Figures from bench/convert_bench (4096 x 4096 pictures, time to make the
// cells, 64 rules with one-byte cells / 1024 rules with four-byte cells).
//
// The strip buffer stays near this, whatever the picture's size: a strip of
// the widest kind over a 4096-row picture of four-byte cells fits, and the
// buffer stays small next to the picture.
constexpr size_t kStripBytes = size_t{2} << 20;
// 128 columns: 36 / 98 ms; 32 columns: 56 / 92 ms; 512 columns: 51 / 104 ms.
constexpr size_t kMaxStripColumns = 128;
// Columns in the buffer lie this much further apart than their cells need:
// at a distance of a power of two they would all fall into one cache set
// (without the pad: 111 / 113 ms).
constexpr size_t kColumnPad = 64;
// The rows of a strip lie a whole picture row apart, too far for the
// hardware to guess; rows ahead are fetched early, as many as make about
// this many bytes on the way (without the prefetch: 46 / 114 ms).
constexpr size_t kPrefetchBytes = 4096;
constexpr size_t kCacheLine = 64;

// One cell's bytes: the low 8 bits, or the 32-bit number little-endian.
struct ByteCell {
  static constexpr size_t kSize = 1;
  static void Put(uint8_t* at, int32_t tile) { at[0] = static_cast<uint8_t>(tile); }
};
struct IntCell {
  static constexpr size_t kSize = 4;
  static void Put(uint8_t* at, int32_t tile) {
    const uint32_t value = static_cast<uint32_t>(tile);
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
    at[2] = static_cast<uint8_t>(value >> 16);
    at[3] = static_cast<uint8_t>(value >> 24);
  }
};

// Pictures are often made of areas of one colour: remember the last one.
class CachedLookup {
 public:
  explicit CachedLookup(const RuleIndex& index) : index_(index) {}
  int32_t operator()(uint32_t argb) {
    const uint32_t rgb = argb & 0xFFFFFFu;
    if (rgb != lastRgb_) {
      lastRgb_ = rgb;
      lastTile_ = index_.Find(rgb);
    }
    return lastTile_;
  }

 private:
  const RuleIndex& index_;
  uint32_t lastRgb_ = 0xFFFFFFFFu;  // no colour
  int32_t lastTile_ = 0;
};

void Report(ProgressSchedule& progress, int64_t Counter, MapWriteObserver* observer) {
  while (progress.NextDue() <= Counter) {
    const ProgressUpdate update = progress.Take();
    if (observer) observer->Progress(update);
  }
}

void PrefetchRow(const uint32_t* row, size_t columns) {
  const char* bytes = reinterpret_cast<const char*>(row);
  for (size_t offset = 0; offset < columns * sizeof(uint32_t); offset += kCacheLine)
    __builtin_prefetch(bytes + offset);
}

// A strip is `columns` columns wide and a band `rows` rows tall; bands are as
// tall as the picture except when one column alone is larger than the buffer,
// and then the strip is one column wide, so the bands of a strip follow each
// other in the file. The buffer holds a band's cells column by column.
template <typename Cell>
void WriteCells(OutStream& stream, const Pixmap& image, const RuleIndex& index,
                MapWriteObserver* observer) {
  if (image.width <= 0 || image.height <= 0) return;
  const size_t width = static_cast<size_t>(image.width);
  const size_t height = static_cast<size_t>(image.height);
  const size_t rows = std::min(height, kStripBytes / Cell::kSize);
  const size_t columns = std::clamp<size_t>(kStripBytes / (rows * Cell::kSize), 1,
                                            kMaxStripColumns);
  // The cells go out strip by strip, band by band, column by column: that is
  // the map's order only while a band is the whole column or the strip is a
  // single column. A band falls short of the picture's height only when a
  // column's cells overfill the buffer, and then the strip is one column.
  static_assert(kStripBytes % Cell::kSize == 0);
  assert(rows == height || columns == 1);
  const size_t pitch = rows * Cell::kSize + kColumnPad;
  const size_t ahead = std::max<size_t>(8, kPrefetchBytes / (columns * sizeof(uint32_t)));
  std::vector<uint8_t> buffer(columns * pitch);
  CachedLookup lookup(index);
  const auto Gesamt = static_cast<int32_t>(int64_t{image.width} * image.height);
  ProgressSchedule progress(Gesamt);
  const uint32_t* pixels = image.pixels.data();
  int64_t Counter = 0;  // cells written

  for (size_t x0 = 0; x0 < width; x0 += columns) {
    const size_t stripColumns = std::min(columns, width - x0);
    for (size_t y0 = 0; y0 < height; y0 += rows) {
      const size_t bandRows = std::min(rows, height - y0);
      for (size_t y = 0; y < bandRows; ++y) {
        const uint32_t* row = pixels + (y0 + y) * width + x0;
        if (y + ahead < bandRows) PrefetchRow(row + ahead * width, stripColumns);
        uint8_t* cell = buffer.data() + y * Cell::kSize;
        for (size_t c = 0; c < stripColumns; ++c, cell += pitch) Cell::Put(cell, lookup(row[c]));
      }
      for (size_t c = 0; c < stripColumns; ++c) {
        WriteBytes(stream, buffer.data() + c * pitch, bandRows * Cell::kSize);
        Counter += static_cast<int64_t>(bandRows);
        Report(progress, Counter, observer);
      }
    }
  }
}

class DisplayProgress : public MapWriteObserver {
 public:
  explicit DisplayProgress(ConvertDisplay& display) : display_(display) {}
  void Progress(const ProgressUpdate& update) override {
    display_.SetProgressBar(update.fraction);
    display_.SetProgressText(IntToText(update.percent) + "%");
  }

 private:
  ConvertDisplay& display_;
};

// The second line of the notice, or nothing when the cause is not a common one.
std::string CauseText(WriteFailure failure) {
  switch (failure) {
    case WriteFailure::kDiskFull:
      return "Der Datenträger ist voll.";
    case WriteFailure::kNoPermission:
      return "Keine Schreibberechtigung oder der Datenträger ist schreibgeschützt.";
    case WriteFailure::kNoFolder:
      return "Der Ordner existiert nicht.";
    case WriteFailure::kIsFolder:
      return "Der Pfad ist ein Ordner.";
    case WriteFailure::kNone:
    case WriteFailure::kOther:
      break;
  }
  return std::string();
}

void TellWriteFailed(WriteFailure failure) {
  std::string text = kWriteFailed;
  const std::string cause = CauseText(failure);
  if (!cause.empty()) text += "\n" + cause;
  Tell(text);
}

// True when the conversion may go on: no rule is undefined, or the user said OK.
bool AcceptIncompleteRules() {
  for (const TRegel& rule : RegelList) {
    if (IsUndefined(rule.Red) || IsUndefined(rule.Green) || IsUndefined(rule.Blue))
      return UiMessages().Confirm(kIncomplete);
  }
  return true;
}

void ShowProgress() {
  ConvertDisplay& display = UiConvert();
  display.ShowProgress();
  display.SetProgressText("0%");
  display.SetProgressBar(0.0f);
}

void HideProgress() { UiConvert().HideProgress(); }

// The tileset goes into "<map without extension>/Tileset"; the results of the
// folder creation and the copy do not matter to the conversion.
void CopyTileset(const std::string& mapPath) {
  const std::string base = StripExt(mapPath);
  // Without an extension the map itself stands where that folder's parent
  // would be, so no folder can be made there (and making one would keep the
  // map from being moved into place).
  if (base == mapPath) return;
  const std::string tileset = UiConvert().TilesetPath();
  const std::string folder = JoinPath(base, "Tileset");
  CreateDir(folder, 1);
  CopyFile(tileset, JoinPath(folder, StripDir(tileset)));
}

}  // namespace

void WriteMap(OutStream& stream, const Pixmap& image, const std::vector<TRegel>& rules,
              MapWriteObserver* observer) {
  WriteInt(stream, image.width - 1);
  WriteInt(stream, image.height - 1);
  const RuleIndex index(rules);
  if (rules.size() < 256)
    WriteCells<ByteCell>(stream, image, index, observer);
  else
    WriteCells<IntCell>(stream, image, index, observer);
}

bool WriteMapFile(const Pixmap& image, const std::vector<TRegel>& rules,
                  std::string_view path, MapWriteObserver* observer) {
  std::unique_ptr<OutStream> stream = WriteStream(path);
  if (!stream) return false;
  WriteMap(*stream, image, rules, observer);
  return CloseStream(stream);
}

void ConvertIt(const Pixmap* Image, const std::string& Output) {
  // Found out before anything is asked or touched, so an old map stays.
  if (!Image) {
    Tell(kNoImage);
    return;
  }
  const bool ConfirmAnswer = AcceptIncompleteRules();
  if (!ConfirmAnswer) return;

  ShowProgress();
  WriteFailure failure = WriteFailure::kNone;
  std::unique_ptr<OutStream> mapdata = WriteStream(Output, &failure);
  if (!mapdata) {
    HideProgress();
    TellWriteFailed(failure);
    return;
  }
  DisplayProgress display(UiConvert());
  WriteMap(*mapdata, *Image, RegelList, &display);
  if (!FlushStream(*mapdata)) {
    failure = StreamFailure(*mapdata);
    DiscardStream(mapdata);
    HideProgress();
    TellWriteFailed(failure);
    return;
  }
  CopyTileset(Output);
  const bool written = CloseStream(mapdata, &failure);
  HideProgress();
  if (!written) {
    TellWriteFailed(failure);
    return;
  }
  // The notice names the path the main window shows now.
  const std::string shown = UiConvert().MapPath();
  Tell("Konvertiert nach '" + shown + "'");
}
