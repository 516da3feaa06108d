# Installing the game: `cmake --install <build> [--prefix P]` (DESTDIR is
# honoured) lays out
#   bin/tidemarrow                               (TM_INSTALL_GAME_BINDIR)
#   share/tidemarrow/{graphics,sounds,fonts}     the data the build made
#                                                (TM_INSTALL_GAME_DATADIR)
#   share/applications/tidemarrow.desktop
#   share/metainfo/io.github.tidemarrow.tidemarrow.metainfo.xml
#   share/icons/hicolor/NxN/apps/tidemarrow.png  N = 16 32 48 64 128 256
#   share/man/man6/tidemarrow.6
# The installed game finds its data from any working directory (next to the
# executable, <exe>/../share/tidemarrow, or the compiled-in prefix).
include(GNUInstallDirs)

# The icons, drawn from the generator's graphics/icon.bmp at build time.
add_executable(tm_icons ${CMAKE_SOURCE_DIR}/tools/icons/main.cpp)
target_link_libraries(tm_icons PRIVATE PkgConfig::SDL2 PkgConfig::SDL2_IMAGE)
set(TM_ICON_SIZES 16 32 48 64 128 256)
set(TM_ICON_FILES)
foreach(size ${TM_ICON_SIZES})
  list(APPEND TM_ICON_FILES ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps/tidemarrow.png)
endforeach()
add_custom_command(
  OUTPUT ${TM_ICON_FILES}
  COMMAND tm_icons ${CMAKE_BINARY_DIR}/graphics/icon.bmp ${CMAKE_BINARY_DIR}/icons
  DEPENDS tm_icons ${CMAKE_BINARY_DIR}/graphics/icon.bmp
  COMMENT "Drawing the desktop icons")
add_custom_target(tm_icon_files ALL DEPENDS ${TM_ICON_FILES})
add_dependencies(tm_icon_files tm_assets)

install(TARGETS tidemarrow RUNTIME DESTINATION ${TM_INSTALL_GAME_BINDIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/graphics ${CMAKE_BINARY_DIR}/sounds ${CMAKE_BINARY_DIR}/fonts
        DESTINATION ${TM_INSTALL_GAME_DATADIR})
# The desktop entry starts `tidemarrow` from the PATH; an executable installed
# elsewhere than bin/ (the Debian package's /usr/games) is started by its full
# path.
set(TM_DESKTOP_ENTRY ${CMAKE_SOURCE_DIR}/dist/tidemarrow.desktop)
if(NOT TM_INSTALL_GAME_BINDIR STREQUAL CMAKE_INSTALL_BINDIR)
  if(IS_ABSOLUTE "${TM_INSTALL_GAME_BINDIR}")
    set(TM_GAME_EXE "${TM_INSTALL_GAME_BINDIR}/tidemarrow")
  else()
    set(TM_GAME_EXE "${CMAKE_INSTALL_PREFIX}/${TM_INSTALL_GAME_BINDIR}/tidemarrow")
  endif()
  file(READ ${TM_DESKTOP_ENTRY} TM_DESKTOP_TEXT)
  string(REPLACE "\nExec=tidemarrow\n" "\nExec=${TM_GAME_EXE}\n" TM_DESKTOP_TEXT "${TM_DESKTOP_TEXT}")
  string(FIND "${TM_DESKTOP_TEXT}" "\nExec=${TM_GAME_EXE}\n" TM_EXEC_AT)
  if(TM_EXEC_AT EQUAL -1)
    message(FATAL_ERROR "dist/tidemarrow.desktop has no line 'Exec=tidemarrow' to point at ${TM_GAME_EXE}")
  endif()
  set(TM_DESKTOP_ENTRY ${CMAKE_BINARY_DIR}/dist/tidemarrow.desktop)
  file(WRITE ${TM_DESKTOP_ENTRY} "${TM_DESKTOP_TEXT}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/dist/tidemarrow.desktop)
endif()
install(FILES ${TM_DESKTOP_ENTRY} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# Installed under its component id, as AppStream wants; the desktop entry
# keeps the plain name the window's class and app id match.
install(FILES ${CMAKE_SOURCE_DIR}/dist/tidemarrow.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        RENAME io.github.tidemarrow.tidemarrow.metainfo.xml)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${CMAKE_SOURCE_DIR}/dist/tidemarrow.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
