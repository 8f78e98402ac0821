# What `./dozeve package` puts into the Debian package, and how CPack makes it.
#   /usr/lib/dozevevaza/   the program, the tool, libs/jqlite and the package's marker file
#   /usr/bin/dozevevaza    the launcher that starts the program in the user's own folder
#   /usr/bin/dozevevaza-cli  a link to the tool (it works in a workspace of its own)
#   /usr/share/applications, /usr/share/icons/hicolor   the desktop entry and the icon
# The map simulator, the tests and the benchmarks are not installed.
set(DVZ_PACKAGE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(DVZ_INSTALL_LIB lib/dozevevaza)

install(TARGETS dozevevaza dozevevaza-cli RUNTIME DESTINATION ${DVZ_INSTALL_LIB})
install(FILES ${CMAKE_SOURCE_DIR}/resources/jqlite DESTINATION ${DVZ_INSTALL_LIB}/libs)
install(FILES ${DVZ_PACKAGE_DIR}/package-managed DESTINATION ${DVZ_INSTALL_LIB})
install(PROGRAMS ${DVZ_PACKAGE_DIR}/dozevevaza-launcher DESTINATION bin RENAME dozevevaza)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
file(CREATE_LINK ../${DVZ_INSTALL_LIB}/dozevevaza-cli ${CMAKE_BINARY_DIR}/package/dozevevaza-cli
     SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/package/dozevevaza-cli DESTINATION bin)
install(FILES ${DVZ_PACKAGE_DIR}/dozevevaza.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/dozevevaza.svg
        DESTINATION share/icons/hicolor/scalable/apps)
foreach(size 16 32 48 64 128 256)
    install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/dozevevaza-${size}.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME dozevevaza.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_NAME dozevevaza)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR DozeveVaza)
set(CPACK_PACKAGE_CONTACT "DozeveVaza <support@dozevevaza.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "collects business listings from online map services")
# One string: CMake would join several with ";".
set(CPACK_PACKAGE_DESCRIPTION "Collects business listings from seven online map services for \
cities and keywords, splits phones, filters and de-duplicates the records, shows them in a grid \
and on a map and exports them (xlsx, CSV, vCard, text). Includes the command-line tool \
dozevevaza-cli.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What dpkg-shlibdeps cannot see: the browser's helper process and its resources, the Chinese
# fonts the pages and the windows are shown in, and Qt's Chinese catalogues.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6webenginecore6-bin, libqt6webengine6-data, fonts-noto-cjk, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
