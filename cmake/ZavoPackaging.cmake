# The Debian packages, made by CPack's DEB generator from the install components
# (scripts/package.sh; the packages test; docs/packaging.md):
#
#   component  package          holds
#   runtime    libzavo1         the shared libraries (libzavo_<name>.so.1)
#   dev        libzavo-dev      headers, the .so links, the CMake package, the pkg-config files
#   tools      zavo-tools       hesdump, zavo-sim and its built-in day, their manual pages
#   faultpost  zavo-faultpost   faultpost and its manual page
#
# Dependencies on Debian's libraries come from dpkg-shlibdeps; those between our packages are
# written here, at the exact version.
set(ZAVO_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(ZAVO_RUNTIME_PACKAGE libzavo${PROJECT_VERSION_MAJOR})
set(ZAVO_DEB_MAINTAINER "Zavo Developers <packages@zavo.example>")

# The changelog's latest entry is the version being packaged: a new version needs its entry.
file(STRINGS ${ZAVO_PACKAGING_DIR}/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^zavo \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR
    "packaging/changelog begins with \"${changelog_head}\"; it needs an entry for ${PROJECT_VERSION}")
endif()

set(zavo_deb_components runtime dev tools)
if(TARGET faultpost)
  list(APPEND zavo_deb_components faultpost)
endif()
set(zavo_deb_package_runtime ${ZAVO_RUNTIME_PACKAGE})
set(zavo_deb_package_dev libzavo-dev)
set(zavo_deb_package_tools zavo-tools)
set(zavo_deb_package_faultpost zavo-faultpost)

# Each package's copyright and changelog (compressed as Debian wants: gzip -9n), installed only
# when a component is installed on its own, as CPack does: a plain `cmake --install` leaves them.
set(changelog_gz ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${changelog_gz}
  COMMAND ${CMAKE_COMMAND} -E copy ${ZAVO_PACKAGING_DIR}/changelog ${CMAKE_BINARY_DIR}/packaging/changelog
  COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/packaging/changelog
  DEPENDS ${ZAVO_PACKAGING_DIR}/changelog)
add_custom_target(zavo_deb_changelog ALL DEPENDS ${changelog_gz})
foreach(component IN LISTS zavo_deb_components)
  install(FILES ${ZAVO_PACKAGING_DIR}/copyright ${changelog_gz}
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${zavo_deb_package_${component}}
    PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
    COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zavo)
set(CPACK_PACKAGE_VENDOR "Zavo Developers")
set(CPACK_PACKAGE_CONTACT "${ZAVO_DEB_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# Packages install into /usr whatever the build's own CMAKE_INSTALL_PREFIX; DESTDIR staging
# lets the install step see the real prefix (the pkg-config files are written with it).
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL ${zavo_deb_components})
set(CPACK_DEB_COMPONENT_INSTALL ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZAVO_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SOURCE zavo)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps must find our own libraries, which are not installed on the building machine:
# it looks in the build tree. They give no dependency (CPack passes --ignore-missing-info); the
# packages' Depends on the runtime package below stands for them.
get_property(zavo_libraries GLOBAL PROPERTY ZAVO_LIBRARIES)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "")
foreach(lib IN LISTS zavo_libraries)
  get_target_property(dir ${lib} BINARY_DIR)
  list(APPEND CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${dir})
endforeach()
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
# Programs built against 1.0.x run with any later 1.x: the soname carries the major version.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(exact_runtime "${ZAVO_RUNTIME_PACKAGE} (= ${PROJECT_VERSION})")
foreach(component IN LISTS zavo_deb_components)
  string(TOUPPER ${component} upper)
  set(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${zavo_deb_package_${component}})
  if(NOT component STREQUAL "runtime")
    set(CPACK_DEBIAN_${upper}_PACKAGE_DEPENDS "${exact_runtime}")
  endif()
endforeach()

set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# ldconfig runs through dpkg's trigger, as for every Debian library package.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${ZAVO_PACKAGING_DIR}/triggers)
# Descriptions: the first line is the synopsis; lines of at most 79 characters.
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
  "Zavo Wi-Fi connection manager - client libraries
The shared libraries of the Zavo client components: CoreKit (strings,
arrays, exceptions, reference counting), MsgCodec (the Hessian 1.0 codec and
the client's message catalogue), UsageStats (usage statistics and behaviour
reports), HostBridge (the engine's facade into the statistics), SignalXml
(the engine's records for its user interface), PipeLink (message framing
over pipes), and the platform libraries they stand on (OsLayer, SharedBase,
DiskIo, Tasking, TraceLog, NetKinds, StateStore, Toolbox).")

set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_DESCRIPTION
  "Zavo Wi-Fi connection manager - client libraries, development files
Headers, the CMake package (find_package(Zavo)) and one pkg-config module
per library (zavo-corekit, zavo-msgcodec, ...) for building C++20 programs
on the Zavo client libraries.")

set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_TOOLS_DESCRIPTION
  "Zavo Wi-Fi connection manager - developer tools
hesdump prints Hessian 1.0 calls, replies and values as indented text, read
by the client's own codec. zavo-sim plays a day of engine events through the
usage statistics on a simulated clock and carries the behaviour report to a
report server over HTTP, or to a test endpoint of its own.")

set(CPACK_DEBIAN_FAULTPOST_PACKAGE_SECTION utils)
# The mail goes out through xdg-email; the dialog's texts are laid out for Arial's widths.
set(CPACK_DEBIAN_FAULTPOST_PACKAGE_RECOMMENDS "xdg-utils, fonts-liberation")
set(CPACK_DEBIAN_FAULTPOST_DESCRIPTION
  "Zavo Wi-Fi connection manager - crash report sender
faultpost packs the evidence of a failure of the Zavo client (crash dump,
error log, settings, log folder) into a zip archive and hands it to the
user's mail client, at once or after a dialog that asks first.")

include(CPack)
