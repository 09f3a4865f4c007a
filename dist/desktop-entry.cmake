# Run by `cmake --install`: writes the desktop entry with the launcher's
# absolute installed path, so the menu finds Morvex whether or not the
# prefix's bin/ is on PATH, and installs it. The prefix is known only now
# (`cmake --install --prefix`); DESTDIR is not part of the path written.
#   MORVEX_SOURCE_DIR, MORVEX_BINARY_DIR: set by the install code before.
set(launcher "${CMAKE_INSTALL_PREFIX}/bin/morvex")

# A desktop entry's Exec is a command line: a path with a reserved character
# is quoted, and inside the quotes ", `, $ and \ are escaped; % is doubled.
set(exec "${launcher}")
if(exec MATCHES "[] \t\n\"'\\\\><~|&;$*?#()`[]")
  string(REPLACE "\\" "\\\\" exec "${exec}")
  string(REPLACE "\"" "\\\"" exec "${exec}")
  string(REPLACE "`" "\\`" exec "${exec}")
  string(REPLACE "$" "\\$" exec "${exec}")
  set(exec "\"${exec}\"")
endif()
string(REPLACE "%" "%%" exec "${exec}")
# Both values are then strings, in which a backslash is written twice.
string(REPLACE "\\" "\\\\" MORVEX_DESKTOP_EXEC "${exec}")
string(REPLACE "\\" "\\\\" MORVEX_DESKTOP_TRYEXEC "${launcher}")

set(entry "${MORVEX_BINARY_DIR}/com.brennmoor.Morvex.desktop")
configure_file("${MORVEX_SOURCE_DIR}/dist/com.brennmoor.Morvex.desktop.in" "${entry}" @ONLY)
file(INSTALL "${entry}" DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications")
