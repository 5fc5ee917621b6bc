# Image and compression libraries for the Windows cross build.
#
# Debian's JUCE has its bundled zlib, libpng and libjpeg removed and includes
# the system's headers instead. For Windows those come from:
#   zlib           Debian's libz-mingw-w64-dev (static archive in the sysroot)
#   libpng         Debian's libpng1.6 source package, built here statically
#   libjpeg-turbo  Debian's libjpeg-turbo source package, built here statically
# The pinned versions are the ones Debian's archive serves; when one is
# withdrawn the download step says so and names the versions served instead.

include(ExternalProject)

set(VORIN_LIBPNG_SOURCE_VERSION "1.6.39-2+deb12u5" CACHE STRING
    "Version of Debian's libpng1.6 source package built for Windows")
set(VORIN_LIBJPEG_SOURCE_VERSION "1:2.1.5-2" CACHE STRING
    "Version of Debian's libjpeg-turbo source package built for Windows")

if(NOT CMAKE_BUILD_TYPE STREQUAL "Release")
    message(FATAL_ERROR "The Windows cross build is Release only (a MinGW link of JUCE "
                        "without optimisation takes about ten minutes): use -DCMAKE_BUILD_TYPE=Release.")
endif()

find_path(VORIN_MINGW_ZLIB_INCLUDE_DIR zlib.h)
find_library(VORIN_MINGW_ZLIB_LIBRARY NAMES libz.a)
if(NOT VORIN_MINGW_ZLIB_INCLUDE_DIR OR NOT VORIN_MINGW_ZLIB_LIBRARY)
    message(FATAL_ERROR "zlib for MinGW-w64 was not found: run scripts/setup (libz-mingw-w64-dev).")
endif()

# fst-dev's VST2 declarations are plain headers, the same for every target,
# but they live in the build machine's include folder, which the cross search
# does not see: look there for them once, before the VST2 set-up does.
get_filename_component(_vorin_host_prefix "${CMAKE_ROOT}/../.." ABSOLUTE)
find_path(VORIN_FST_INCLUDE_DIR
    NAMES pluginterfaces/fst/fst.h
    PATHS "${_vorin_host_prefix}/include"
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
    DOC "Folder holding fst-dev's pluginterfaces/fst/")

set(_vorin_deps "${CMAKE_BINARY_DIR}/mingw-deps")
set(_vorin_prefix "${_vorin_deps}/prefix")
set(_vorin_fetch "${CMAKE_CURRENT_LIST_DIR}/fetch-debian-source")

# The toolchain file is given relative to the folder cmake was started in.
get_filename_component(_vorin_toolchain "${CMAKE_TOOLCHAIN_FILE}" ABSOLUTE BASE_DIR "${CMAKE_BINARY_DIR}")
if(NOT EXISTS "${_vorin_toolchain}")
    get_filename_component(_vorin_toolchain "${CMAKE_TOOLCHAIN_FILE}" ABSOLUTE BASE_DIR "${CMAKE_SOURCE_DIR}")
endif()

set(_vorin_cross_args
    -DCMAKE_TOOLCHAIN_FILE=${_vorin_toolchain}
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX=${_vorin_prefix})

