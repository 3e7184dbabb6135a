# Build helpers: one static library per subsystem folder, one test executable per suite.
#
# A core module may link only Qt Core and the non-GUI libraries; a GUI module adds Widgets.
# That split is what keeps widgets out of the core.

function(_parlevox_module layer name)
    cmake_parse_arguments(M "" "" "DEPENDS;LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
         ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    set(target parlevox_${layer}_${name})
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    set(deps)
    foreach(dep ${M_DEPENDS})
        list(APPEND deps parlevox_${dep})
    endforeach()
    target_link_libraries(${target} PUBLIC ${deps} ${M_LIBS})
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    set_property(GLOBAL APPEND PROPERTY PARLEVOX_${layer}_MODULES ${target})
endfunction()

# parlevox_core_module(<name> [DEPENDS core_x ...] [LIBS ...]) -> parlevox_core_<name>
function(parlevox_core_module name)
    _parlevox_module(core ${name} ${ARGN} LIBS Qt6::Core)
endfunction()

# parlevox_gui_module(<name> [DEPENDS core_x gui_y ...] [LIBS ...]) -> parlevox_gui_<name>
function(parlevox_gui_module name)
    _parlevox_module(gui ${name} ${ARGN} LIBS Qt6::Widgets)
endfunction()

# parlevox_test(<name> [SOURCES ...] [LIBS ...] [LABELS ...] [RESOURCE_LOCK ...] [TIMEOUT s]
#               [LAUNCHER command ...])
# Builds <name> from <name>.cpp (plus SOURCES) and registers it with CTest. Every test runs on
# Qt's offscreen platform with a pinned locale and HOME/XDG folders of its own, made under the
# build tree for that one run (two runs of the suite at once share nothing). A LAUNCHER command
# runs the test in a setting of its own (a display, a bus).
function(parlevox_test name)
    cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS;RESOURCE_LOCK;LAUNCHER" ${ARGN})
    add_executable(${name} ${name}.cpp ${T_SOURCES})
    add_dependencies(parlevox_tests ${name})
    target_link_libraries(${name} PRIVATE Qt6::Test parlevox_test_support ${T_LIBS})
    # The tests' own code unoptimised: it cuts their compile time by a third (by half in the
    # instrumented build), and the code under test keeps its optimisation.
    target_compile_options(${name} PRIVATE -Wall -Wextra -O0)
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tests/support/run_with_own_home
                                  ${CMAKE_BINARY_DIR}/test-home/${name} ${T_LAUNCHER}
                                  $<TARGET_FILE:${name}>)
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${T_TIMEOUT}
        LABELS "${T_LABELS}"
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=en_US.UTF-8;LANG=en_US.UTF-8;TZ=UTC;PARLEVOX_SOURCE_DIR=${PROJECT_SOURCE_DIR};PARLEVOX_BINARY_DIR=${CMAKE_BINARY_DIR}")
    if(T_RESOURCE_LOCK)
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${T_RESOURCE_LOCK}")
    endif()
endfunction()

# Adds every direct subfolder of <dir> that has a CMakeLists.txt.
function(parlevox_add_subfolders dir)
    file(GLOB entries LIST_DIRECTORIES true ${dir}/*)
    foreach(entry ${entries})
        if(IS_DIRECTORY ${entry} AND EXISTS ${entry}/CMakeLists.txt)
            add_subdirectory(${entry})
        endif()
    endforeach()
endfunction()

# parlevox_test_folder([LIBS ...] [LABELS ...] [RESOURCE_LOCK ...]): one test per test_*.cpp in
# the current folder, each linked with the given libraries.
function(parlevox_test_folder)
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
    foreach(test ${tests})
        get_filename_component(name ${test} NAME_WE)
        parlevox_test(${name} ${ARGN})
    endforeach()
endfunction()
