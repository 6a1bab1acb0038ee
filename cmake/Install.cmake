# cmake --install and cpack: the game in the usual places of a Linux system. The binary goes
# to bin/, its assets to share/starpop/, the menu entry, the icons and the software-centre
# metadata to share/applications, share/icons/hicolor and share/metainfo. The installed game
# finds its assets from its own place (bin/../share/starpop), so the tree may be unpacked
# anywhere; no build path is compiled into it.
include(GNUInstallDirs)

set(STARPOP_APP_ID "org.starpop.Starpop")
set(STARPOP_INSTALL_ASSETDIR "${CMAKE_INSTALL_DATADIR}/starpop")

install(TARGETS starpop RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The launcher icons are the desktop's and the phone's, not the game's.
install(DIRECTORY ${STARPOP_ASSET_DIR}/ DESTINATION ${STARPOP_INSTALL_ASSETDIR}
        REGEX "^${STARPOP_ASSET_DIR}/icons(/.*)?$" EXCLUDE)
install(DIRECTORY ${STARPOP_ASSET_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/linux/${STARPOP_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/linux/${STARPOP_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The newest release in the metadata is this version: a release is never shipped with the
# software centre showing the one before.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/linux/${STARPOP_APP_ID}.metainfo.xml
     _starpop_releases REGEX "<release version=")
list(GET _starpop_releases 0 _starpop_newest)
if(NOT _starpop_newest MATCHES "version=\"${PROJECT_VERSION}\"")
  message(FATAL_ERROR "packaging/linux/${STARPOP_APP_ID}.metainfo.xml: the first <release> is "
                      "not ${PROJECT_VERSION} (the project's version); add it")
endif()

set(CPACK_PACKAGE_NAME "starpop")
set(CPACK_PACKAGE_VENDOR "The Starpop developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "bubble shooter with 360 levels on six planets")
set(CPACK_PACKAGE_DESCRIPTION
    "Aim the cannon and fire coloured bubbles into the board: three or more of one colour pop, \
and whatever no longer hangs from the board falls off and scores. Boards that scroll as they \
grow and shrink, rotating boards, kitties to free and up to three stars a level.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(STARPOP_PACKAGE_MAINTAINER "The Starpop developers <starpop@localhost>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${STARPOP_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the binary links (SDL2, SDL2_image, SDL2_mixer, Chipmunk, pugixml, the C++
# runtime) become Depends with the versions this build needs, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_GENERATOR "DEB")
include(CPack)
