# Runs inside `cmake --install` (and cpack), at the first and at the last install rule.
#
# poczatek: notes which target folders do not exist yet, so that the uninstaller removes the
#           folders the installation created and no other.
# koniec:   the link <prefix>/bin/datolik, the launcher with the installed program's path, and
#           the list ".instalacja" in the program folder: every installed file, then the created
#           folders deepest first, all relative to the prefix.
set(kt_prefiks "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")

if(KT_ETAP STREQUAL "poczatek")
  set(kt_foldery ${KT_FOLDERY_DOCELOWE})
  foreach(zrodlo icons dzwieki imieniny)
    list(APPEND kt_foldery ${KT_FOLDER_INSTALACJI}/${zrodlo})
    file(GLOB_RECURSE kt_podfoldery LIST_DIRECTORIES true RELATIVE ${KT_FOLDER_PROGRAMU_KOMPILACJI}
      ${KT_FOLDER_PROGRAMU_KOMPILACJI}/${zrodlo}/*)
    foreach(p ${kt_podfoldery})
      if(IS_DIRECTORY ${KT_FOLDER_PROGRAMU_KOMPILACJI}/${p})
        list(APPEND kt_foldery ${KT_FOLDER_INSTALACJI}/${p})
      endif()
    endforeach()
  endforeach()
  # With every parent up to the prefix.
  set(kt_wszystkie)
  foreach(f ${kt_foldery})
    while(NOT f STREQUAL "" AND NOT f STREQUAL ".")
      list(APPEND kt_wszystkie ${f})
      get_filename_component(f ${f} DIRECTORY)
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES kt_wszystkie)
  set(KT_NOWE_FOLDERY)
  # A staged install (DESTDIR, a package) cannot know which folders the target system has.
  if("$ENV{DESTDIR}" STREQUAL "")
    foreach(f ${kt_wszystkie})
      if(NOT IS_DIRECTORY "${kt_prefiks}/${f}")
        list(APPEND KT_NOWE_FOLDERY "${f}/")
      endif()
    endforeach()
    # Installed again over an earlier installation: its folders are still the installation's.
    set(kt_stara_lista "${kt_prefiks}/${KT_FOLDER_INSTALACJI}/.instalacja")
    if(EXISTS "${kt_stara_lista}")
      file(STRINGS "${kt_stara_lista}" kt_stare REGEX "/$")
      list(APPEND KT_NOWE_FOLDERY ${kt_stare})
    endif()
  endif()

elseif(KT_ETAP STREQUAL "koniec")
  set(kt_program "${kt_prefiks}/${KT_FOLDER_INSTALACJI}/datolik")

  set(kt_link "${kt_prefiks}/bin/datolik")
  message(STATUS "Installing: ${kt_link}")
  file(MAKE_DIRECTORY "${kt_prefiks}/bin")
  file(REMOVE "${kt_link}")
  file(CREATE_LINK "../${KT_FOLDER_INSTALACJI}/datolik" "${kt_link}" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${kt_link}")

  # Exec names the program by its full path (quoted, with the launcher format's escapes), so a
  # prefix outside PATH works too.
  set(KT_TRYEXEC "${CMAKE_INSTALL_PREFIX}/bin/datolik")
  string(REPLACE "\\" "\\\\" kt_exec "${KT_TRYEXEC}")
  string(REPLACE "\"" "\\\"" kt_exec "${kt_exec}")
  string(REPLACE "`" "\\`" kt_exec "${kt_exec}")
  string(REPLACE "$" "\\$" kt_exec "${kt_exec}")
  string(REPLACE "\\" "\\\\" kt_exec "${kt_exec}")
  set(KT_EXEC "\"${kt_exec}\"")
  set(kt_uruchamiacz "${kt_prefiks}/share/applications/kalendarz-terminolik.desktop")
  message(STATUS "Installing: ${kt_uruchamiacz}")
  configure_file("${KT_SZABLON_URUCHAMIACZA}" "${kt_uruchamiacz}" @ONLY)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${kt_uruchamiacz}")

  set(kt_lista "${kt_prefiks}/${KT_FOLDER_INSTALACJI}/.instalacja")
  message(STATUS "Installing: ${kt_lista}")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${kt_lista}")
  set(kt_tresc "")
  set(kt_pliki ${CMAKE_INSTALL_MANIFEST_FILES})
  list(REMOVE_DUPLICATES kt_pliki)
  foreach(p ${kt_pliki})
    file(RELATIVE_PATH r "${kt_prefiks}" "${p}")
    string(APPEND kt_tresc "${r}\n")
  endforeach()
  list(REMOVE_DUPLICATES KT_NOWE_FOLDERY)
  list(SORT KT_NOWE_FOLDERY)
  list(REVERSE KT_NOWE_FOLDERY)
  foreach(f ${KT_NOWE_FOLDERY})
    string(APPEND kt_tresc "${f}\n")
  endforeach()
  file(WRITE "${kt_lista}" "${kt_tresc}")
endif()
