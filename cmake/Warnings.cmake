# The product code's warnings: every target of the four product folders gets
# -Wshadow and -Wconversion beside the -Wall -Wextra of the whole build, and
# with TEXTKIT_WERROR (scripts/test turns it on, so CI does) every warning of
# theirs is an error. Tests, fuzz targets and benchmarks keep the plain
# warnings: a target with a source outside its folder is left as it is.
set(TEXTKIT_PRODUCT_WARNINGS -Wshadow -Wconversion)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # clang's -Wconversion takes in -Wsign-conversion, which gcc keeps apart in
  # C++; the same set under both compilers.
  list(APPEND TEXTKIT_PRODUCT_WARNINGS -Wno-sign-conversion)
endif()
if(TEXTKIT_WERROR)
  list(APPEND TEXTKIT_PRODUCT_WARNINGS -Werror)
endif()

foreach(folder IN ITEMS base console lexomat lexomat/words lexomat/listing lexomat/screens scrmeter permutix)
  set(root ${PROJECT_SOURCE_DIR}/${folder})
  get_property(targets DIRECTORY ${root} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    set(inside TRUE)
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${root} NORMALIZE OUTPUT_VARIABLE file)
      cmake_path(IS_PREFIX root "${file}" NORMALIZE under)
      if(NOT under)
        set(inside FALSE)
      endif()
    endforeach()
    if(inside)
      target_compile_options(${target} PRIVATE ${TEXTKIT_PRODUCT_WARNINGS})
    endif()
  endforeach()
endforeach()
