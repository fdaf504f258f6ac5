# Every narrow text the program shows is code page 932, on every platform: sources are UTF-8 and the compiler
# turns their literals into code page 932 bytes. clang, which builds only the fuzzers, knows no other execution
# character set than UTF-8; the fuzzers look at quest names and slots, never at the program's own texts.
function(sorvane_cp932_texts target)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${target} PRIVATE -finput-charset=UTF-8 -fexec-charset=CP932)
  endif()
endfunction()

# SORVANE_WERROR (on in the presets that the test command builds) makes every warning an error, so that none
# comes back unseen.
option(SORVANE_WERROR "Treat compiler warnings as errors" OFF)

function(sorvane_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(SORVANE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
