# The program as the Debian package installs it (WAGENUHR_PACKAGED=ON), in
# GNUInstallDirs' folders under /usr: the executable in bin, its workbook
# module in the library folder's wagenuhr, the daily reminder's systemd user
# timer and service in lib/systemd/user (enabled for nobody: each user
# switches the reminder on in the program), and under share
# the menu entry, the icon in the hicolor theme, the AppStream metadata, the
# man page and the files Debian keeps in each package's doc folder.
# `cpack -G DEB` in the build folder makes the package;
# tools/make-package.sh does all of it.
if(NOT WAGENUHR_BUILD_APP)
  message(FATAL_ERROR "WAGENUHR_PACKAGED needs WAGENUHR_BUILD_APP")
endif()

set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(staged ${PROJECT_BINARY_DIR}/packaging)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

configure_file(${packaging}/desktop-entry.desktop.in ${staged}/${WAGENUHR_APP_ID}.desktop @ONLY)
configure_file(${packaging}/metainfo.xml.in ${staged}/${WAGENUHR_APP_ID}.metainfo.xml @ONLY)
configure_file(${packaging}/FRISTWART.1.in ${staged}/FRISTWART.1 @ONLY)

# Debian keeps man pages and changelogs compressed at gzip's best, without
# the name and time stamp that would make two builds differ.
find_program(GZIP gzip REQUIRED)
function(wagenuhr_gzip source output)
  add_custom_command(OUTPUT ${output} COMMAND ${GZIP} -9nc ${source} > ${output} DEPENDS ${source} VERBATIM)
endfunction()
wagenuhr_gzip(${staged}/FRISTWART.1 ${staged}/FRISTWART.1.gz)
wagenuhr_gzip(${packaging}/changelog ${staged}/changelog.gz)
add_custom_target(wagenuhr_package_docs ALL DEPENDS ${staged}/FRISTWART.1.gz ${staged}/changelog.gz)

install(TARGETS FRISTWART RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The daily check's own program, which `FRISTWART erinnern` becomes: no
# command of the user's, so in the package's libexec folder.
install(TARGETS wagenuhr-erinnern RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/wagenuhr)
# The workbook module, which the program loads from there when a workbook is
# read or written (src/register/workbook_module.h).
install(TARGETS wagenuhr-workbooks LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/wagenuhr)
# As Debian's own packages are stripped: the compiler's notes go as well.
foreach(program ${CMAKE_INSTALL_BINDIR}/FRISTWART ${CMAKE_INSTALL_LIBEXECDIR}/wagenuhr/wagenuhr-erinnern
    ${CMAKE_INSTALL_LIBDIR}/wagenuhr/wagenuhr-workbooks.so)
  install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${program}\" COMMAND_ERROR_IS_FATAL ANY)")
endforeach()
# systemd's folder of the user units the packages bring, without the
# multiarch part GNUInstallDirs gives the library folder.
foreach(unit service timer)
  install(FILES ${packaging}/de.wagenuhr.Wagenuhr-erinnern.${unit}
    DESTINATION lib/systemd/user RENAME ${WAGENUHR_APP_ID}-erinnern.${unit})
endforeach()
install(FILES ${staged}/${WAGENUHR_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${staged}/${WAGENUHR_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/res/icon-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${WAGENUHR_APP_ID}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/res/icon.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${WAGENUHR_APP_ID}.svg)
install(FILES ${staged}/FRISTWART.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packaging}/copyright ${staged}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/wagenuhr)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wagenuhr)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reminder of the vehicles whose TÜV/HU inspection is due")
set(CPACK_PACKAGE_DESCRIPTION [[
Wagenuhr keeps a register of vehicles: licence plate, description and the
month their general inspection (TÜV/HU) falls due. At start-up it reminds
its user of the vehicles due this month; started at login it stays silent
when nothing is due. Its window and messages are in German.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Wagenuhr-Entwickler <wagenuhr@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window is laid out for Arial's text widths, which Liberation Sans shares;
# on a Wayland session without an X server it needs Qt's Wayland platform.
# Qt's own dialogs (files, printing) and key names speak German with Qt's
# translations.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
