# Warnings are errors for the project's own code under GCC and Clang; sanitizers come from the
# preset.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
                      -Wnon-virtual-dtor -Wold-style-cast -Werror)
endif()

if(LARKSPAN_SANITIZE)
  list(JOIN LARKSPAN_SANITIZE "," _larkspan_sanitizers)
  add_compile_options(-fsanitize=${_larkspan_sanitizers} -fno-omit-frame-pointer
                      -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${_larkspan_sanitizers})
endif()

# The fuzz preset instruments the whole tree for coverage; only the targets under tests/fuzz
# link libFuzzer's driver.
option(LARKSPAN_FUZZ "Build with libFuzzer coverage and the fuzz targets (Clang only)" OFF)
if(LARKSPAN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "LARKSPAN_FUZZ needs Clang")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
