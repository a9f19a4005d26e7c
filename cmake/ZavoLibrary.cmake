# Helpers that give every Zavo library the same shape: a SHARED library with hidden visibility,
# one export macro (<LIB>_EXPORT from <lib>/<lib>_export.h), public headers under include/,
# installation into the Zavo CMake package and as a pkg-config module, and a record of the Zavo
# libraries it may link.
#
# What is installed belongs to one of four install components, one Debian package each
# (cmake/ZavoPackaging.cmake): runtime (the shared libraries), dev (headers, the .so links, the
# CMake package, the pkg-config files), tools (hesdump, zavo-sim) and faultpost.
include(GenerateExportHeader)
include(CMakePackageConfigHelpers)

set(ZAVO_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(ZAVO_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Zavo)

# zavo_add_library(<Name> SOURCES <files>... [LINKS <Zavo names>...] [PRIVATE_LINKS <targets>...])
#
# Defines the target <Name> and its alias Zavo::<Name> from the current folder's include/ and src/.
# LINKS names the other Zavo libraries it may link (public, since their types appear in its
# headers); the link-rule test fails when the built library needs any other Zavo library.
function(zavo_add_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINKS;PRIVATE_LINKS")
  string(TOLOWER ${name} lower)
  string(TOUPPER ${name} upper)

  add_library(${name} SHARED ${arg_SOURCES})
  add_library(Zavo::${name} ALIAS ${name})
  set_target_properties(${name} PROPERTIES
    OUTPUT_NAME zavo_${lower}
    EXPORT_NAME ${name}
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    ZAVO_ALLOWED_LINKS "${arg_LINKS}")
  if(ZAVO_INSTALL_RPATH)
    set_target_properties(${name} PROPERTIES INSTALL_RPATH "$ORIGIN")
  endif()
  generate_export_header(${name}
    BASE_NAME ${upper}
    EXPORT_FILE_NAME ${CMAKE_CURRENT_BINARY_DIR}/include/${lower}/${lower}_export.h)
  target_include_directories(${name}
    PUBLIC
      $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>
      $<BUILD_INTERFACE:${CMAKE_CURRENT_BINARY_DIR}/include>
      $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>
    PRIVATE
      ${CMAKE_CURRENT_SOURCE_DIR}/src)
  foreach(dep IN LISTS arg_LINKS)
    target_link_libraries(${name} PUBLIC Zavo::${dep})
  endforeach()
  if(arg_PRIVATE_LINKS)
    target_link_libraries(${name} PRIVATE ${arg_PRIVATE_LINKS})
  endif()
  # Every library names libc, also one that calls nothing of it directly (which --as-needed
  # would leave out): its users and dpkg-shlibdeps take the C library's version from there.
  target_link_options(${name} PRIVATE "LINKER:--push-state,--no-as-needed,-lc,--pop-state")

  install(TARGETS ${name} EXPORT ZavoTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
  install(DIRECTORY include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT dev)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/include/${lower}/${lower}_export.h
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${lower} COMPONENT dev)
  zavo_install_pkgconfig(${name} "${arg_LINKS}")
  set_property(GLOBAL APPEND PROPERTY ZAVO_LIBRARIES ${name})
endfunction()

# zavo_install_pkgconfig(<Name> <links>)
# Installs zavo-<name>.pc (from cmake/zavo.pc.in) into <libdir>/pkgconfig. Requires names the
# Zavo libraries it links publicly, at this exact version. Its private links (libzip, pugixml,
# spdlog) stay out: the shared library names them itself, no static archive is installed, and
# no public header includes theirs. The prefix is written at install time, so that
# `cmake --install --prefix DIR` and the packages (prefix /usr) each get their own; an unpacked
# package tree is used with PKG_CONFIG_SYSROOT_DIR.
function(zavo_install_pkgconfig name links)
  string(TOLOWER ${name} lower)
  set(requires "")
  foreach(dep IN LISTS links)
    string(TOLOWER ${dep} dep_lower)
    list(APPEND requires "zavo-${dep_lower} = ${PROJECT_VERSION}")
  endforeach()
  list(JOIN requires ", " ZAVO_PC_REQUIRES)
  set(ZAVO_PC_NAME ${name})
  set(ZAVO_PC_LOWER ${lower})
  foreach(kind LIBDIR INCLUDEDIR)
    if(IS_ABSOLUTE "${CMAKE_INSTALL_${kind}}")
      set(ZAVO_PC_${kind} "${CMAKE_INSTALL_${kind}}")
    else()
      set(ZAVO_PC_${kind} "\${prefix}/${CMAKE_INSTALL_${kind}}")
    endif()
  endforeach()
  # The prefix stays a placeholder here; the install step fills it in.
  set(ZAVO_PC_PREFIX "@ZAVO_PC_PREFIX@")
  set(staged ${CMAKE_BINARY_DIR}/pkgconfig/zavo-${lower}.pc.in)
  configure_file(${ZAVO_CMAKE_DIR}/zavo.pc.in ${staged} @ONLY)
  # Written below a folder named after the destination: two installs of one build tree to
  # different places (the install test and the packages test) may run at once.
  install(CODE "
    string(MD5 zavo_pc_dest \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    set(zavo_pc_file \"${CMAKE_BINARY_DIR}/pkgconfig/\${zavo_pc_dest}/zavo-${lower}.pc\")
    file(READ \"${staged}\" zavo_pc_text)
    string(REPLACE \"@ZAVO_PC_PREFIX@\" \"\${CMAKE_INSTALL_PREFIX}\" zavo_pc_text \"\${zavo_pc_text}\")
    file(WRITE \"\${zavo_pc_file}\" \"\${zavo_pc_text}\")
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig\"
      TYPE FILE PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
      FILES \"\${zavo_pc_file}\")"
    COMPONENT dev)
endfunction()

# zavo_add_program(<name> SOURCES <files>... [LINKS <targets>...] [COMPONENT <component>]
#                   [NO_INSTALL])
# A program installed beside the libraries, finding them through its run path (none when
# ZAVO_INSTALL_RPATH is off, as for the packages, whose libraries sit in the system's libdir).
# COMPONENT is its install component, tools unless given.
function(zavo_add_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "NO_INSTALL" "COMPONENT" "SOURCES;LINKS")
  if(NOT arg_COMPONENT)
    set(arg_COMPONENT tools)
  endif()
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LINKS})
  if(ZAVO_INSTALL_RPATH)
    set_target_properties(${name} PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
  endif()
  if(NOT arg_NO_INSTALL)
    install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${arg_COMPONENT})
  endif()
endfunction()

# zavo_add_manpage(<program> NAME <one line> [SOURCE <page.1.in>] [COMPONENT <component>])
# Builds <program>.1.gz and installs it into man1. Without SOURCE the page is made by help2man
# from the built program's --help, so that the two never disagree; NAME is the line of its NAME
# section. SOURCE is a page written in roff, for a program with no --help; @PROJECT_VERSION@ in
# it is filled in. COMPONENT as for zavo_add_program.
function(zavo_add_manpage program)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "NAME;SOURCE;COMPONENT" "")
  if(NOT arg_COMPONENT)
    set(arg_COMPONENT tools)
  endif()
  set(page ${CMAKE_CURRENT_BINARY_DIR}/man/${program}.1)
  file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/man)
  if(arg_SOURCE)
    configure_file(${arg_SOURCE} ${page} @ONLY)
    set(depends ${page})
  else()
    find_program(ZAVO_HELP2MAN help2man REQUIRED)
    add_custom_command(OUTPUT ${page}
      COMMAND ${ZAVO_HELP2MAN} --no-info --section=1 --version-string=${PROJECT_VERSION}
              "--name=${arg_NAME}" --output=${page} $<TARGET_FILE:${program}>
      DEPENDS ${program}
      COMMENT "Writing the manual page of ${program} from its --help")
    set(depends ${program} ${page})
  endif()
  # Debian's form: gzip at the highest level, without name or time stamp.
  add_custom_command(OUTPUT ${page}.gz
    COMMAND gzip -9nf -k ${page}
    DEPENDS ${depends})
  add_custom_target(${program}_manpage ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${arg_COMPONENT})
endfunction()

# zavo_add_test(<name> [THREADS] SOURCES <files>... [LINKS <targets>...])
# One GoogleTest program run by ctest as one test. The XDG and Zavo folders point into the build
# tree so that no test touches the real home or /etc; tests that write files make their own
# temporary folders below these. THREADS marks a program with tests that run several threads:
# it gets the ctest label "threads" and joins the target threaded_tests, which
# scripts/test.sh --tsan builds and runs under ThreadSanitizer.
function(zavo_add_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "THREADS" "" "SOURCES;LINKS")
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LINKS} GTest::gmock GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  set(sandbox ${CMAKE_BINARY_DIR}/test-sandbox/${name})
  file(MAKE_DIRECTORY ${sandbox}/home ${sandbox}/config ${sandbox}/data ${sandbox}/machine)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
    "ZAVO_HOME=${sandbox}/home;XDG_CONFIG_HOME=${sandbox}/config;XDG_DATA_HOME=${sandbox}/data;ZAVO_MACHINE_CONFIG=${sandbox}/machine;TMPDIR=${sandbox}")
  if(arg_THREADS)
    set_property(TEST ${name} APPEND PROPERTY LABELS threads)
    set_property(GLOBAL APPEND PROPERTY ZAVO_THREADED_TESTS ${name})
  endif()
endfunction()

# The target threaded_tests: every test program marked THREADS. Called once, after the folders.
function(zavo_add_threaded_tests_target)
  get_property(tests GLOBAL PROPERTY ZAVO_THREADED_TESTS)
  add_custom_target(threaded_tests)
  if(tests)
    add_dependencies(threaded_tests ${tests})
  endif()
endfunction()

# Writes and installs the Zavo package: find_package(Zavo CONFIG) gives Zavo::<Name> for every
# library made with zavo_add_library.
function(zavo_install_package)
  install(EXPORT ZavoTargets NAMESPACE Zavo:: DESTINATION ${ZAVO_INSTALL_CMAKEDIR} COMPONENT dev)
  configure_package_config_file(${ZAVO_CMAKE_DIR}/ZavoConfig.cmake.in
    ${CMAKE_BINARY_DIR}/ZavoConfig.cmake
    INSTALL_DESTINATION ${ZAVO_INSTALL_CMAKEDIR})
  write_basic_package_version_file(${CMAKE_BINARY_DIR}/ZavoConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
  install(FILES ${CMAKE_BINARY_DIR}/ZavoConfig.cmake ${CMAKE_BINARY_DIR}/ZavoConfigVersion.cmake
    DESTINATION ${ZAVO_INSTALL_CMAKEDIR} COMPONENT dev)
endfunction()
