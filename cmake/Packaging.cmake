# Installed layout and Debian packages (cpack -G DEB from the build folder, or
# scripts/package.sh). Three packages: vornix (both programs, data, manual pages, completion),
# vornix-office (the LibreOffice bridge module, the only part that needs the suite's libraries)
# and vornix-dev (the plug-in header and the example plug-in's source).

set(VRX_PACKAGE_CONTACT "Vornix developers <maintainers@vornix.example.org>"
    CACHE STRING "Maintainer field of the Debian packages")
set(VRX_PACKAGE_RELEASE "" CACHE STRING "Debian revision appended to the package version (empty: none)")

# Manual pages and the changelog are installed compressed, as Debian expects them.
set(_vrx_pkg_out ${PROJECT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${_vrx_pkg_out})
find_program(VRX_GZIP gzip REQUIRED)
set(_vrx_compressed)
function(_vrx_gzip source target)
  add_custom_command(OUTPUT ${target}
    COMMAND ${VRX_GZIP} -9n -c ${source} > ${target}
    DEPENDS ${source} VERBATIM)
  set(_vrx_compressed ${_vrx_compressed} ${target} PARENT_SCOPE)
endfunction()
foreach(page vrx.1 vornix.1)
  _vrx_gzip(${PROJECT_SOURCE_DIR}/packaging/man/${page} ${_vrx_pkg_out}/${page}.gz)
endforeach()
string(TIMESTAMP _vrx_changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in ${_vrx_pkg_out}/changelog.Debian @ONLY)
_vrx_gzip(${_vrx_pkg_out}/changelog.Debian ${_vrx_pkg_out}/changelog.Debian.gz)
add_custom_target(vrx_packaging_files ALL DEPENDS ${_vrx_compressed})

install(FILES ${_vrx_pkg_out}/vrx.1.gz ${_vrx_pkg_out}/vornix.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT vornix)
install(FILES packaging/completion/vrx.bash RENAME vrx
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions COMPONENT vornix)
install(FILES packaging/completion/_vrx
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions COMPONENT vornix)
install(FILES include/vornix/plugin.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vornix COMPONENT dev)
install(FILES plugins/example/ListChosen.c
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vornix-dev/examples COMPONENT dev)
# Every package carries its own copyright and changelog.
foreach(package vornix vornix-office vornix-dev)
  string(REGEX REPLACE "^vornix-?" "" component "${package}")
  if(component STREQUAL "")
    set(component vornix)
  endif()
  install(FILES packaging/debian/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package}
          COMPONENT ${component})
  # A native package (no Debian revision) names its changelog changelog.gz.
  if(VRX_PACKAGE_RELEASE)
    set(changelog changelog.Debian.gz)
  else()
    set(changelog changelog.gz)
  endif()
  install(FILES ${_vrx_pkg_out}/changelog.Debian.gz RENAME ${changelog}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()
install(FILES packaging/debian/vornix-office.lintian-overrides RENAME vornix-office
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT office)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vornix)
set(CPACK_PACKAGE_VENDOR "Vornix developers")
set(CPACK_PACKAGE_CONTACT "${VRX_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL vornix office dev)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
if(VRX_PACKAGE_RELEASE)
  set(CPACK_DEBIAN_PACKAGE_RELEASE ${VRX_PACKAGE_RELEASE})
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(_vrx_exact "${PROJECT_VERSION}")
if(VRX_PACKAGE_RELEASE)
  string(APPEND _vrx_exact "-${VRX_PACKAGE_RELEASE}")
endif()

# Libraries the programs load by name at run time: dpkg-shlibdeps cannot see them, so their
# packages (found by dpkg from the library the build used) are named here.
set(_vrx_loaded_depends)
get_property(_vrx_loaded GLOBAL PROPERTY VRX_LOADED_LIBRARIES)
find_program(VRX_DPKG_QUERY dpkg-query)
foreach(library IN LISTS _vrx_loaded)
  file(REAL_PATH ${library} real)
  if(VRX_DPKG_QUERY)
    execute_process(COMMAND ${VRX_DPKG_QUERY} -S ${real} OUTPUT_VARIABLE owner RESULT_VARIABLE failed ERROR_QUIET)
  else()
    set(failed 1)
  endif()
  if(failed)
    message(WARNING "The Debian package of ${real} is not known: the vornix package will not depend on it")
  else()
    string(REGEX REPLACE ":.*" "" package "${owner}")   # "libzip4:amd64: /usr/lib/..."
    list(APPEND _vrx_loaded_depends ${package})
  endif()
endforeach()
list(JOIN _vrx_loaded_depends ", " _vrx_loaded_depends)

set(CPACK_DEBIAN_VORNIX_PACKAGE_NAME vornix)
set(CPACK_DEBIAN_VORNIX_PACKAGE_DEPENDS "${_vrx_loaded_depends}")
set(CPACK_DEBIAN_VORNIX_PACKAGE_SECTION utils)
# Qt's own dialog texts, the SVG icon engine and the desktop's opener are wanted, not needed.
set(CPACK_DEBIAN_VORNIX_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-svg-plugins, xdg-utils")
set(CPACK_DEBIAN_VORNIX_PACKAGE_SUGGESTS "vornix-office")
set(CPACK_DEBIAN_VORNIX_DESCRIPTION "two-panel file browser with batch find, replace and rename tools
Vornix is a two-panel file browser with a Basket of chosen files and four
tools that work on them: a Finder (names, dates, sizes, attributes,
duplicates, content), a Renamer with rename masks, a Replacer for text in
plain files and Office Open XML documents, and a Batch Replacer that applies
a whole table of replacements in one pass.
.
The vrx command runs the same tools from the shell. Files are never changed
in place: new content goes to a temporary sibling that replaces the file in
one rename.")

set(CPACK_DEBIAN_OFFICE_PACKAGE_NAME vornix-office)
set(CPACK_DEBIAN_OFFICE_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_OFFICE_PACKAGE_DEPENDS "vornix (= ${_vrx_exact}), libreoffice-core-nogui | libreoffice-core")
set(CPACK_DEBIAN_OFFICE_PACKAGE_RECOMMENDS
    "libreoffice-writer-nogui | libreoffice-writer, libreoffice-calc-nogui | libreoffice-calc, libreoffice-impress-nogui | libreoffice-impress")
set(CPACK_DEBIAN_OFFICE_DESCRIPTION "LibreOffice bridge for Vornix
Lets the Vornix tools and vrx find and replace text in the document kinds
that only an office suite reads: OpenDocument files, the older binary Word,
Excel and PowerPoint kinds and RTF, through a headless LibreOffice started
for the run.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME vornix-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_DEV_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_DEV_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_DEV_DESCRIPTION "plug-in interface of Vornix
The C header for writing Vornix plug-ins (shared objects named *.plgn that
add commands to the Plug-ins menu and work on the chosen files), with an
example plug-in's source.")

include(CPack)
