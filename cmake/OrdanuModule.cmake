# ordanu_module(NAME SOURCES file... DEPENDS dep... [USES dep...]): one library from the listed
# files of the calling folder. DEPENDS are the libraries its headers need (passed on to users),
# USES the ones only its sources need. The only include folder it passes on is src/.
function(ordanu_module name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;USES" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    set_target_properties(${name} PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_SOURCE_DIR}/src/forms)
    target_link_libraries(${name} PUBLIC ordanu_settings ${ARG_DEPENDS})
    if(ARG_USES)
        target_link_libraries(${name} PRIVATE ${ARG_USES})
    endif()
endfunction()

# ordanu_tests(TESTS test_NAME.cpp... LINK lib... [WINDOWS NAME...]): one Qt Test executable per
# listed file of the calling folder; the tests named after WINDOWS drive windows and also link
# the window test support.
function(ordanu_tests)
    cmake_parse_arguments(ARG "" "" "TESTS;LINK;WINDOWS" ${ARGN})
    get_filename_component(area ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    foreach(source ${ARG_TESTS})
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
