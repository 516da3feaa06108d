# The game's version, read from VERSION at the top of the tree: the one place
# it is set. The native build (CMakeLists.txt) and the browser's
# (web/CMakeLists.txt) give it to project(); the packaging scripts and the
# Makefile read the same file.
set(TM_VERSION_FILE ${CMAKE_CURRENT_LIST_DIR}/../VERSION)
file(STRINGS ${TM_VERSION_FILE} TM_VERSION LIMIT_COUNT 1)
if(NOT TM_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$")
  message(FATAL_ERROR "VERSION holds '${TM_VERSION}': one line such as 1.0.0 is expected")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TM_VERSION_FILE})
