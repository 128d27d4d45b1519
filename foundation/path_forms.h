#pragma once
// Stored documents and the program's own tables write paths with "\"
// separators; the file system wants "/". Convert at every file access.

#include <string>
#include <string_view>

namespace zt {

// Every "\" becomes "/".
std::string toNativePath(std::string_view storedPath);

// Every "/" becomes "\".
std::string toStoredPath(std::string_view nativePath);

// The path with one final "/" (an empty path stays empty).
std::string withFinalSlash(std::string_view path);

}  // namespace zt
