# The engine's sources but its program entry (src/program/main.cpp), for the
# engine's own build and the fuzz targets' (fuzz/CMakeLists.txt): every
# portable file of the layers, and the platform's files of src/base, chosen
# here and nowhere else (base/platform.h says what each gives).
#   quorvel_core_sources(ROOT VARIABLE): the list into VARIABLE for the source
#   tree ROOT.
function(quorvel_core_sources root variable)
  file(GLOB sources CONFIGURE_DEPENDS
    ${root}/src/base/*.cpp
    ${root}/src/board/*.cpp
    ${root}/src/moves/*.cpp
    ${root}/src/search/*.cpp
    ${root}/src/book/*.cpp
    ${root}/src/driver/*.cpp
    ${root}/src/console/*.cpp
    ${root}/src/xboard/*.cpp
    ${root}/src/uci/*.cpp
    ${root}/src/program/*.cpp)
  list(REMOVE_ITEM sources ${root}/src/program/main.cpp)
  list(FILTER sources EXCLUDE REGEX "/src/base/platform_[a-z]+\\.cpp$")
  if(WIN32)
    list(APPEND sources ${root}/src/base/platform_windows.cpp)
  elseif(EMSCRIPTEN)
    list(APPEND sources ${root}/src/base/platform_posix.cpp ${root}/src/base/platform_emscripten.cpp)
  else()
    list(APPEND sources ${root}/src/base/platform_posix.cpp ${root}/src/base/platform_linux.cpp)
  endif()
  set(${variable} ${sources} PARENT_SCOPE)
endfunction()
