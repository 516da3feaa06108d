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
if(TARGET tm_assets)
  add_dependencies(tm_icon_files tm_assets)
endif()

install(TARGETS tidemarrow RUNTIME DESTINATION ${TM_INSTALL_GAME_BINDIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/graphics ${CMAKE_BINARY_DIR}/sounds ${CMAKE_BINARY_DIR}/fonts
        DESTINATION ${TM_INSTALL_GAME_DATADIR})
install(FILES ${CMAKE_SOURCE_DIR}/dist/tidemarrow.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# Installed under its component id, as AppStream wants; the desktop entry
# keeps the plain name the window's class and app id match.
install(FILES ${CMAKE_SOURCE_DIR}/dist/tidemarrow.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        RENAME io.github.tidemarrow.tidemarrow.metainfo.xml)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${CMAKE_SOURCE_DIR}/dist/tidemarrow.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
