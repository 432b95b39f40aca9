# larkspan_add_variant(<target> APP_ORIGIN <origin> [UPDATE_ENDPOINT <url>] [UPDATE_PUBKEY <b64>]
#                      [UPDATE_AUTHORITY <file>])
#
# Makes the static library <target>: the build values and the embedded files of one build of
# the program. The startup page needs the application origin, so each variant packs its own
# copy of the page. Executables and tests link exactly one variant; larkspan_config links none.
# Endpoint and key default to the cache values. UPDATE_AUTHORITY, for test builds only, names a
# certificate authority file that update requests trust in place of the system's store.
#
# The variant's page folder, as it is embedded, is ${CMAKE_BINARY_DIR}/variants/<target>/web/;
# for the product's variant in the debug preset that is
# build/debug/variants/larkspan_variant_default/web/index.html (the page's browser tests load it).
function(larkspan_add_variant target)
  cmake_parse_arguments(ARG "" "APP_ORIGIN;UPDATE_ENDPOINT;UPDATE_PUBKEY;UPDATE_AUTHORITY" "" ${ARGN})
  if(NOT ARG_APP_ORIGIN)
    message(FATAL_ERROR "larkspan_add_variant(${target}): APP_ORIGIN is required")
  endif()
  if(NOT DEFINED ARG_UPDATE_ENDPOINT)
    set(ARG_UPDATE_ENDPOINT "${LARKSPAN_UPDATE_ENDPOINT}")
  endif()
  if(NOT DEFINED ARG_UPDATE_PUBKEY)
    set(ARG_UPDATE_PUBKEY "${LARKSPAN_UPDATE_PUBKEY}")
  endif()

  # Function-scope copies shadow the cache values for the substitutions below.
  set(LARKSPAN_APP_ORIGIN "${ARG_APP_ORIGIN}")
  set(LARKSPAN_UPDATE_ENDPOINT "${ARG_UPDATE_ENDPOINT}")
  set(LARKSPAN_UPDATE_PUBKEY "${ARG_UPDATE_PUBKEY}")
  set(LARKSPAN_UPDATE_AUTHORITY "${ARG_UPDATE_AUTHORITY}")

  set(dir "${CMAKE_BINARY_DIR}/variants/${target}")
  configure_file("${PROJECT_SOURCE_DIR}/src/config/build_values.cpp.in" "${dir}/build_values.cpp"
                 @ONLY)

  # The page carries @LARKSPAN_APP_ORIGIN@ where it needs the origin; other files are copied.
  file(GLOB_RECURSE web_sources CONFIGURE_DEPENDS RELATIVE "${PROJECT_SOURCE_DIR}/assets/web"
       "${PROJECT_SOURCE_DIR}/assets/web/*")
  set(web_files "")
  foreach(file IN LISTS web_sources)
    if(file STREQUAL "index.html")
      configure_file("${PROJECT_SOURCE_DIR}/assets/web/${file}" "${dir}/web/${file}" @ONLY)
    else()
      configure_file("${PROJECT_SOURCE_DIR}/assets/web/${file}" "${dir}/web/${file}" COPYONLY)
    endif()
    list(APPEND web_files "${dir}/web/${file}")
  endforeach()

  add_custom_command(
    OUTPUT "${dir}/embedded_assets.cpp"
    COMMAND larkspan_embed_files assets "${dir}/embedded_assets.cpp" "${dir}/web"
    DEPENDS larkspan_embed_files ${web_files}
    COMMENT "Packing the embedded files of ${target}"
    VERBATIM)

  add_library(${target} STATIC "${dir}/build_values.cpp" "${dir}/embedded_assets.cpp")
  target_link_libraries(${target} PUBLIC larkspan_config)
  # larkspan_config calls into the variant (build values), so the variant's archive is listed
  # again after it for the static link to resolve those calls.
  target_link_libraries(${target} INTERFACE "$<TARGET_FILE:${target}>")
endfunction()
