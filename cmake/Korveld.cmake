# Helpers that turn the folder layout into targets. Every folder globs its own
# sources, so adding a file is the whole change.

function(korveld_version_header)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/Version.h.in
                 ${PROJECT_BINARY_DIR}/generated/korveld_version.h @ONLY)
endfunction()

# korveld_library(<folder> DEPS ...): korveld_<folder> from <folder>/*.cpp and
# the feature subfolders' <folder>/<feature>/*.cpp; with the GUI on,
# korveld_<folder>_qt from <folder>/qt/*.cpp and <folder>/<feature>/qt/*.cpp.
function(korveld_library folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  set(name korveld_${folder})
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp
                                   ${PROJECT_SOURCE_DIR}/${folder}/*/*.cpp)
  # app/main is the program itself, built on its own.
  list(FILTER srcs EXCLUDE REGEX "/qt/[^/]*$|^${PROJECT_SOURCE_DIR}/app/main/")
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    if(folder STREQUAL "platform" AND Iconv_FOUND)
      target_link_libraries(${name} PUBLIC Iconv::Iconv)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()

  if(KORVELD_GUI)
    file(GLOB qsrcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/qt/*.cpp ${PROJECT_SOURCE_DIR}/${folder}/qt/*.h
                                      ${PROJECT_SOURCE_DIR}/${folder}/*/qt/*.cpp ${PROJECT_SOURCE_DIR}/${folder}/*/qt/*.h)
    set(qdeps)
    foreach(d ${ARG_DEPS})
      if(TARGET ${d}_qt)
        list(APPEND qdeps ${d}_qt)
      endif()
    endforeach()
    list(FILTER qsrcs INCLUDE REGEX "\\.cpp$|\\.h$")
    set(qcpp ${qsrcs})
    list(FILTER qcpp INCLUDE REGEX "\\.cpp$")
    if(qcpp)
      add_library(${name}_qt STATIC ${qsrcs})
      target_link_libraries(${name}_qt PUBLIC ${name} ${qdeps}
                            Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport Qt6::Network)
    endif()
  endif()
endfunction()
