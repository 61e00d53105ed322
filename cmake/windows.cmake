# The Windows build from Debian's MinGW-w64, whose programs run here under Wine: the build's
# own picture generator during the build, the tests through CTest. Each build tree has its
# own Wine prefix, made on first use and set to Windows 10 (Wine says Windows 7 otherwise,
# which Qt 6 no longer supports); the programs find Qt's and the compiler's DLLs through
# WINEPATH, as they would beside the installed program.
find_program(ZHUKLONY_WINE wine)
find_program(ZHUKLONY_WINESERVER wineserver)
if(NOT ZHUKLONY_WINE OR NOT ZHUKLONY_WINESERVER)
  message(STATUS "No Wine: the build's picture generator and the tests will not run here")
endif()

# The compiler's runtime DLLs, where the compiler itself finds them.
set(ZHUKLONY_MINGW_RUNTIME "")
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} knows no ${dll}")
  endif()
  list(APPEND ZHUKLONY_MINGW_RUNTIME ${path})
endforeach()

# How the tests, run under Wine, name the build machine's files: Wine's drive Z: is its root.
set(ZHUKLONY_HOST_ROOT "Z:")

set(ZHUKLONY_WINE_DIR ${CMAKE_BINARY_DIR}/wine)
set(ZHUKLONY_WINE_RUN ${ZHUKLONY_WINE_DIR}/run)
# Run as the emulator of every program of this build, picgen's runs and the tests.
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZHUKLONY_WINE_RUN})

# Writes the emulator once Qt is found: WINEPATH holds Qt's DLLs and the compiler's runtime.
function(zhuklony_write_wine_runner)
  get_target_property(core Qt6::Core IMPORTED_LOCATION_RELEASE)
  if(NOT core)
    get_target_property(core Qt6::Core IMPORTED_LOCATION)
  endif()
  get_filename_component(qt_bin ${core} DIRECTORY)
  set(dirs ${qt_bin})
  foreach(dll IN LISTS ZHUKLONY_MINGW_RUNTIME)
    get_filename_component(dir ${dll} DIRECTORY)
    list(APPEND dirs ${dir})
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  list(TRANSFORM dirs PREPEND "${ZHUKLONY_HOST_ROOT}")
  string(JOIN ";" WINEPATH ${dirs})
  set(WINE ${ZHUKLONY_WINE})
  set(WINESERVER ${ZHUKLONY_WINESERVER})
  set(PREFIX ${ZHUKLONY_WINE_DIR}/prefix)
  set(FONTDIR ${ZHUKLONY_HOST_ROOT}/usr/share/fonts/truetype/dejavu)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/wine-run.sh.in ${ZHUKLONY_WINE_RUN}
                 @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                 GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endfunction()

# No GoogleTest is packaged for MinGW: the tests build it from Debian's googletest source.
function(zhuklony_googletest_from_source)
  set(source /usr/src/googletest)
  if(NOT EXISTS ${source}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest source in ${source} (Debian's googletest package)")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(${source} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endfunction()

# Every test of this build runs under Wine.
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY LABELS wine)