# jpeg-static only: the command-line tools are not needed. Installed by hand,
# together with jpegint.h, which JUCE includes (JPEG_INTERNALS) and the
# library's own install leaves out.
ExternalProject_Add(vorin_libjpeg
    PREFIX "${_vorin_deps}"
    SOURCE_DIR "${_vorin_deps}/src/libjpeg-turbo"
    BINARY_DIR "${_vorin_deps}/build/libjpeg-turbo"
    DOWNLOAD_COMMAND "${_vorin_fetch}" "${_vorin_deps}/apt" libjpeg-turbo "${VORIN_LIBJPEG_SOURCE_VERSION}" <SOURCE_DIR>
    UPDATE_COMMAND ""
    CMAKE_ARGS ${_vorin_cross_args}
        -DENABLE_SHARED=OFF
        -DENABLE_STATIC=ON
        -DWITH_SIMD=OFF
        -DWITH_TURBOJPEG=OFF
        -DWITH_JAVA=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target jpeg-static
    INSTALL_COMMAND
        ${CMAKE_COMMAND} -E make_directory ${_vorin_prefix}/lib ${_vorin_prefix}/include
        COMMAND ${CMAKE_COMMAND} -E copy <BINARY_DIR>/libjpeg.a ${_vorin_prefix}/lib/
        COMMAND ${CMAKE_COMMAND} -E copy <BINARY_DIR>/jconfig.h
                <SOURCE_DIR>/jpeglib.h <SOURCE_DIR>/jmorecfg.h <SOURCE_DIR>/jerror.h <SOURCE_DIR>/jpegint.h
                ${_vorin_prefix}/include/
    BUILD_BYPRODUCTS "${_vorin_prefix}/lib/libjpeg.a"
    LOG_DOWNLOAD ON
    LOG_CONFIGURE ON
    LOG_BUILD ON
    LOG_INSTALL ON
    LOG_OUTPUT_ON_FAILURE ON)

ExternalProject_Add(vorin_libpng
    PREFIX "${_vorin_deps}"
    SOURCE_DIR "${_vorin_deps}/src/libpng"
    BINARY_DIR "${_vorin_deps}/build/libpng"
    DOWNLOAD_COMMAND "${_vorin_fetch}" "${_vorin_deps}/apt" libpng1.6 "${VORIN_LIBPNG_SOURCE_VERSION}" <SOURCE_DIR>
    UPDATE_COMMAND ""
    CMAKE_ARGS ${_vorin_cross_args}
        -DPNG_SHARED=OFF
        -DPNG_STATIC=ON
        -DPNG_EXECUTABLES=OFF
        -DPNG_TESTS=OFF
        -DZLIB_INCLUDE_DIR=${VORIN_MINGW_ZLIB_INCLUDE_DIR}
        -DZLIB_LIBRARY=${VORIN_MINGW_ZLIB_LIBRARY}
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target png_static
    INSTALL_COMMAND ${CMAKE_COMMAND} --install <BINARY_DIR>
    BUILD_BYPRODUCTS "${_vorin_prefix}/lib/libpng16.a"
    LOG_DOWNLOAD ON
    LOG_CONFIGURE ON
    LOG_BUILD ON
    LOG_INSTALL ON
    LOG_OUTPUT_ON_FAILURE ON)

# The include folder must exist when the build files are generated.
file(MAKE_DIRECTORY "${_vorin_prefix}/include")

add_library(VorinMinGWImageLibraries INTERFACE)
add_dependencies(VorinMinGWImageLibraries vorin_libpng vorin_libjpeg)
target_include_directories(VorinMinGWImageLibraries SYSTEM INTERFACE "${_vorin_prefix}/include")
target_link_libraries(VorinMinGWImageLibraries INTERFACE
    "${_vorin_prefix}/lib/libpng16.a"
    "${_vorin_prefix}/lib/libjpeg.a"
    "${VORIN_MINGW_ZLIB_LIBRARY}")

# JUCE's modules are interface libraries compiled into each consumer: what
# they need from outside travels with them. JUCE's MinGW JPEG code names a
# `boolean` in its jpeglib namespace that only its removed copy declared.
target_link_libraries(juce_core INTERFACE "${VORIN_MINGW_ZLIB_LIBRARY}")
target_link_libraries(juce_graphics INTERFACE VorinMinGWImageLibraries)
target_compile_options(juce_graphics INTERFACE
    "$<$<COMPILE_LANGUAGE:CXX>:-include${CMAKE_CURRENT_LIST_DIR}/JpegBoolean.h>")

unset(_vorin_host_prefix)
unset(_vorin_deps)
unset(_vorin_prefix)
unset(_vorin_fetch)
unset(_vorin_toolchain)
unset(_vorin_cross_args)
