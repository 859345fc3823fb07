# The Windows build, cross-compiled with mingw-w64 and statically linked.
# The same layers as on Linux, with the Win32 back-ends (platform/win32/),
# the GDI+ render engine, the registry settings and the WinHTTP transport in
# place of the Linux ones; the tests run under wine through CTest.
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

# The render engine: its neutral files and the GDI/GDI+ back-end
# (uilib/render/gdiplus instead of the Linux build's render/cairo).
file(GLOB uilib_render_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/uilib/render/*.cpp
     ${CMAKE_SOURCE_DIR}/uilib/render/gdiplus/*.cpp)
add_library(tv_uilib_render STATIC ${uilib_render_sources})
target_link_libraries(tv_uilib_render PUBLIC tv_uilib_base tv_i18n gdiplus gdi32)

add_library(tv_online_replies STATIC ${CMAKE_SOURCE_DIR}/online/JsonReply.cpp ${CMAKE_SOURCE_DIR}/online/ReplyFlag.cpp)
target_link_libraries(tv_online_replies PUBLIC tv_json)


# The Win32 back-ends.
file(GLOB platform_win32_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/win32/*.cpp)
add_library(tv_platform_win32 STATIC ${platform_win32_sources})
target_link_libraries(tv_platform_win32 PUBLIC tv_platform advapi32 bcrypt gdi32 user32 winhttp shell32 ole32
                      mfplat mf mfreadwrite mfuuid)
# What every layer may call of the operating system, as on Linux.
add_library(tv_platform_os ALIAS tv_platform_win32)

# The GET under the program's fetches.
add_library(tv_online_transport STATIC ${CMAKE_SOURCE_DIR}/online/win32/WinHttpTransport.cpp)
target_link_libraries(tv_online_transport PUBLIC tv_platform_win32)

# The skin layer: archive, markup, images, where skin files come from.
# zlib is linked in, like the rest.
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)
set(uilib_builder_sources ${CMAKE_SOURCE_DIR}/uilib/skin/DialogBuilder.cpp
    ${CMAKE_SOURCE_DIR}/uilib/skin/WindowImplBase.cpp)
foreach(layer skin core controls)
  file(GLOB uilib_${layer}_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/uilib/${layer}/*.cpp)
endforeach()
list(REMOVE_ITEM uilib_skin_sources ${uilib_builder_sources})
add_library(tv_uilib_skin STATIC ${uilib_skin_sources})
target_link_libraries(tv_uilib_skin PUBLIC tv_uilib_render tv_platform_os tv_stb ZLIB::ZLIB)
add_library(tv_uilib_core STATIC ${uilib_core_sources})
target_link_libraries(tv_uilib_core PUBLIC tv_uilib_skin tv_uilib_render tv_i18n tv_platform tv_platform_os Threads::Threads)
add_library(tv_uilib_controls STATIC ${uilib_controls_sources})
target_link_libraries(tv_uilib_controls PUBLIC tv_uilib_core)
add_library(tv_uilib_builder STATIC ${uilib_builder_sources})
target_link_libraries(tv_uilib_builder PUBLIC tv_uilib_controls)
add_library(tv_uilib INTERFACE)
target_link_libraries(tv_uilib INTERFACE tv_uilib_builder)

# The program's resources (resources/win32: the module's own).
add_subdirectory(${CMAKE_SOURCE_DIR}/resources ${CMAKE_BINARY_DIR}/resources)

# Online: everything but libcurl's transport, which WinHTTP's replaces.
file(GLOB online_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/online/*.cpp)
list(REMOVE_ITEM online_sources ${CMAKE_SOURCE_DIR}/online/CurlLibrary.cpp ${CMAKE_SOURCE_DIR}/online/CurlTransport.cpp)
add_library(tv_online STATIC ${online_sources} ${CMAKE_SOURCE_DIR}/online/win32/WinHttpTransport.cpp)
target_link_libraries(tv_online PUBLIC tv_platform tv_platform_os tv_uilib_base tv_json Threads::Threads)

# The core, with the settings on the registry in place of the settings file.
file(GLOB core_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/*.cpp)
list(REMOVE_ITEM core_sources ${CMAKE_SOURCE_DIR}/app/ConfigStore.cpp)
add_library(tv_core STATIC ${core_sources} ${CMAKE_SOURCE_DIR}/app/win32/ConfigStore.cpp)
configure_file(${CMAKE_SOURCE_DIR}/app/Project.h.in ${CMAKE_BINARY_DIR}/generated/app/Project.h @ONLY)
target_include_directories(tv_core PUBLIC ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(tv_core PUBLIC tv_online tv_platform tv_platform_os tv_i18n tv_resources Threads::Threads)

file(GLOB forms_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/forms/*.cpp)
add_library(tv_forms STATIC ${forms_sources})
target_link_libraries(tv_forms PUBLIC tv_core tv_uilib tv_resources)

# The composition root and the program: a windows-subsystem program (no
# console of its own), with its resources and manifest.
file(GLOB root_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/root/*.cpp ${CMAKE_SOURCE_DIR}/root/win32/*.cpp)
list(REMOVE_ITEM root_sources ${CMAKE_SOURCE_DIR}/root/main.cpp ${CMAKE_SOURCE_DIR}/root/Installer.cpp)
add_library(tv_root STATIC ${root_sources})
target_link_libraries(tv_root PUBLIC tv_forms tv_core tv_online tv_platform_win32)
add_executable(tavolen WIN32 ${CMAKE_SOURCE_DIR}/root/main.cpp)
target_link_libraries(tavolen PRIVATE tv_root tv_resource_script)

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
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} gtest gtest_main Threads::Threads)
  # Discovery runs the binary under wine too: give it time to start.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 120 ${T_PROPERTIES})
endfunction()
tavolen_windows_test(win32_tests SOURCES ${CMAKE_SOURCE_DIR}/tests/win32/RegistryStoreTest.cpp
                     ${CMAKE_SOURCE_DIR}/tests/win32/InstanceHandOverTest.cpp
                     ${CMAKE_SOURCE_DIR}/tests/win32/WinHttpGetTest.cpp
                     LIBS tv_online_transport ws2_32)
# These need an X server with VidMode gamma for wine (make windows-test
# starts Xorg with the dummy driver).
tavolen_windows_test(win32_display_tests SOURCES ${CMAKE_SOURCE_DIR}/tests/win32/DeviceGammaTest.cpp
                     ${CMAKE_SOURCE_DIR}/tests/win32/InputIdleTest.cpp
                     LIBS tv_platform_win32 gdi32 user32)
# The system layer: files and paths, the folder watch, the single instance,
# the opener, the language and the recordings (one of which is copied beside
# the test program to be played).
tavolen_windows_test(win32_os_tests SOURCES ${CMAKE_SOURCE_DIR}/tests/win32/FileIoTest.cpp
                     ${CMAKE_SOURCE_DIR}/tests/win32/FolderWatchTest.cpp
                     ${CMAKE_SOURCE_DIR}/tests/win32/SingleInstanceTest.cpp
                     ${CMAKE_SOURCE_DIR}/tests/win32/OpenAddressTest.cpp
                     ${CMAKE_SOURCE_DIR}/tests/win32/SystemLanguageTest.cpp
                     ${CMAKE_SOURCE_DIR}/tests/win32/AudioPlayerTest.cpp
                     LIBS tv_platform_os)
add_custom_command(TARGET win32_os_tests POST_BUILD COMMAND ${CMAKE_COMMAND} -E copy_if_different
                   ${CMAKE_SOURCE_DIR}/resources/sounds/ybjc-1.mp3 $<TARGET_FILE_DIR:win32_os_tests>/test-recording.mp3)
# wine takes a process's interface language from LC_ALL: the language test
# once more in Chinese (PRC) and in German.
foreach(language "zh_CN.UTF-8|2052 zh_CN" "de_DE.UTF-8|1033 de_DE")
  string(REPLACE "|" ";" parts "${language}")
  list(GET parts 0 locale)
  list(GET parts 1 expected)
  add_test(NAME win32_language_${locale} COMMAND win32_os_tests --gtest_filter=SystemLanguage.ReadsTheLanguageTheProcessRunsIn)
  set_tests_properties(win32_language_${locale} PROPERTIES TIMEOUT 120 SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]"
                       ENVIRONMENT "LC_ALL=${locale};TAVOLEN_TEST_LANGUAGE=${expected}")
endforeach()
# The command pipe, answered through the loop (whose window needs the X
# display, as the loop tests do).
tavolen_windows_test(win32_control_tests SOURCES ${CMAKE_SOURCE_DIR}/tests/win32/ControlSocketTest.cpp
                     LIBS tv_platform_os)
# The UI loop, and the windows and the tray on the dummy display: those
# move the one pointer and take the focus, so they run alone.
tavolen_windows_test(win32_loop_tests SOURCES ${CMAKE_SOURCE_DIR}/tests/win32/EventLoopTest.cpp
                     LIBS tv_platform_win32)
tavolen_windows_test(win32_window_tests SOURCES ${CMAKE_SOURCE_DIR}/tests/win32/WindowTest.cpp
                     ${CMAKE_SOURCE_DIR}/tests/win32/TrayTest.cpp
                     LIBS tv_platform_win32 PROPERTIES RUN_SERIAL TRUE)
tavolen_windows_test(windows_online_tests SOURCES ${CMAKE_SOURCE_DIR}/tests/online/ReplyFlagTest.cpp
                     LIBS tv_online_replies)
# The full-screen test brings windows to the front: alone, like the windows'.
tavolen_windows_test(win32_desktop_tests SOURCES ${CMAKE_SOURCE_DIR}/tests/win32/DesktopStateTest.cpp
                     LIBS tv_platform_win32 PROPERTIES RUN_SERIAL TRUE)
# The render engine drawn into memory: the render tests both builds share,
# decoded images, and the GDI+ fonts' face chain.
tavolen_windows_test(windows_render_tests SOURCES ${CMAKE_SOURCE_DIR}/tests/render/ImageDrawParamsTest.cpp
                     ${CMAKE_SOURCE_DIR}/tests/render/RenderUITest.cpp ${CMAKE_SOURCE_DIR}/tests/render/TextTest.cpp
                     ${CMAKE_SOURCE_DIR}/tests/skin/ImageBitmapTest.cpp ${CMAKE_SOURCE_DIR}/tests/win32/GdiplusFontTest.cpp
                     LIBS tv_uilib_skin)
# render_sample out.png: the sample the Linux build paints too, to set the
# pictures side by side.
add_executable(render_sample ${CMAKE_SOURCE_DIR}/tests/render/RenderSample.cpp)
target_link_libraries(render_sample PRIVATE tv_uilib_render tv_stb)
# The settings on the registry: the program's settings calls, their watch and
# --install. They share the program's own key, so they never run two at once
# (nor beside the whole-program tests, which run alone).
tavolen_windows_test(win32_config_tests SOURCES ${CMAKE_SOURCE_DIR}/tests/win32/ConfigStoreTest.cpp
                     ${CMAKE_SOURCE_DIR}/tests/win32/SettingsWatchTest.cpp ${CMAKE_SOURCE_DIR}/tests/win32/InstallerTest.cpp
                     LIBS tv_root PROPERTIES RESOURCE_LOCK tavolen_settings_key)
