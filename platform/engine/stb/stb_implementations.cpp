// The stb implementations, compiled once from the system's headers: the browser build can link no native
// library, and on the desktop a shared libstb would be loaded and relocated by every start of the game. The
// build defines HAUL_STB_IMPLEMENTATIONS for the engine's own sources (cmake/HaulLibraries.cmake).

#if HAUL_STB_IMPLEMENTATIONS
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_truetype.h>
#endif
