# Every narrow text the program shows is code page 932, on every platform: sources are UTF-8 and the compiler
# turns their literals into code page 932 bytes.
function(sorvane_cp932_texts target)
  target_compile_options(${target} PRIVATE -finput-charset=UTF-8 -fexec-charset=CP932)
endfunction()

function(sorvane_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()
