# Checks of the built glasslate.exe that need no Wine: its resources read
# back from the file (label win32_resources) and, when given, the zip it
# ships in (label win32_zip).
file(GLOB GLASSLATE_WIN32_RESOURCE_TESTS CONFIGURE_DEPENDS tests/win32_resources/*.cpp)
add_executable(win32_resources_tests ${GLASSLATE_WIN32_RESOURCE_TESTS})
target_link_libraries(win32_resources_tests PRIVATE GTest::gtest GTest::gtest_main)
target_compile_options(win32_resources_tests PRIVATE ${GLASSLATE_WARNINGS})
target_compile_definitions(win32_resources_tests PRIVATE GLASSLATE_WIN32_EXE="${GLASSLATE_WIN32_EXE}"
                           GLASSLATE_PROJECT_VERSION="${PROJECT_VERSION}")
gtest_discover_tests(win32_resources_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS win32_resources)

set(GLASSLATE_WIN32_ZIP "" CACHE FILEPATH "glasslate-<version>-win64.zip to check (empty: no check)")
if(GLASSLATE_WIN32_ZIP)
  add_test(NAME Win32Zip.HoldsTheProgramReadmeAndLicence
           COMMAND ${CMAKE_COMMAND} -DZIP=${GLASSLATE_WIN32_ZIP} -DEXE=${GLASSLATE_WIN32_EXE}
                   -DSOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR} -DVERSION=${PROJECT_VERSION}
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/win32_package/check_zip.cmake)
  set_tests_properties(Win32Zip.HoldsTheProgramReadmeAndLicence PROPERTIES LABELS win32_zip TIMEOUT 60)
endif()
