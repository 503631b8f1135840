#pragma once

#include "Platform/Models/ModelFile.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

// PNG pictures, read with the decoder that reads the pictures inside models: 8 or 16 bits a
// channel, grey, grey and alpha, RGB or RGBA, each side 1 to Model::MaxImageSide pixels, into
// 8-bit RGBA rows from the top. Every problem is a ContentError naming the file and what is wrong.

// A picture file: missing, unreadable, not a PNG, too large or damaged is an error.
ModelImage ReadPicture(const std::filesystem::path& file);
// The same from the bytes of a PNG; `file` names it in errors.
ModelImage ParsePicture(std::string_view bytes, const std::filesystem::path& file);

// What keeps PNG bytes from being decoded ("is not a PNG", "is 9000 by 10 pixels ..."), judged from
// the signature and the header alone, so that a picture claiming a huge size is refused before
// anything is allocated for it; empty when nothing does.
std::string PngHeaderProblem(const unsigned char* bytes, std::size_t size);

// The pixels a decoder handed over (`components` channels of `bits` each, 16-bit ones in memory
// order, rows from the top) as 8-bit RGBA; `what` says which picture of `file` it is in errors.
ModelImage PictureFromPixels(int width, int height, int components, int bits,
                             const std::vector<unsigned char>& pixels, const std::filesystem::path& file,
                             const std::string& what);

} // namespace rw
