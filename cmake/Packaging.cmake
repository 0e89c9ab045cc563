# Installing davirize (cmake --install) and its Debian package (cpack), on Linux. The Windows
# zip is put together by tools/release/make-release from the windows-i686 build.
#
# The program looks for its data in ${DAVIRIZE_INSTALL_FULL_GAMEDATADIR}, fixed when configuring,
# so a package must be configured with the prefix it installs to (make-release uses /usr).
if(DAVIRIZE_WINDOWS OR EMSCRIPTEN)
    return()
endif()

# Directories that install creates get the usual modes whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS davirize RUNTIME DESTINATION ${DAVIRIZE_INSTALL_GAMESDIR})
install(FILES ${CMAKE_BINARY_DIR}/davirize.avfs ${CMAKE_BINARY_DIR}/muzak.mp3
        DESTINATION ${DAVIRIZE_INSTALL_GAMEDATADIR})
install(FILES ${CMAKE_BINARY_DIR}/resources/davirize.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/resources/pl.pelikanus_gwizdol.davirize.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${DAVIRIZE_ICON_SIZES})
    install(FILES ${CMAKE_BINARY_DIR}/icons/${size}/davirize.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${DAVIRIZE_MANUAL_PAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# Debian's documents of a package: the copyright and the changelog (compressed, with the
# release's date and version). lintian finds nothing to warn about, so there are no overrides.
set(release_dir ${PROJECT_SOURCE_DIR}/tools/release/debian)
string(TIMESTAMP DAVIRIZE_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${release_dir}/changelog.in ${CMAKE_BINARY_DIR}/package/changelog @ONLY)
add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/package/changelog.gz
    COMMAND gzip -9nkf ${CMAKE_BINARY_DIR}/package/changelog
    DEPENDS ${CMAKE_BINARY_DIR}/package/changelog
    VERBATIM)
add_custom_target(davirize_package_documents ALL DEPENDS ${CMAKE_BINARY_DIR}/package/changelog.gz)
install(FILES ${release_dir}/copyright ${CMAKE_BINARY_DIR}/package/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME davirize)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_STRIP_FILES ON)
set(CPACK_THREADS 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Davirize maintainers <davirize@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS ffmpeg)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "short real-time show of pictures and music
Davirize is a 26-second audiovisual show drawn live with OpenGL: a textured
tunnel with sixteen slides and a burst of stars, images that sway, flip and
bounce, then the credits circled by a ring of turning metal stars, all timed
to one piece of music.
.
Start it from the menu or as davirize. It asks whether you have a monitor:
Yes plays it fullscreen, No in a window. Escape ends it. With --record it
renders a video file instead, which needs ffmpeg.")
include(CPack)
