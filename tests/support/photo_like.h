// A photo-like picture for tests and benchmarks: soft gradients under grain,
// row by row, the same on every run. JPEG and deflate find it about as hard
// to pack as a photo.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

class PhotoLike {
 public:
  // `components` samples per pixel: 1 grey, 3 red, green, blue.
  PhotoLike(int width, int components) : width_(width), components_(components) {
    for (int x = 0; x < width; ++x) {
      for (int k = 0; k < components; ++k) across_.push_back(60 * std::sin(x / (300.0 + 70 * k)));
    }
  }

  void Row(int y, uint8_t* row) const {
    uint32_t state = static_cast<uint32_t>(y) * 2654435761u + 12345u;
    double down[3] = {};
    for (int k = 0; k < components_; ++k) down[k] = 50 * std::cos(y / (210.0 + 40 * k));
    for (int x = 0; x < width_; ++x) {
      for (int k = 0; k < components_; ++k) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Two small uniform terms give a grain that clusters around zero.
        const int grain = static_cast<int>(state & 31) + static_cast<int>((state >> 8) & 31) - 31;
        const double v = 128 + across_[static_cast<size_t>(x) * components_ + k] + down[k] + grain;
        row[x * components_ + k] = static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
      }
    }
  }

 private:
  int width_;
  int components_;
  std::vector<double> across_;  // the left-to-right gradient of each column and component
};
