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
# A staged install (DESTDIR) becomes a package: its program folder is everyone's and read-only,
# with no user/ of its own (the launcher then gives each user one in their home).
if("$ENV{DESTDIR}" STREQUAL "")
  file(MAKE_DIRECTORY "${prefix}/lib/miroka/user")
endif()
# A stripped install (cmake --install --strip, or the package, which asks for one): the
# executables came in with the program folder, so they are stripped here.
if(CMAKE_INSTALL_DO_STRIP AND MIROKA_STRIP)
  foreach(name miroka miroka-tool miroka-web)
    set(executable "$ENV{DESTDIR}${prefix}/lib/miroka/${name}")
    if(EXISTS "${executable}")
      execute_process(COMMAND "${MIROKA_STRIP}" --strip-unneeded "${executable}"
                      RESULT_VARIABLE stripped)
      if(NOT stripped EQUAL 0)
        message(FATAL_ERROR "Could not strip ${executable}")
      endif()
    endif()
  endforeach()
endif()
