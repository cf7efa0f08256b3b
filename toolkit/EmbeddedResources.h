#pragma once

// The editor's artwork, font and default layout, compiled into the plug-in. The definitions are
// generated at build time from the files in resources/ (see resources/CMakeLists.txt).
//
// Every resource's bytes are followed by one zero byte that its size does not count, so the layout
// text can also be read as a zero-terminated string.

namespace EmbeddedResources
{
constexpr int resourceCount = 8;

extern const char* const InterUIBold_otf;
extern const int InterUIBold_otfSize;

extern const char* const background_png;
extern const int background_pngSize;

extern const char* const knob_filmstrip_72x72_png;
extern const int knob_filmstrip_72x72_pngSize;

extern const char* const layout_json;
extern const int layout_jsonSize;

extern const char* const delaycount_overlay_png;
extern const int delaycount_overlay_pngSize;

extern const char* const shiftdisabled_overlay_png;
extern const int shiftdisabled_overlay_pngSize;

extern const char* const shiftstyle_off_png;
extern const int shiftstyle_off_pngSize;

extern const char* const shiftstyle_on_png;
extern const int shiftstyle_on_pngSize;

// Identifiers (file name with "." replaced by "_") and the file names, in the same order.
extern const char* const identifiers[resourceCount];
extern const char* const fileNames[resourceCount];

// The resource whose identifier hashes like the given one (31 * h + byte over the signed bytes);
// null with size 0 for a null or empty identifier or one that matches nothing.
const char* getNamedResource(const char* identifier, int& size);
} // namespace EmbeddedResources
