# The release is the top entry of debian/changelog, as dpkg's own parser reads it
# (dpkg-parsechangelog, from dpkg-dev, which every Debian build has). Sets
# ZHUKLONY_CHANGELOG_VERSION (0.1.0) and ZHUKLONY_RELEASE_DATE (2026-12-17: the day the entry
# writes, whatever the time zone of the build).
set(changelog ${CMAKE_CURRENT_LIST_DIR}/../debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
find_program(DPKG_PARSECHANGELOG dpkg-parsechangelog REQUIRED)
execute_process(COMMAND ${DPKG_PARSECHANGELOG} -l ${changelog} -S Version
                OUTPUT_VARIABLE ZHUKLONY_CHANGELOG_VERSION OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
# "Thu, 17 Dec 2026 03:30:00 +0000": its day, month and year.
execute_process(COMMAND ${DPKG_PARSECHANGELOG} -l ${changelog} -S Date
                OUTPUT_VARIABLE entry_date OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
string(REGEX REPLACE "^[^,]*, *([^ ]+ [^ ]+ [^ ]+) .*$" "\\1" entry_day "${entry_date}")
execute_process(COMMAND date -u -d "${entry_day}" +%F
                OUTPUT_VARIABLE ZHUKLONY_RELEASE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
