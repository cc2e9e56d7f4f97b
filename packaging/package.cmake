# What a Linux install holds besides the programs, the icons, the desktop
# entry and the MIME types (app/CMakeLists.txt): the man pages and the
# changelog, gzipped as Debian wants them, and the copyright file; and the .deb that CPack makes of
# the whole install (scripts/package-deb.sh).
include(GNUInstallDirs)

find_program(FERROLIST_GZIP gzip REQUIRED)
set(ferrolist_gzipped)
# Adds a build step that writes SOURCE gzipped into the build folder; its
# path goes into the list ferrolist_gzipped and into OUT.
function(ferrolist_gzip source out)
    get_filename_component(name ${source} NAME)
    set(gz ${PROJECT_BINARY_DIR}/gz/${name}.gz)
    # -n: no name or time stamp, so the same file gives the same bytes.
    add_custom_command(OUTPUT ${gz}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/gz
        COMMAND ${FERROLIST_GZIP} -9nc ${source} > ${gz}
        DEPENDS ${source} VERBATIM)
    set(ferrolist_gzipped ${ferrolist_gzipped} ${gz} PARENT_SCOPE)
    set(${out} ${gz} PARENT_SCOPE)
endfunction()

set(ferrolist_man_pages ferrolist-cli.1)
if(FERROLIST_APP)
    list(APPEND ferrolist_man_pages ferrolist.1)
endif()
foreach(page IN LISTS ferrolist_man_pages)
    ferrolist_gzip(${PROJECT_SOURCE_DIR}/docs/man/${page} gz)
    install(FILES ${gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# The package's changelog names the version it packages.
set(ferrolist_changelog ${PROJECT_SOURCE_DIR}/packaging/changelog)
file(STRINGS ${ferrolist_changelog} ferrolist_changelog_top LIMIT_COUNT 1)
if(NOT ferrolist_changelog_top MATCHES "^ferrolist \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog: the first entry is not for version "
        "${PROJECT_VERSION}; add one on top")
endif()
ferrolist_gzip(${ferrolist_changelog} gz)
add_custom_target(ferrolist_gzipped_docs ALL DEPENDS ${ferrolist_gzipped})
set(ferrolist_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/ferrolist)
install(FILES ${gz} ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${ferrolist_doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ferrolist)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Ferrolist authors <ferrolist@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${FERROLIST_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own dialog texts in German, when the system speaks German.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "convert satellite channel lists into DVB98 channel lists
Ferrolist reads a DAT channel file and a TREE file of channel groups, shows
the channels in a list and the groups in a tree, and saves what is selected
in the tree as a DVB98 channel list.

The window program is ferrolist; ferrolist-cli shows, checks and converts
the same files on the command line.")
include(CPack)
