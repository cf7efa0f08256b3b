#pragma once

// The editor's artwork, font and default layout, compiled into the plug-in by the framework's
// resource compiler (see resources/CMakeLists.txt). Its generated header declares, in namespace
// EmbeddedResources, for every file a data pointer named by the identifier (the file name with "."
// replaced by "_") and an int constant named by the identifier with "Size" appended, and
//
//     const char* getNamedResource(const char* identifier, int& size);
//
// which finds a resource by the hash of its identifier (h = 31 * h + byte over the signed bytes):
// null with size 0 for a null or empty identifier or one that matches nothing.
//
// Every resource's bytes are followed by a zero byte that its size does not count, so the layout
// text can also be read as a zero-terminated string.
#include "EmbeddedResourcesData.h"

namespace EmbeddedResources
{
inline constexpr int resourceCount = namedResourceListSize;

// Identifiers and file names in table order: read-only views of the generated lists.
inline constexpr const char* const* identifiers = namedResourceList;
inline constexpr const char* const* fileNames = originalFilenames;
} // namespace EmbeddedResources
