// The image decoder built into the fuzz targets with their instrumentation.
// The program links the system's build of the same header; compiled here,
// the fuzzer sees coverage inside the decoder and AddressSanitizer checks
// its memory accesses.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
