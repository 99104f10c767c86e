// Where a face comes from and which styles must be made up because the file lacks them.
#pragma once

#include <string>

namespace platform::freetype {

struct FaceSource {
  std::string path;
  int index = 0;  // face in a collection file
  bool syntheticBold = false;
  bool syntheticItalic = false;
};

}  // namespace platform::freetype
