# Everything Quillmarsh installs besides the program and its help file, and
# the Debian package that `cpack -G DEB` makes of the installed tree.

set(QUILLMARSH_PACKAGING ${CMAKE_CURRENT_LIST_DIR})
set(QUILLMARSH_MAINTAINER "Quillmarsh maintainers <maintainers@quillmarsh.example.org>")
set(QUILLMARSH_ICON_SIZES 16 22 24 32 48 64 128 256)
set(QUILLMARSH_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/quillmarsh)

# The icon: one drawing, packaging/icons/quillmarsh.svg, rendered to PNGs
# with `rsvg-convert -w N -h N` (the PNGs are committed, so the build needs
# no renderer). The windows carry the PNGs that app/startup.cpp names,
# compiled in.
qt_add_resources(quillmarsh_windows quillmarsh_icons
    PREFIX /icons
    BASE ${QUILLMARSH_PACKAGING}/icons
    FILES ${QUILLMARSH_PACKAGING}/icons/quillmarsh-16.png
          ${QUILLMARSH_PACKAGING}/icons/quillmarsh-32.png
          ${QUILLMARSH_PACKAGING}/icons/quillmarsh-48.png
          ${QUILLMARSH_PACKAGING}/icons/quillmarsh-128.png)

set(icon_themes ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor)
install(FILES ${QUILLMARSH_PACKAGING}/icons/quillmarsh.svg DESTINATION ${icon_themes}/scalable/apps)
foreach(size IN LISTS QUILLMARSH_ICON_SIZES)
    install(FILES ${QUILLMARSH_PACKAGING}/icons/quillmarsh-${size}.png
            DESTINATION ${icon_themes}/${size}x${size}/apps RENAME quillmarsh.png)
endforeach()

install(FILES ${QUILLMARSH_PACKAGING}/quillmarsh.desktop
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${QUILLMARSH_PACKAGING}/io.github.quillmarsh.Quillmarsh.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
install(FILES ${QUILLMARSH_PACKAGING}/copyright DESTINATION ${QUILLMARSH_DOCDIR})

# The manual page and the changelog are installed gzipped, as Debian wants
# them: `gzip -9n` leaves out the name and time, so the same source makes
# the same bytes. Done at configure time; editing a source reconfigures.
function(quillmarsh_gzipped source destination)
    get_filename_component(name ${source} NAME)
    set(copy ${CMAKE_CURRENT_BINARY_DIR}/packaging/${name})
    configure_file(${source} ${copy} @ONLY)
    execute_process(COMMAND gzip -9nf ${copy} COMMAND_ERROR_IS_FATAL ANY)
    install(FILES ${copy}.gz DESTINATION ${destination})
endfunction()

quillmarsh_gzipped(${QUILLMARSH_PACKAGING}/quillmarsh.1 ${CMAKE_INSTALL_MANDIR}/man1)
quillmarsh_gzipped(${QUILLMARSH_PACKAGING}/changelog ${QUILLMARSH_DOCDIR})

# The Debian package: quillmarsh_<version>_<arch>.deb, installing under /usr
# (the program finds its help file relative to itself, so the prefix it was
# configured with does not matter). Its Depends are worked out from the
# program's shared libraries by dpkg-shlibdeps, with OpenSSH's client added:
# a bot's file on a host is reached with the system's ssh.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillmarsh)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${QUILLMARSH_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration file writer for the Eggdrop IRC bot")
set(CPACK_PACKAGE_DESCRIPTION
"Quillmarsh writes the configuration file of an Eggdrop IRC bot, the Tcl
script the bot reads when it starts. The settings are filled in on the
pages of a tabbed window: the bot's names and owner, log files, console,
botnet and scripts, and a page for each of the bot's modules (channels,
server, IRC, transfer, sharing, file system, notes and more). The file can
be previewed and edited before it is saved.

Quillmarsh is not an IRC client: it prepares the file the bot runs with.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS openssh-client)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
