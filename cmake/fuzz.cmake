# Fuzz targets (tests/fuzz): libFuzzer with AddressSanitizer and UBSan, so
# clang only. The core sources they reach are built again with the same
# instrumentation; the toolkit shells are not needed. tests/fuzz/run.sh
# builds and runs them.
option(GLASSLATE_FUZZ "Build the libFuzzer targets in tests/fuzz (clang only)" OFF)

if(GLASSLATE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "GLASSLATE_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++)")
  endif()
  set(GLASSLATE_FUZZ_SANITIZERS -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all
      -fno-omit-frame-pointer -g)
  add_library(glasslate_fuzz_core STATIC src/platform/number_text.cpp src/settings/memory_registry.cpp
    src/settings/registry_ini_file.cpp src/settings/registry_text.cpp src/settings/registry_tree.cpp
    src/settings/linux/reg_file_format.cpp src/settings/linux/reg_file_registry.cpp
    src/settings/linux/settings_link.cpp)
  target_include_directories(glasslate_fuzz_core PUBLIC src)
  target_compile_options(glasslate_fuzz_core PRIVATE ${GLASSLATE_WARNINGS}
    PUBLIC ${GLASSLATE_FUZZ_SANITIZERS} -fsanitize=fuzzer-no-link)

  foreach(target reg_file_fuzz store_fuzz str_to_float_fuzz format_float_fuzz)
    add_executable(${target} tests/fuzz/${target}.cpp)
    target_link_libraries(${target} PRIVATE glasslate_fuzz_core)
    target_compile_options(${target} PRIVATE ${GLASSLATE_WARNINGS} -fsanitize=fuzzer)
    target_link_options(${target} PRIVATE ${GLASSLATE_FUZZ_SANITIZERS} -fsanitize=fuzzer)
  endforeach()
endif()
