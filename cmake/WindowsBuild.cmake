# The Windows build, cross-compiled with mingw-w64 and statically linked.
# For now it holds the parts that stand on no Linux back-end (the neutral
# platform types, UiLib's strings and geometry, the catalog reader, the JSON
# reply reader) and their tests, run under wine through CTest, and the Win32
# back-ends written so far (platform/win32/).
add_link_options(-static -static-libgcc -static-libstdc++)
find_package(Threads REQUIRED)
include_directories(${CMAKE_SOURCE_DIR})

# nlohmann-json is header-only; Debian installs it among the host's headers,
# which a Windows compile must not see, so only its own folder is offered.
set(host_json ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${host_json})
if(NOT EXISTS ${host_json}/nlohmann)
  file(CREATE_LINK /usr/include/nlohmann ${host_json}/nlohmann SYMBOLIC)
endif()
add_library(tv_json INTERFACE)
target_include_directories(tv_json SYSTEM INTERFACE ${host_json})

file(GLOB platform_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/*.cpp)
add_library(tv_platform STATIC ${platform_sources})
target_link_libraries(tv_platform PUBLIC Threads::Threads)

file(GLOB uilib_base_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/uilib/base/*.cpp)
add_library(tv_uilib_base STATIC ${uilib_base_sources})
target_link_libraries(tv_uilib_base PUBLIC tv_platform)

file(GLOB i18n_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/i18n/*.cpp)
add_library(tv_i18n STATIC ${i18n_sources})

add_library(tv_online_replies STATIC ${CMAKE_SOURCE_DIR}/online/JsonReply.cpp ${CMAKE_SOURCE_DIR}/online/ReplyFlag.cpp)
target_link_libraries(tv_online_replies PUBLIC tv_json)

# The Win32 back-ends.
file(GLOB platform_win32_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/win32/*.cpp)
add_library(tv_platform_win32 STATIC ${platform_win32_sources})
target_link_libraries(tv_platform_win32 PUBLIC tv_platform advapi32 gdi32 user32 winhttp)

option(BUILD_TESTING "Build the tests" ON)
if(NOT BUILD_TESTING)
  return()
endif()
enable_testing()
# GoogleTest from the sources Debian's googletest package installs for
# builds like this one.
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)
function(tavolen_windows_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} gtest gtest_main Threads::Threads)
  # Discovery runs the binary under wine too: give it time to start.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 120)
endfunction()
tavolen_windows_test(win32_tests SOURCES ${CMAKE_SOURCE_DIR}/tests/win32/RegistryStoreTest.cpp
                     ${CMAKE_SOURCE_DIR}/tests/win32/InstanceHandOverTest.cpp
                     ${CMAKE_SOURCE_DIR}/tests/win32/WinHttpGetTest.cpp
                     LIBS tv_platform_win32 ws2_32)
# These need an X server with VidMode gamma for wine (make windows-test
# starts Xorg with the dummy driver).
tavolen_windows_test(win32_display_tests SOURCES ${CMAKE_SOURCE_DIR}/tests/win32/DeviceGammaTest.cpp
                     ${CMAKE_SOURCE_DIR}/tests/win32/InputIdleTest.cpp
                     LIBS tv_platform_win32 gdi32 user32)
tavolen_windows_test(windows_online_tests SOURCES ${CMAKE_SOURCE_DIR}/tests/online/ReplyFlagTest.cpp
                     LIBS tv_online_replies)
