// Small files that tests make and compare: images, raw bytes, hex text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// An image of width x height pixels, its format chosen by the file's
// extension (png, bmp, jpg). The colours (0xRRGGBB) fill blocks of
// blockWidth x blockHeight pixels, row by row; one colour fills the whole
// image. False, with the reason in `error`, when the colours do not fit.
bool WriteImageFile(const std::filesystem::path& path, int width, int height, int blockWidth,
                    int blockHeight, const std::vector<uint32_t>& colours, std::string& error);

bool WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);
// nullopt unless the path names a regular file that can be read.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path);

// "0a 0B ff" and "0a0bff" alike; nullopt for anything else.
std::optional<std::string> BytesFromHex(const std::string& hex);
std::string HexOf(const std::string& bytes);  // "0a0bff"
