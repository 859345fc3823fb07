#pragma once
// Whole-file reading for skin files and images, with the outcomes the skin
// loaders report.
#include <cstddef>
#include <string>
#include <vector>

namespace UiLib {

enum class FileReadResult { Ok, OpenFailed, Empty, TooLarge, ShortRead };

// Reads the file at `path` into `out`. Files larger than `maxSize` are not
// read at all (TooLarge).
FileReadResult ReadFileBytes(const std::string& path, std::vector<unsigned char>& out, size_t maxSize);

}  // namespace UiLib
