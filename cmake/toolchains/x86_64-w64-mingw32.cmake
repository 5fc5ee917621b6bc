# Cross build of the Windows x64 modules with Debian's MinGW-w64 (posix
# threads, so std::thread and std::mutex work as JUCE expects). Release only:
# a MinGW link of JUCE without optimisation takes ten minutes.
#
#   cmake -S . -B build-win -G Ninja \
#         --toolchain cmake/toolchains/x86_64-w64-mingw32.cmake

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(VORIN_MINGW_TRIPLET x86_64-w64-mingw32)

find_program(CMAKE_C_COMPILER ${VORIN_MINGW_TRIPLET}-gcc-posix)
find_program(CMAKE_CXX_COMPILER ${VORIN_MINGW_TRIPLET}-g++-posix)
find_program(CMAKE_RC_COMPILER ${VORIN_MINGW_TRIPLET}-windres)

if(NOT CMAKE_C_COMPILER OR NOT CMAKE_CXX_COMPILER OR NOT CMAKE_RC_COMPILER)
    message(FATAL_ERROR "The MinGW-w64 cross compilers (${VORIN_MINGW_TRIPLET}-gcc-posix, "
                        "-g++-posix, -windres) were not found: run scripts/setup.")
endif()

# The target's headers and libraries live beside the compiler, in
# <prefix>/x86_64-w64-mingw32; search there only, never in the build
# machine's own folders. Programs (juceaide among them) are the build
# machine's.
get_filename_component(_vorin_mingw_bin "${CMAKE_CXX_COMPILER}" DIRECTORY)
get_filename_component(VORIN_MINGW_SYSROOT "${_vorin_mingw_bin}/../${VORIN_MINGW_TRIPLET}" ABSOLUTE)
unset(_vorin_mingw_bin)

set(CMAKE_FIND_ROOT_PATH "${VORIN_MINGW_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Only Windows' own DLLs at run time: the compiler's C++ runtime, libgcc and
# winpthread are linked in. With -static the linker takes libwinpthread.a
# over its import library; the system DLLs come from import archives anyway.
set(_vorin_static_runtime "-static -static-libgcc -static-libstdc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_vorin_static_runtime}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_vorin_static_runtime}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${_vorin_static_runtime}")
unset(_vorin_static_runtime)

# JUCE is Debian's, installed for the build machine: its CMake package and the
# native juceaide it imports serve the cross build as they are. The cross
# search above cannot see it, so JUCE_DIR names the folder, found by default
# beside the running CMake (<prefix>/share/cmake-X.Y -> <prefix>/lib/...).
if(NOT JUCE_DIR)
    get_filename_component(_vorin_host_prefix "${CMAKE_ROOT}/../.." ABSOLUTE)
    execute_process(COMMAND gcc -print-multiarch
                    OUTPUT_VARIABLE _vorin_host_multiarch
                    OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET)
    file(GLOB _vorin_juce_dirs LIST_DIRECTORIES true
         "${_vorin_host_prefix}/lib/${_vorin_host_multiarch}/cmake/JUCE-*"
         "${_vorin_host_prefix}/lib/cmake/JUCE-*")
    set(_vorin_juce_dir "JUCE_DIR-NOTFOUND")
    if(_vorin_juce_dirs)
        list(SORT _vorin_juce_dirs COMPARE NATURAL ORDER DESCENDING)
        list(GET _vorin_juce_dirs 0 _vorin_juce_dir)
    endif()
    set(JUCE_DIR "${_vorin_juce_dir}" CACHE PATH "Folder holding JUCEConfig.cmake (Debian's juce-modules-source)")
    unset(_vorin_host_prefix)
    unset(_vorin_host_multiarch)
    unset(_vorin_juce_dirs)
    unset(_vorin_juce_dir)
endif()
