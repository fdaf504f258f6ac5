# Every narrow text the program shows is code page 932, on every platform: sources are UTF-8 and the compiler
# turns their literals into code page 932 bytes. clang knows no other execution character set than UTF-8. For the
# fuzzers, which look at quest names and slots, never at the program's own texts, that does not matter; for the
# page (emscripten's clang), each source is first copied with its literals written as code page 932 escapes
# (cmake/cp932_literals.py), so that the core's texts are the same bytes there as everywhere else.
if(EMSCRIPTEN)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
endif()

function(sorvane_cp932_texts target)
  if(EMSCRIPTEN)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(copies)
    set(folders ${source_dir})
    foreach(source IN LISTS sources)
      if(NOT source MATCHES "\\.(c|cpp)$")
        list(APPEND copies ${source})
        continue()
      endif()
      if(IS_ABSOLUTE "${source}")
        file(RELATIVE_PATH relative "${source_dir}" "${source}")
        set(original "${source}")
      else()
        set(relative "${source}")
        set(original "${source_dir}/${source}")
      endif()
      set(copy "${binary_dir}/cp932/${target}/${relative}")
      add_custom_command(OUTPUT "${copy}"
        COMMAND ${Python3_EXECUTABLE} "${PROJECT_SOURCE_DIR}/cmake/cp932_literals.py" "${original}" "${copy}"
        DEPENDS "${original}" "${PROJECT_SOURCE_DIR}/cmake/cp932_literals.py"
        COMMENT "Code page 932 literals of ${relative}")
      list(APPEND copies "${copy}")
      # A copy's quoted includes are found where the source's would be.
      get_filename_component(folder "${original}" DIRECTORY)
      list(APPEND folders "${folder}")
    endforeach()
    list(REMOVE_DUPLICATES folders)
    set_property(TARGET ${target} PROPERTY SOURCES ${copies})
    target_include_directories(${target} PRIVATE ${folders})
  elseif(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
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
