# The terminal libraries of both programs, looked for once: GNU readline and
# the terminal description (tinfo) for zylomet, ncursesw for quindrel's
# terminal. Each is an imported target, terminal::readline, terminal::tinfo
# and terminal::ncursesw: pkg-config's module where pkg-config is there,
# else the library by name (READLINE_LIBRARY, TINFO_LIBRARY,
# NCURSESW_LIBRARY, which a user may set).
find_package(PkgConfig)

function(terminal_library name module variable) # the names to look for follow
  add_library(terminal::${name} INTERFACE IMPORTED GLOBAL)
  if(PkgConfig_FOUND)
    pkg_check_modules(terminal_${name} IMPORTED_TARGET GLOBAL ${module})
  endif()
  if(terminal_${name}_FOUND)
    target_link_libraries(terminal::${name} INTERFACE PkgConfig::terminal_${name})
  else()
    find_library(${variable} NAMES ${ARGN} REQUIRED)
    target_link_libraries(terminal::${name} INTERFACE ${${variable}})
  endif()
endfunction()

terminal_library(readline readline READLINE_LIBRARY readline)
# ncurses built with the wide terminfo library in a file of its own calls it
# tinfow; where the terminfo functions live in ncursesw itself, that is it.
terminal_library(tinfo tinfo TINFO_LIBRARY tinfow tinfo ncursesw)
terminal_library(ncursesw ncursesw NCURSESW_LIBRARY ncursesw)
