// The browser build's stb implementations. On the desktop they come from the system's libstb; in a browser
// nothing native can be linked, so the same headers are compiled once, in this file. The build says which
// (HAUL_STB_IMPLEMENTATIONS, with the stb link: cmake/HaulLibraries.cmake).

#if HAUL_STB_IMPLEMENTATIONS
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_truetype.h>
#endif
