# bramol_public_headers(TARGET ROOM [FROM folder] [HEADERS h...] [EXCLUDE h...])
#
# A library's headers, and only they, on the include path of what links it. The headers of the
# folder FROM (default src/ROOM) are linked one by one into the build tree as
#   <build>/include/TARGET/ROOM/<Header>.h
# and that folder is TARGET's public include directory (its interface one for an interface
# library). An include line keeps its form ("model/RuleTree.h"), yet a target reaches the
# headers of a library only if it links the library: there is no shared root from which every
# header can be reached. HEADERS names the headers (default: every *.h of FROM, found again when
# one is added); EXCLUDE leaves some out (headers that another target exposes).
function(bramol_public_headers target room)
  cmake_parse_arguments(H "" "FROM" "HEADERS;EXCLUDE" ${ARGN})
  if(NOT H_FROM)
    set(H_FROM ${CMAKE_SOURCE_DIR}/src/${room})
  endif()
  if(NOT H_HEADERS)
    file(GLOB H_HEADERS CONFIGURE_DEPENDS RELATIVE ${H_FROM} ${H_FROM}/*.h)
  endif()
  if(H_EXCLUDE)
    list(REMOVE_ITEM H_HEADERS ${H_EXCLUDE})
  endif()
  set(stage ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${stage})
  file(MAKE_DIRECTORY ${stage}/${room})
  foreach(header IN LISTS H_HEADERS)
    if(NOT EXISTS ${H_FROM}/${header})
      message(FATAL_ERROR "${target}: no header ${H_FROM}/${header}")
    endif()
    file(CREATE_LINK ${H_FROM}/${header} ${stage}/${room}/${header} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${stage})
  else()
    target_include_directories(${target} PUBLIC ${stage})
  endif()
endfunction()
