# glasslate.exe's resources: the icon rendered from data/icons/glasslate.svg
# at build time, the version information from the project's one version,
# and the application manifest; compiled by the mingw resource compiler
# and linked into the target glasslate.
enable_language(RC)

find_program(GLASSLATE_RSVG_CONVERT rsvg-convert REQUIRED)  # Debian librsvg2-bin
find_program(GLASSLATE_ICOTOOL icotool REQUIRED)  # Debian icoutils

set(GLASSLATE_RESOURCES_DIR ${CMAKE_CURRENT_BINARY_DIR}/windows)
set(GLASSLATE_ICON_SVG ${CMAKE_CURRENT_SOURCE_DIR}/data/icons/glasslate.svg)
set(GLASSLATE_ICO ${GLASSLATE_RESOURCES_DIR}/glasslate.ico)
set(GLASSLATE_MANIFEST ${CMAKE_CURRENT_SOURCE_DIR}/data/windows/glasslate.exe.manifest)

# The sizes Windows asks for at 100 to 200 % scale: title bar, taskbar,
# Explorer's views. The largest is kept as PNG, which keeps the file small.
set(GLASSLATE_ICON_SIZES 16 20 24 32 40 48 64)
set(GLASSLATE_ICON_PNG_SIZE 256)
set(render_commands)
set(bitmaps)
foreach(size IN LISTS GLASSLATE_ICON_SIZES GLASSLATE_ICON_PNG_SIZE)
  set(png ${GLASSLATE_RESOURCES_DIR}/glasslate-${size}.png)
  list(APPEND render_commands COMMAND ${GLASSLATE_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${GLASSLATE_ICON_SVG})
  if(size IN_LIST GLASSLATE_ICON_SIZES)
    list(APPEND bitmaps ${png})
  endif()
endforeach()
add_custom_command(
  OUTPUT ${GLASSLATE_ICO}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${GLASSLATE_RESOURCES_DIR}
  ${render_commands}
  COMMAND ${GLASSLATE_ICOTOOL} -c -o ${GLASSLATE_ICO} ${bitmaps}
          -r ${GLASSLATE_RESOURCES_DIR}/glasslate-${GLASSLATE_ICON_PNG_SIZE}.png
  DEPENDS ${GLASSLATE_ICON_SVG}
  COMMENT "Rendering glasslate.ico from glasslate.svg"
  VERBATIM)

# FILEVERSION and PRODUCTVERSION take four numbers; the parts the project's
# version leaves out are 0.
set(GLASSLATE_RC_VERSION)
foreach(part MAJOR MINOR PATCH TWEAK)
  set(number "${PROJECT_VERSION_${part}}")
  if(number STREQUAL "")
    set(number 0)
  endif()
  list(APPEND GLASSLATE_RC_VERSION ${number})
endforeach()
list(JOIN GLASSLATE_RC_VERSION "," GLASSLATE_RC_VERSION)

set(GLASSLATE_RC ${GLASSLATE_RESOURCES_DIR}/glasslate.rc)
configure_file(data/windows/glasslate.rc.in ${GLASSLATE_RC} @ONLY)
# The script names the icon and the manifest by path: a change to either
# compiles it again.
set_source_files_properties(${GLASSLATE_RC} PROPERTIES OBJECT_DEPENDS "${GLASSLATE_ICO};${GLASSLATE_MANIFEST}")
target_sources(glasslate PRIVATE ${GLASSLATE_RC})
