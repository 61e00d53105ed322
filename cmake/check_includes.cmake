# Fails when a file under DIR includes what its folder may not: ALLOWED lists the standard
# library ("std"), the few POSIX headers for files and descriptors ("posix"), Qt ("Qt"),
# Emscripten's for the browser ("web") and the folders of the repository whose headers it may
# use; a folder may always use its own headers. Run at build time, before the folder's target.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" allowed "${ALLOWED}")
get_filename_component(own ${DIR} NAME)
list(APPEND allowed ${own})

set(standard
  algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv
  chrono cinttypes climits clocale cmath codecvt compare complex concepts condition_variable
  coroutine csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar
  cwctype deque exception execution expected filesystem format forward_list fstream functional
  future initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale
  map memory memory_resource mutex new numbers numeric optional ostream queue random ranges
  ratio regex scoped_allocator semaphore set shared_mutex source_location span sstream stack
  stdexcept stop_token streambuf string string_view syncstream system_error thread tuple
  type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector
  version)

# Opening a file without blocking and asking what it is needs these; waiting for a process
# the program started, sys/wait.h.
set(posix fcntl.h sys/stat.h sys/types.h sys/wait.h unistd.h)
# The browser's runtime, for what differs there ("web").

file(GLOB_RECURSE sources ${DIR}/*.h ${DIR}/*.cpp)
set(bad "")
foreach(source IN LISTS sources)
  file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS includes)
    set(kind "")
    if(line MATCHES "<([^>]+)>")
      # A failed match clears CMAKE_MATCH_1: keep the name.
      set(header ${CMAKE_MATCH_1})
      if(header IN_LIST standard)
        set(kind std)
      elseif(header IN_LIST posix)
        set(kind posix)
      elseif(header MATCHES "^emscripten/")
        set(kind web)
      elseif(header MATCHES "^(Q[A-Za-z]|q[a-z_]+\\.h$)")
        set(kind Qt)
      endif()
    elseif(line MATCHES "\"([^/\"]+)\"")
      # A header beside the file is the folder's own.
      get_filename_component(here ${source} DIRECTORY)
      if(EXISTS ${here}/${CMAKE_MATCH_1})
        set(kind ${own})
      endif()
    elseif(line MATCHES "\"(([^/\"]+)/[^\"]+)\"")
      # Headers of the repository, generated ones too, are named from its root: "folder/name.h".
      set(kind ${CMAKE_MATCH_2})
    endif()
    if(NOT kind OR NOT kind IN_LIST allowed)
      list(APPEND bad "${source}: ${line}")
    endif()
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n" report)
  string(REPLACE "," ", " names "${ALLOWED}")
  message(FATAL_ERROR "${own}/ may include only ${names} and itself:\n${report}")
endif()
