# The Windows download: glasslate-<version>-win64.zip in the build folder,
# one folder of that name holding glasslate.exe, README.md and LICENSE
# (target win32_zip).
set(GLASSLATE_ZIP_NAME glasslate-${PROJECT_VERSION}-win64)
set(GLASSLATE_ZIP ${CMAKE_CURRENT_BINARY_DIR}/${GLASSLATE_ZIP_NAME}.zip)
set(stage ${CMAKE_CURRENT_BINARY_DIR}/zip-stage)
add_custom_command(
  OUTPUT ${GLASSLATE_ZIP}
  # A fresh folder each time: nothing left over from an earlier version.
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/${GLASSLATE_ZIP_NAME}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:glasslate> ${CMAKE_CURRENT_SOURCE_DIR}/README.md
          ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE ${stage}/${GLASSLATE_ZIP_NAME}/
  COMMAND ${CMAKE_COMMAND} -E rm -f ${GLASSLATE_ZIP}
  COMMAND ${CMAKE_COMMAND} -E chdir ${stage}
          ${CMAKE_COMMAND} -E tar cf ${GLASSLATE_ZIP} --format=zip ${GLASSLATE_ZIP_NAME}
  DEPENDS glasslate ${CMAKE_CURRENT_SOURCE_DIR}/README.md ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE
  COMMENT "Packing ${GLASSLATE_ZIP_NAME}.zip"
  VERBATIM)
add_custom_target(win32_zip DEPENDS ${GLASSLATE_ZIP})
