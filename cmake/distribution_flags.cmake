# The compiler and linker flags Debian builds every package with, as dpkg-buildflags gives
# them on this machine: optimisation, fortified functions, the stack protector, format
# checks, PIE, relro and immediate binding. Debian's rules files ask for all the hardening
# features (hardening=+all) unless the builder says otherwise. Without dpkg-buildflags (not
# a Debian system) the tree stays a plain release build.
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS)
  message(STATUS "dpkg-buildflags not found: a release build with CMake's own flags")
  return()
endif()
if(NOT DEFINED ENV{DEB_BUILD_MAINT_OPTIONS})
  set(ENV{DEB_BUILD_MAINT_OPTIONS} "hardening=+all")
endif()
# From the source folder, which its path-mapping flag takes for the package's root.
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(COMMAND ${DPKG_BUILDFLAGS} --get ${kind}
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE distribution_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
message(STATUS "Distribution flags: ${distribution_CPPFLAGS} ${distribution_CXXFLAGS} | ${distribution_LDFLAGS}")
# CMake knows no CPPFLAGS: the preprocessor's flags go with the compiler's, as debhelper
# passes them.
string(APPEND CMAKE_CXX_FLAGS " ${distribution_CPPFLAGS} ${distribution_CXXFLAGS}")
string(APPEND CMAKE_EXE_LINKER_FLAGS " ${distribution_LDFLAGS}")
# The optimisation level is the distribution's; a release build adds only NDEBUG.
set(CMAKE_CXX_FLAGS_RELEASE "-DNDEBUG")
# The tree's own folder too, wherever it lies: its path would reach the program through the
# build ID, which hashes the debug information before the program is stripped. The last
# mapping given is tried first, so a tree inside the source folder takes this one.
string(APPEND CMAKE_CXX_FLAGS " -ffile-prefix-map=${CMAKE_BINARY_DIR}=.")
