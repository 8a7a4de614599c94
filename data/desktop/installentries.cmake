# Part of the install: the files that name the installed launcher, made once the prefix is known
# (cmake --install --prefix changes it after configuring), and the empty user/ folder.
get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(launcher "${prefix}/bin/miroka")

# The desktop entry's Exec quotes the path and escapes what the format asks for (", `, $ and \
# inside the quotes, then \ once more as a string value, and % as %%).
set(quoted "${launcher}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
string(REPLACE "\"" "\\\"" quoted "${quoted}")
string(REPLACE "`" "\\`" quoted "${quoted}")
string(REPLACE "$" "\\$" quoted "${quoted}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
string(REPLACE "%" "%%" quoted "${quoted}")
set(MIROKA_DESKTOP_EXEC "\"${quoted}\"")

file(MAKE_DIRECTORY "${MIROKA_STAGING}")
configure_file("${MIROKA_DESKTOP_SOURCE}/miroka.desktop.in"
               "${MIROKA_STAGING}/${MIROKA_APP_ID}.desktop" @ONLY)
configure_file("${MIROKA_DESKTOP_SOURCE}/miroka.metainfo.xml"
               "${MIROKA_STAGING}/${MIROKA_APP_ID}.metainfo.xml" @ONLY)
# The program reads this to point the autostart entry at the launcher, not at the executable.
file(WRITE "${MIROKA_STAGING}/launcher.path" "${launcher}\n")

file(INSTALL DESTINATION "${prefix}/share/applications" TYPE FILE
     FILES "${MIROKA_STAGING}/${MIROKA_APP_ID}.desktop")
file(INSTALL DESTINATION "${prefix}/share/metainfo" TYPE FILE
     FILES "${MIROKA_STAGING}/${MIROKA_APP_ID}.metainfo.xml")
file(INSTALL DESTINATION "${prefix}/lib/miroka" TYPE FILE FILES "${MIROKA_STAGING}/launcher.path")
file(MAKE_DIRECTORY "$ENV{DESTDIR}${prefix}/lib/miroka/user")
