# The Windows game is one folder that runs from anywhere: the stripped program, the Qt DLLs
# and the one Qt plugin it loads (the windows platform; the classic style is Qt Widgets' own,
# and bitmaps and icons are read by the component layer), the compiler's runtime DLLs, the
# twelve tank bitmaps, and the licences. `cmake --install <build> --prefix <folder>` makes it.
#
# Qt's windeployqt is in none of Debian's packages (Qt makes it where the host is Windows,
# and the cross-built Qt makes no tools), and CMake's file(GET_RUNTIME_DEPENDENCIES) found
# none of Qt's DLLs here, only the compiler's, whose names are in lower case. So
# windows-dlls.cmake follows what the program and the plugin import (objdump -p) among Qt's
# and the compiler's DLLs; what is left is Windows' own.
set(platform_plugin ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}/platforms/qwindows.dll)
if(NOT EXISTS ${platform_plugin})
  message(FATAL_ERROR "Qt has no windows platform plugin: ${platform_plugin}")
endif()
get_target_property(qt_core Qt6::Core IMPORTED_LOCATION_RELEASE)
if(NOT qt_core)
  get_target_property(qt_core Qt6::Core IMPORTED_LOCATION)
endif()
get_filename_component(qt_bin ${qt_core} DIRECTORY)
set(dll_dirs ${qt_bin})
foreach(dll IN LISTS ZHUKLONY_MINGW_RUNTIME)
  get_filename_component(dir ${dll} DIRECTORY)
  list(APPEND dll_dirs ${dir})
endforeach()
list(REMOVE_DUPLICATES dll_dirs)
if(NOT CMAKE_OBJDUMP OR NOT CMAKE_STRIP)
  message(FATAL_ERROR "The Windows deploy folder needs the cross binutils' objdump and strip")
endif()

install(FILES ${platform_plugin} DESTINATION platforms)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)

# Qt's licence and where its source is: the Debian source package the Qt was built from.
execute_process(COMMAND dpkg-query -W -f=\${source:Version} qt6-base-dev
                OUTPUT_VARIABLE qt_debian_version OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT qt_debian_version)
  message(FATAL_ERROR "qt6-base-dev is not installed: which qt6-base source was Qt built from?")
endif()
set(QT_VERSION ${Qt6_VERSION})
set(QT_DEBIAN_VERSION ${qt_debian_version})
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/windows-qt-notice.txt.in
               ${CMAKE_CURRENT_BINARY_DIR}/Qt-NOTICE.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/Qt-NOTICE.txt
        /usr/share/common-licenses/LGPL-3 /usr/share/common-licenses/GPL-3
        DESTINATION licenses/Qt)

string(JOIN "," dirs ${dll_dirs})
install(CODE "
  execute_process(
    COMMAND \"${CMAKE_COMMAND}\" -DFOLDER=\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}
            -DFILES=zhuklony.exe,platforms/qwindows.dll -DDIRS=${dirs} -DOBJDUMP=${CMAKE_OBJDUMP}
            -DSTRIP=${CMAKE_STRIP} -P \"${CMAKE_CURRENT_SOURCE_DIR}/windows-dlls.cmake\"
    COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-all
                          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/zhuklony.exe\"
                  COMMAND \"${CMAKE_STRIP}\" --strip-unneeded
                          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/platforms/qwindows.dll\"
                  COMMAND_ERROR_IS_FATAL ANY)
")
