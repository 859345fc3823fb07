# The Windows build, cross-compiled with mingw-w64 and statically linked:
# the libraries it has in place of the Linux build's pkg-config ones. The
# areas' own CMakeLists.txt pick the Win32 back-ends, the GDI+ render engine,
# the registry settings and the WinHTTP transport; tests/win32 holds the
# tests, run under wine through CTest.
add_link_options(-static -static-libgcc -static-libstdc++)
# mingw's GCC 12 falsely reports overlapping copies inside std::string's
# operator+ once it is inlined (GCC bug 105329); the same code is clean in
# the Linux build.
add_compile_options(-Wno-restrict)
# Every program in the build folder's top, where wine finds the program
# beside its tests.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# nlohmann-json is header-only; Debian installs it among the host's headers,
# which a Windows compile must not see, so only its own folder is offered.
set(host_json ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${host_json})
if(NOT EXISTS ${host_json}/nlohmann)
  file(CREATE_LINK /usr/include/nlohmann ${host_json}/nlohmann SYMBOLIC)
endif()
add_library(tv_json INTERFACE)
target_include_directories(tv_json SYSTEM INTERFACE ${host_json})
add_library(nlohmann_json::nlohmann_json ALIAS tv_json)

# stb is header-only too: only its folder is offered, and its image decoder
# and PNG writer are compiled once here (on Linux Debian's libstb holds them).
if(NOT EXISTS ${host_json}/stb)
  file(CREATE_LINK /usr/include/stb ${host_json}/stb SYMBOLIC)
endif()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/stb.c CONTENT
     "#define STB_IMAGE_IMPLEMENTATION\n#include <stb_image.h>\n#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n")
set_source_files_properties(${CMAKE_BINARY_DIR}/stb.c PROPERTIES COMPILE_OPTIONS -w)
add_library(tv_stb STATIC ${CMAKE_BINARY_DIR}/stb.c)
target_include_directories(tv_stb SYSTEM PUBLIC ${host_json}/stb)

# zlib for the skin archive, linked in like the rest.
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)
