# ordanu_module(NAME DEPENDS dep...): one library from the sources of the calling folder.
# New files are picked up without touching this list (CONFIGURE_DEPENDS).
function(ordanu_module name)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
        ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    set(compiled ${sources})
    list(FILTER compiled INCLUDE REGEX "\\.(cpp|qrc)$")
    if(compiled)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
        set_target_properties(${name} PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_SOURCE_DIR}/src/forms)
        target_link_libraries(${name} PUBLIC ordanu_settings ${ARG_DEPENDS})
    else()
        # A module with nothing built yet still takes its place in the dependency order.
        add_library(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
    endif()
endfunction()

# ordanu_tests(LINK lib... [WINDOWS name...]): one Qt Test executable per test_*.cpp in the
# calling folder; the tests named after WINDOWS (test_NAME.cpp) drive windows and also link the
# window test support.
function(ordanu_tests)
    cmake_parse_arguments(ARG "" "" "LINK;WINDOWS" ${ARGN})
    get_filename_component(area ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
    foreach(source ${tests})
        get_filename_component(stem ${source} NAME_WE)
        set(target ${area}_${stem})
        add_executable(${target} ${source})
        target_link_libraries(${target} PRIVATE ordanu_test_support ${ARG_LINK})
        string(REGEX REPLACE "^test_" "" name ${stem})
        if(name IN_LIST ARG_WINDOWS)
            target_link_libraries(${target} PRIVATE ordanu_test_support_widgets)
        endif()
        target_compile_definitions(${target} PRIVATE
            ORDANU_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
        add_test(NAME ${target} COMMAND ${target})
        set_tests_properties(${target} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endforeach()
endfunction()
