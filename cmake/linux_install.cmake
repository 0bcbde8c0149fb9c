# What an installation holds on Linux, and the Debian package made of it:
# the program, its desktop entry, icon and metadata, its manual page, its
# licence. Included from the Qt shell's part of the top CMakeLists.txt.
include(GNUInstallDirs)
set(GLASSLATE_DATA ${CMAKE_CURRENT_SOURCE_DIR}/data)
set(GLASSLATE_GENERATED ${CMAKE_CURRENT_BINARY_DIR}/share)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(GZIP gzip REQUIRED)

# The icon's bitmap sizes, rendered from the one SVG; the menus and docks of
# desktops without an SVG loader take these.
set(GLASSLATE_ICON_SIZES 16 24 32 48 64 128 256)
set(icon_svg ${GLASSLATE_DATA}/icons/glasslate.svg)
set(icon_pngs)
foreach(size IN LISTS GLASSLATE_ICON_SIZES)
  set(png ${GLASSLATE_GENERATED}/icons/${size}/${GLASSLATE_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${GLASSLATE_GENERATED}/icons/${size}
    COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --output=${png} ${icon_svg}
    DEPENDS ${icon_svg} VERBATIM)
  list(APPEND icon_pngs ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps
        RENAME ${GLASSLATE_APP_ID}.svg)

# Where the project lives; the metadata's screenshot is the one kept in docs/.
set(GLASSLATE_HOMEPAGE "https://github.com/glasslate/glasslate" CACHE STRING "The project's home page")
set(GLASSLATE_SCREENSHOT_URL "${GLASSLATE_HOMEPAGE}/raw/main/docs/screenshot.png")

# Text files that carry the version, the date or the licence, filled in
# from the one place each is set.
configure_file(${GLASSLATE_DATA}/linux/glasslate.desktop.in ${GLASSLATE_GENERATED}/${GLASSLATE_APP_ID}.desktop @ONLY)
configure_file(${GLASSLATE_DATA}/linux/glasslate.metainfo.xml.in
               ${GLASSLATE_GENERATED}/${GLASSLATE_APP_ID}.metainfo.xml @ONLY)
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE licence_text)
# Debian's copyright format: the licence's terms (from "Permission" on)
# indented, blank lines as ".".
string(FIND "${licence_text}" "Permission" terms_start)
string(SUBSTRING "${licence_text}" ${terms_start} -1 licence_text)
string(REGEX REPLACE "\n\n" "\n.\n" licence_text "${licence_text}")
string(REGEX REPLACE "\n([^\n])" "\n \\1" GLASSLATE_LICENCE_INDENTED " ${licence_text}")
string(REGEX REPLACE "\n+$" "" GLASSLATE_LICENCE_INDENTED "${GLASSLATE_LICENCE_INDENTED}")
configure_file(${GLASSLATE_DATA}/linux/copyright.in ${GLASSLATE_GENERATED}/copyright @ONLY)
execute_process(COMMAND date -u -R -d "${GLASSLATE_RELEASE_DATE} 12:00" OUTPUT_VARIABLE GLASSLATE_RELEASE_DATE_RFC2822
                OUTPUT_STRIP_TRAILING_WHITESPACE)
configure_file(${GLASSLATE_DATA}/linux/changelog.in ${GLASSLATE_GENERATED}/changelog @ONLY)

# Manual page and changelog compressed the way Debian keeps them: best
# compression, no name or time stamp in the header, so builds are the same.
foreach(pair "linux/glasslate.1|glasslate.1.gz" "changelog|changelog.gz")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 target)
  if(source STREQUAL "changelog")
    set(source ${GLASSLATE_GENERATED}/changelog)
  else()
    set(source ${GLASSLATE_DATA}/${source})
  endif()
  add_custom_command(OUTPUT ${GLASSLATE_GENERATED}/${target}
    COMMAND sh -c "${GZIP} -9n -c \"$0\" > \"$1\"" ${source} ${GLASSLATE_GENERATED}/${target}
    DEPENDS ${source} VERBATIM)
  list(APPEND compressed ${GLASSLATE_GENERATED}/${target})
endforeach()
add_custom_target(glasslate_install_data ALL DEPENDS ${icon_pngs} ${compressed})

install(TARGETS glasslate RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${GLASSLATE_GENERATED}/${GLASSLATE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${GLASSLATE_GENERATED}/${GLASSLATE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
install(FILES ${GLASSLATE_GENERATED}/glasslate.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${GLASSLATE_GENERATED}/copyright ${GLASSLATE_GENERATED}/changelog.gz README.md
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/glasslate)

# The Debian package (./package, or cpack -G DEB in a build folder): the
# libraries it needs are read off the binary by dpkg-shlibdeps; the window
# font is named, as nothing links it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glasslate)
set(CPACK_PACKAGE_VENDOR "The Glasslate authors")
set(CPACK_PACKAGE_CONTACT "The Glasslate authors <glasslate@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "see-through ruler, circles and protractor for the screen")
set(CPACK_PACKAGE_DESCRIPTION "Glasslate lays one always-on-top window with a see-through background over
the screen and draws instruments on it in millimetres: two rulers at right
angles, a row of reference circles and a protractor. Two capture modes
freeze the desktop so that the distance and inclination between two points,
or the radius, arc length and central angle of the arc through three, can be
read off live. Millimetres follow the screen's resolution and a calibration
factor kept per user.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-ipafont-gothic)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
include(CPack)
