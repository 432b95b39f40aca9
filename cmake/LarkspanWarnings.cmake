# Warnings are errors for the project's own code under GCC; sanitizers come from the preset.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
                      -Wnon-virtual-dtor -Wold-style-cast -Werror)
endif()

if(LARKSPAN_SANITIZE)
  list(JOIN LARKSPAN_SANITIZE "," _larkspan_sanitizers)
  add_compile_options(-fsanitize=${_larkspan_sanitizers} -fno-omit-frame-pointer
                      -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${_larkspan_sanitizers})
endif()
