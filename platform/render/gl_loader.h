#pragma once
// Where the renderer's GL entry points come from. On the desktop no GL library is linked into the program:
// a backend that has made a context current hands over its driver's lookup (SDL's or EGL's), and the entry
// points are looked up through it, so that a run that draws nothing never loads a GL library. In a browser
// the functions are the page's own and there is nothing to look up.

#include <string>

namespace haul::render {

// Finds one GL function of the current context's driver by name; nullptr when it has none.
using GlProcLookup = void* (*)(const char* name);

// Makes the GL entry points those of `lookup`, looking them up again only when the lookup differs from the
// last one given (a window's and an offscreen context can take turns in one process). False, with `problem`
// naming the first missing function, when the driver lacks one; the entry points are then unusable until a
// lookup succeeds.
bool UseGlLookup(GlProcLookup lookup, std::string& problem);

}  // namespace haul::render
