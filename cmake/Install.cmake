# Where an installed game keeps its parts (the programs in games/, the data in share/games/), and
# the Debian package CPack makes of them.

set(TRAINSIM_ID com.vostrel.trainsim)
# The day the version above was released: the metainfo's release entry and the man page's date.
set(TRAINSIM_RELEASE_DATE 2026-12-24)
set(TRAINSIM_HOMEPAGE "https://vostrelgames.com" CACHE STRING "The game's web page")
set(TRAINSIM_SCREENSHOTS_URL "${TRAINSIM_HOMEPAGE}/trainsim/screenshots" CACHE STRING
    "Where software centres fetch the metainfo's screenshots from")

set(packaging "${CMAKE_SOURCE_DIR}/packaging")
set(installed_data share/games/trainsim)

install(TARGETS trainsim trainsim-headless RUNTIME DESTINATION games)
install(DIRECTORY "${CMAKE_SOURCE_DIR}/assets/" DESTINATION ${installed_data}/assets
        PATTERN "*.md" EXCLUDE)

# The menu starts the game by its full path, as installed: /usr/games is not on every PATH
# (root's, say). The entry is written when it is installed, for the prefix of that install.
install(CODE "
  set(TRAINSIM_EXEC \"\${CMAKE_INSTALL_PREFIX}/games/trainsim\")
  configure_file(\"${packaging}/${TRAINSIM_ID}.desktop.in\"
                 \"${CMAKE_BINARY_DIR}/packaging/${TRAINSIM_ID}.desktop\" @ONLY)")
install(FILES "${CMAKE_BINARY_DIR}/packaging/${TRAINSIM_ID}.desktop" DESTINATION share/applications)
foreach(size 64 128 256)
  install(FILES "${packaging}/icons/${TRAINSIM_ID}-${size}.png"
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${TRAINSIM_ID}.png)
endforeach()
install(FILES "${packaging}/icons/${TRAINSIM_ID}.svg" DESTINATION share/icons/hicolor/scalable/apps)

# The gallery: each screenshot with its caption, shipped beside the data and named in the
# metainfo, the first as the default one.
set(screenshots
  "main-menu.png|The main menu"
  "level-select.png|Choosing a level"
  "driving.png|Driving to the first station")
set(TRAINSIM_METAINFO_SCREENSHOTS "")
set(kind " type=\"default\"")
foreach(entry IN LISTS screenshots)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 file)
  list(GET entry 1 caption)
  string(APPEND TRAINSIM_METAINFO_SCREENSHOTS
         "    <screenshot${kind}>\n"
         "      <caption>${caption}</caption>\n"
         "      <image type=\"source\" width=\"1280\" height=\"720\">"
         "${TRAINSIM_SCREENSHOTS_URL}/${file}</image>\n"
         "    </screenshot>\n")
  set(kind "")
  install(FILES "${packaging}/screenshots/${file}" DESTINATION ${installed_data}/screenshots)
endforeach()
configure_file("${packaging}/${TRAINSIM_ID}.metainfo.xml.in"
               "${CMAKE_BINARY_DIR}/packaging/${TRAINSIM_ID}.metainfo.xml" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/packaging/${TRAINSIM_ID}.metainfo.xml" DESTINATION share/metainfo)

# Debian keeps manual pages compressed, without a time stamp so that builds compare equal.
configure_file("${packaging}/trainsim.6.in" "${CMAKE_BINARY_DIR}/packaging/trainsim.6" @ONLY)
add_custom_command(
  OUTPUT "${CMAKE_BINARY_DIR}/packaging/trainsim.6.gz"
  COMMAND gzip -9nf "${CMAKE_BINARY_DIR}/packaging/trainsim.6" -c > "${CMAKE_BINARY_DIR}/packaging/trainsim.6.gz"
  DEPENDS "${CMAKE_BINARY_DIR}/packaging/trainsim.6")
add_custom_target(trainsim_manual ALL DEPENDS "${CMAKE_BINARY_DIR}/packaging/trainsim.6.gz")
install(FILES "${CMAKE_BINARY_DIR}/packaging/trainsim.6.gz" DESTINATION share/man/man6)
install(FILES "${packaging}/copyright" DESTINATION share/doc/trainsim)

# The package: `bash scripts/package.sh` runs CPack on a release build.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trainsim)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
# The package is installed into its staging folder under the build's own prefix (package.sh
# gives /usr), so that the menu entry written at install time names the packaged program.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGE_VENDOR "Vostrel Games")
set(CPACK_PACKAGE_CONTACT "Vostrel Games <trainsim@vostrelgames.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "level-based train-driving game")
# The long description under the summary; CPack indents it and marks the empty line.
string(JOIN "\n" CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Train Sim is a train-driving game of ten levels. Each level is a line with"
  "one or more stations and a finish: drive to each station in turn and stop in"
  "its stop zone until the signals turn green, then stop at the finish before"
  "the countdown runs out, without ever going over the speed limit."
  ""
  "Completed levels earn coins, which unlock other trains. The game plays with"
  "the mouse, touch, the keyboard or a game controller.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TRAINSIM_HOMEPAGE}")
# The libraries' packages come from dpkg-shlibdeps; the font is read from its file, so it is named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_STRIP_FILES ON)
include(CPack)
