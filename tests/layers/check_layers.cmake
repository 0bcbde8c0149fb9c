# The core's layers, checked from the include lines of its files.
#
#   cmake -DSOURCE_DIR=<src> -P check_layers.cmake     checks that tree
#   cmake -DSELF_TEST=ON -P check_layers.cmake        plants bad includes in
#                                                      scratch trees and
#                                                      checks each is caught
#
# A core folder may include its own files and those of the folders below it:
#   platform  <  settings  <  gauges  <  capture  <  app
# (settings and gauges do not need each other; both sit on platform). No
# core file includes a shell, a toolkit or a system header: only the C++
# standard library, except that a `linux/` folder may use POSIX headers and
# a `windows/` folder <windows.h>, for the backends built on that system
# alone.
cmake_minimum_required(VERSION 3.20)

set(CORE_FOLDERS platform settings gauges capture app)
set(ALLOWED_platform platform)
set(ALLOWED_settings platform settings)
set(ALLOWED_gauges platform gauges)
set(ALLOWED_capture platform gauges capture)
set(ALLOWED_app platform settings gauges capture app)

# The C++20 standard library's headers, C compatibility headers included.
set(STANDARD_HEADERS
  algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv chrono cinttypes
  climits clocale cmath codecvt compare complex concepts condition_variable coroutine csetjmp csignal cstdarg
  cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque exception execution expected
  filesystem format forward_list fstream functional future initializer_list iomanip ios iosfwd iostream
  istream iterator latch limits list locale map memory memory_resource mutex new numbers numeric optional
  ostream queue random ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span
  sstream stack stdexcept stop_token streambuf string string_view syncstream system_error thread tuple
  type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector version)
set(POSIX_HEADERS dirent.h errno.h fcntl.h pwd.h unistd.h sys/file.h sys/stat.h sys/types.h)
set(WINDOWS_HEADERS windows.h)

# Appends to `out` one line per include of `file` (a path below `root`)
# that breaks the rules.
function(check_file root file out)
  file(RELATIVE_PATH relative "${root}" "${file}")
  string(REGEX MATCH "^[^/]+" layer "${relative}")
  set(found "")
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(target "${CMAKE_MATCH_1}")
      string(REGEX MATCH "^[^/]+" folder "${target}")
      if(NOT target MATCHES "/" OR NOT folder IN_LIST CORE_FOLDERS)
        list(APPEND found "${relative}: includes \"${target}\", which is not a core file")
      elseif(NOT folder IN_LIST ALLOWED_${layer})
        list(APPEND found "${relative}: includes \"${target}\": ${layer} may not use ${folder}")
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
      set(header "${CMAKE_MATCH_1}")
      if(header IN_LIST STANDARD_HEADERS)
      elseif(relative MATCHES "/linux/" AND header IN_LIST POSIX_HEADERS)
      elseif(relative MATCHES "/windows/" AND header IN_LIST WINDOWS_HEADERS)
      else()
        list(APPEND found "${relative}: includes <${header}>, a shell, toolkit or system header")
      endif()
    else()
      list(APPEND found "${relative}: an include this check cannot read: ${line}")
    endif()
  endforeach()
  set(${out} "${${out}};${found}" PARENT_SCOPE)
endfunction()

# Sets `out` to the list of broken rules in the core folders below `root`.
function(check_tree root out)
  set(problems "")
  foreach(layer IN LISTS CORE_FOLDERS)
    file(GLOB_RECURSE files "${root}/${layer}/*.h" "${root}/${layer}/*.cpp")
    foreach(file IN LISTS files)
      check_file("${root}" "${file}" problems)
    endforeach()
  endforeach()
  list(REMOVE_ITEM problems "")
  set(${out} "${problems}" PARENT_SCOPE)
endfunction()

if(SELF_TEST)
  # Each case: a file, one include line planted in it, and whether the
  # check must refuse it.
  set(cases
    "platform/host.h|#include \"settings/registry.h\"|refused"
    "settings/store.cpp|#include \"app/form1.h\"|refused"
    "gauges/ruler.cpp|#include \"capture/measure_line.h\"|refused"
    "gauges/ruler.cpp|#include \"settings/registry.h\"|refused"
    "capture/arc.cpp|#include \"app/form1.h\"|refused"
    "app/form1.cpp|#include \"shell_qt/qt_canvas.h\"|refused"
    "app/form1.cpp|#include <QString>|refused"
    "app/form1.cpp|#include <X11/Xlib.h>|refused"
    "app/form1.cpp|#include <windows.h>|refused"
    "app/form1.cpp|#include <unistd.h>|refused"
    "settings/linux/file.cpp|#include <windows.h>|refused"
    "app/form1.cpp|#include \"form1.h\"|refused"
    "app/form1.cpp|#  include \"capture/arc.h\"|accepted"
    "capture/arc.cpp|#include \"gauges/ruler.h\"|accepted"
    "settings/linux/file.cpp|#include <sys/stat.h>|accepted"
    "platform/windows/win32.h|#include <windows.h>|accepted"
    "app/form1.cpp|#include <vector>|accepted")
  set(scratch "${CMAKE_CURRENT_BINARY_DIR}/layers_self_test")
  set(failed 0)
  foreach(entry IN LISTS cases)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 file)
    list(GET fields 1 include)
    list(GET fields 2 expected)
    file(REMOVE_RECURSE "${scratch}")
    # Clean files before and after the planted one, so that a problem found
    # early in the walk must survive the files after it.
    file(WRITE "${scratch}/platform/canvas.h" "#pragma once\n#include <cstdint>\n")
    file(WRITE "${scratch}/app/zz_last.cpp" "#include \"platform/canvas.h\"\n")
    file(WRITE "${scratch}/${file}" "#pragma once\n#include \"platform/canvas.h\"\n${include}\n")
    check_tree("${scratch}" problems)
    list(LENGTH problems count)
    if(expected STREQUAL "refused" AND count EQUAL 0)
      message(SEND_ERROR "not caught: ${include} in ${file}")
      set(failed 1)
    elseif(expected STREQUAL "accepted" AND NOT count EQUAL 0)
      message(SEND_ERROR "wrongly refused: ${include} in ${file}: ${problems}")
      set(failed 1)
    endif()
  endforeach()
  file(REMOVE_RECURSE "${scratch}")
  list(LENGTH cases total)
  if(failed)
    message(FATAL_ERROR "the layer check itself is wrong")
  endif()
  message(STATUS "layer check: all ${total} planted cases judged right")
  return()
endif()

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "give -DSOURCE_DIR=<the src folder> or -DSELF_TEST=ON")
endif()
check_tree("${SOURCE_DIR}" problems)
if(problems)
  string(REPLACE ";" "\n" text "${problems}")
  message(FATAL_ERROR "the core's layers are broken:\n${text}")
endif()
message(STATUS "the core's layers hold")
