# The Windows build (cross-built with cmake/mingw-w64-x86_64.cmake): a GUI exe
# with the game's icon, a version resource and a manifest (DPI awareness,
# UTF-8 as the process's code page), the C and C++ runtimes linked in. The
# pictures, sounds, font and icons come from a native build: TM_NATIVE_BUILD.
set(TM_NATIVE_BUILD "${CMAKE_SOURCE_DIR}/build" CACHE PATH "The native build that made the data")
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(TM_ICON_PNGS)
foreach(size 16 32 48 64 128 256)
  list(APPEND TM_ICON_PNGS ${TM_NATIVE_BUILD}/icons/hicolor/${size}x${size}/apps/tidemarrow.png)
endforeach()
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/tidemarrow.ico
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/scripts/windows/make_ico.py
          ${CMAKE_BINARY_DIR}/tidemarrow.ico ${TM_ICON_PNGS}
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/windows/make_ico.py ${TM_ICON_PNGS}
  COMMENT "Packing the Windows icon")
add_custom_target(tm_windows_icon DEPENDS ${CMAKE_BINARY_DIR}/tidemarrow.ico)
add_dependencies(tidemarrow tm_windows_icon)

string(REPLACE "." "," TM_VERSION_COMMAS "${PROJECT_VERSION}.0")
configure_file(${CMAKE_SOURCE_DIR}/dist/windows/tidemarrow.rc.in ${CMAKE_BINARY_DIR}/tidemarrow.rc @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/dist/windows/tidemarrow.manifest ${CMAKE_BINARY_DIR}/tidemarrow.manifest
               COPYONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/tidemarrow.rc PROPERTIES OBJECT_DEPENDS
                            "${CMAKE_BINARY_DIR}/tidemarrow.ico;${CMAKE_BINARY_DIR}/tidemarrow.manifest")
target_sources(tidemarrow PRIVATE ${CMAKE_BINARY_DIR}/tidemarrow.rc)
# No MinGW DLL left to find on a clean Windows: libgcc, libstdc++ and
# winpthread are linked in. SDL2's flags make it a GUI (no console) exe.
# (-static: the SDL2 DLLs are linked through their import libraries by full
# path, which it does not touch.)
target_link_options(tidemarrow PRIVATE -static -static-libgcc -static-libstdc++ -mwindows)
# The game has its own main(), not renamed to SDL_main by SDL's flags and
# headers: SDL2main's WinMain is left out.
target_compile_definitions(tidemarrow PRIVATE SDL_MAIN_HANDLED)
foreach(target PkgConfig::SDL2 PkgConfig::SDL2_TTF PkgConfig::SDL2_IMAGE)
  get_target_property(libs ${target} INTERFACE_LINK_LIBRARIES)
  if(libs)
    list(FILTER libs EXCLUDE REGEX "SDL2main")
    set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}")
  endif()
  get_target_property(flags ${target} INTERFACE_COMPILE_OPTIONS)
  if(flags)
    list(FILTER flags EXCLUDE REGEX "^-Dmain=SDL_main$")
    set_target_properties(${target} PROPERTIES INTERFACE_COMPILE_OPTIONS "${flags}")
  endif()
endforeach()
# The DLLs beside the exe, so that it runs from the build folder.
set(TM_WINDOWS_DLLS)
foreach(dll SDL2.dll SDL2_ttf.dll SDL2_image.dll)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${dll}
                     COMMAND ${CMAKE_COMMAND} -E copy ${TM_WIN_DEPS}/bin/${dll} ${CMAKE_BINARY_DIR}/
                     DEPENDS ${TM_WIN_DEPS}/bin/${dll})
  list(APPEND TM_WINDOWS_DLLS ${CMAKE_BINARY_DIR}/${dll})
endforeach()
add_custom_target(tm_windows_dlls ALL DEPENDS ${TM_WINDOWS_DLLS})
