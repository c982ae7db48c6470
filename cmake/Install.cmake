# Installation (cmake --install) and the Debian package (CPack, scripts/package).
#
#   <prefix>/bin/vexa, <prefix>/bin/VexaSetup, <prefix>/bin/vexa-cli, <prefix>/bin/vexa-sim
#   <prefix>/share/vexa/                      the delivered INI files and bitmaps (read-only)
#   <prefix>/share/applications/vexa.desktop
#   <prefix>/share/icons/hicolor/*/apps/vexa.{png,svg}
#   <prefix>/share/man/man1/{vexa,VexaSetup,vexa-cli,vexa-sim}.1.gz
#   <prefix>/share/doc/vexa/                  README.md, copyright (and the package's changelog)
#   <prefix>/lib/udev/rules.d/70-vexa-microscope.rules   (VEXA_UDEV_RULES_DIR)
#
# An installed vexa started outside a folder holding System.ini reads the files of share/vexa where
# they are and keeps the user's language choice in $XDG_CONFIG_HOME/vexa/vexa.ini
# (os/UserFolders.h, app/UserSettings.h).
include(GNUInstallDirs)

set(VEXA_UDEV_RULES_DIR "lib/udev/rules.d" CACHE STRING
    "Folder of the udev rule, relative to the install prefix or absolute")
set(VEXA_PACKAGE_MAINTAINER "vexa developers <vexa-developers@users.noreply.invalid>" CACHE STRING
    "Maintainer field of the Debian package")
option(VEXA_DEBIAN_DOCS "Install the Debian changelog in the documentation folder (the package)" OFF)

set(VEXA_DATA_DIR ${CMAKE_INSTALL_DATADIR}/vexa)
set(VEXA_FULL_DATA_DIR ${CMAKE_INSTALL_FULL_DATADIR}/vexa)

# The programs find the installed data folder relative to their own (bin/), so that an installed
# tree can be moved or installed with another prefix (cmake --install --prefix) as it is.
file(RELATIVE_PATH VEXA_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${VEXA_FULL_DATA_DIR})
target_compile_definitions(vexa PRIVATE VEXA_VERSION="${VEXA_VERSION}"
                                        VEXA_DATA_FROM_BIN="${VEXA_DATA_FROM_BIN}")
target_compile_definitions(VexaSetup PRIVATE VEXA_SETUP_VERSION="${VEXA_SETUP_VERSION}"
                                             VEXA_DATA_FROM_BIN="${VEXA_DATA_FROM_BIN}")

# The installation tree and the Debian package below are Linux's; a Windows build stops here.
if(WIN32)
  return()
endif()

# The simulated microscope comes along, so that vexa and vexa-cli can be tried without one.
install(TARGETS vexa VexaSetup vexa-cli vexa-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The files the programs read at run time; the Glyph_*.bmp design glyphs are built into vexa.
file(GLOB delivered_ini ${PROJECT_SOURCE_DIR}/assets/*.ini)
file(GLOB delivered_bmp ${PROJECT_SOURCE_DIR}/assets/*.bmp)
list(FILTER delivered_bmp EXCLUDE REGEX "/Glyph_[^/]*\\.bmp$")
install(FILES ${delivered_ini} ${delivered_bmp} DESTINATION ${VEXA_DATA_DIR})

set(install_sources ${PROJECT_SOURCE_DIR}/assets/install)
install(FILES ${install_sources}/vexa.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
file(GLOB icon_sizes RELATIVE ${PROJECT_SOURCE_DIR}/assets/icons ${PROJECT_SOURCE_DIR}/assets/icons/*)
list(REMOVE_ITEM icon_sizes windows)  # the Windows programs' icons
foreach(size ${icon_sizes})
  file(GLOB icon ${PROJECT_SOURCE_DIR}/assets/icons/${size}/vexa.*)
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
endforeach()
install(FILES ${install_sources}/70-vexa-microscope.rules DESTINATION ${VEXA_UDEV_RULES_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${install_sources}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Man pages: the installed data folder filled in, compressed as Debian wants them (gzip -9n).
find_program(VEXA_GZIP gzip)
set(man_outputs "")
foreach(page vexa VexaSetup vexa-cli vexa-sim)
  configure_file(${install_sources}/man/${page}.1.in ${PROJECT_BINARY_DIR}/man/${page}.1 @ONLY)
  if(VEXA_GZIP)
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/man/${page}.1.gz
                       COMMAND ${VEXA_GZIP} -9nkf ${page}.1
                       DEPENDS ${PROJECT_BINARY_DIR}/man/${page}.1
                       WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/man VERBATIM)
    list(APPEND man_outputs ${PROJECT_BINARY_DIR}/man/${page}.1.gz)
  else()
    list(APPEND man_outputs ${PROJECT_BINARY_DIR}/man/${page}.1)
  endif()
endforeach()

# The Debian changelog, for the package only.
if(VEXA_DEBIAN_DOCS)
  string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  file(WRITE ${PROJECT_BINARY_DIR}/debian/changelog.Debian
       "vexa (${VEXA_VERSION}-1) unstable; urgency=medium\n\n"
       "  * Package made by CPack from the vexa sources (scripts/package).\n\n"
       " -- ${VEXA_PACKAGE_MAINTAINER}  ${changelog_date}\n")
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz
                     COMMAND ${VEXA_GZIP} -9nkf changelog.Debian
                     DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.Debian
                     WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/debian VERBATIM)
  list(APPEND man_outputs ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz)
  install(FILES ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
add_custom_target(vexa_install_files ALL DEPENDS ${man_outputs})
foreach(page vexa VexaSetup vexa-cli vexa-sim)
  if(VEXA_GZIP)
    install(FILES ${PROJECT_BINARY_DIR}/man/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  else()
    install(FILES ${PROJECT_BINARY_DIR}/man/${page}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()

# The Debian package: scripts/package configures with the prefix /usr and runs cpack.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vexa)
set(CPACK_PACKAGE_VERSION ${VEXA_VERSION})
set(CPACK_PACKAGE_CONTACT ${VEXA_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "companion program of a handheld digital microscope")
# The extended description; CPack puts the summary above it as the synopsis.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "vexa finds the microscope on its USB serial bridge (CP210x), lists, downloads,\n"
    "shows and saves its pictures with an optional ruler and magnification, deletes\n"
    "them, uploads a picture and runs the live view with snapshots. Its interface\n"
    "speaks English, Chinese, Japanese, Turkish and Russian.\n"
    "\n"
    "The package also holds vexa-cli, the command-line client, vexa-sim, a simulated\n"
    "microscope to try both without one, VexaSetup, the launcher of the installation\n"
    "medium, and a udev rule that gives the logged-in user access to the microscope.")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries' packages, found by dpkg-shlibdeps, and Qt's platform plugins (the xcb and
# Wayland windows), which are loaded at run time and so not found by it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The Chinese and Japanese interface texts need a CJK font.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_INSTALL_DIRECTORY vexa)
include(CPack)
