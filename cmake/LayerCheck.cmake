# Keeps the layers apart: a library folder includes only its own headers and
# those of the layers below it, and headless code never includes a qt/ header.
# Runs at configure time over every source of the library folders; a breach
# stops the configuration with the file and the include that breaks the rule.
#
# Levels, lowest first. The window folders form one layer (the editors' windows
# and the project's live in the shell's child frames), as do comm and the
# ladder's neighbours.
set(KORVELD_LAYER_res 0)
set(KORVELD_LAYER_platform 1)
set(KORVELD_LAYER_base 2)
set(KORVELD_LAYER_plcdef 3)
set(KORVELD_LAYER_ladder 4)
set(KORVELD_LAYER_comm 5)
set(KORVELD_LAYER_tables 5)
set(KORVELD_LAYER_editor 6)
set(KORVELD_LAYER_monitors 6)
set(KORVELD_LAYER_project 6)
set(KORVELD_LAYER_app 6)
# The Qt code of a folder sits at its folder's level, but the windows of the
# table editors, the monitors and the project manager live in the shell's
# child frames, at the windows' level.
set(KORVELD_QT_LAYER_tables 6)
set(KORVELD_QT_LAYER_project 6)

function(korveld_check_layers)
  set(breaches)
  foreach(folder res platform base plcdef ladder comm tables project editor monitors app)
    file(GLOB_RECURSE files ${PROJECT_SOURCE_DIR}/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/${folder}/*.h)
    foreach(f ${files})
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${f})
      set(is_qt FALSE)
      # The program's main is Qt code by nature.
      if(rel MATCHES "/qt/" OR rel MATCHES "^app/main/")
        set(is_qt TRUE)
      endif()
      set(from ${KORVELD_LAYER_${folder}})
      if(is_qt AND DEFINED KORVELD_QT_LAYER_${folder})
        set(from ${KORVELD_QT_LAYER_${folder}})
      endif()
      file(STRINGS ${f} lines REGEX "^#include \"[a-z_]+/")
      foreach(line ${lines})
        string(REGEX MATCH "^#include \"([a-z_]+)/([^\"]*)\"" _ "${line}")
        set(to ${CMAKE_MATCH_1})
        set(path ${CMAKE_MATCH_2})
        if(NOT DEFINED KORVELD_LAYER_${to})
          list(APPEND breaches "${rel}: ${line} (not a library folder)")
        elseif(KORVELD_LAYER_${to} GREATER from)
          list(APPEND breaches "${rel}: ${line} (a higher layer)")
        elseif(NOT is_qt AND path MATCHES "(^|/)qt/")
          list(APPEND breaches "${rel}: ${line} (Qt code in headless code)")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(breaches)
    list(JOIN breaches "\n  " text)
    message(FATAL_ERROR "Layer rule broken:\n  ${text}")
  endif()
endfunction()
