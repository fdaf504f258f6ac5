# Every narrow text the program shows is code page 932, on every platform: sources are UTF-8 and the compiler
# turns their literals into code page 932 bytes. clang knows no other execution character set than UTF-8: it builds
# the fuzzers, which look at quest names and slots, never at the program's own texts, and (as emscripten) the page,
# which shows UTF-8, so there the same texts stay UTF-8.
function(sorvane_cp932_texts target)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${target} PRIVATE -finput-charset=UTF-8 -fexec-charset=CP932)
  endif()
endfunction()

function(sorvane_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()
