# SPDX-License-Identifier: GPL-3.0-or-later
# How every ctest entry runs: on the offscreen platform, with folders of its
# own for everything Qt and the client read or write through the XDG
# variables, so that no test reads the user's or the computer's settings or
# writes into the user's home.

# avrel_test_environment(VAR NAME)
# The environment of the ctest entry NAME, in VAR. XDG_CONFIG_DIRS names an
# empty folder: left empty it would mean /etc/xdg.
function(avrel_test_environment out name)
    set(home "${CMAKE_CURRENT_BINARY_DIR}/${name}")
    file(MAKE_DIRECTORY "${home}.config_dirs")
    set(environment
        QT_QPA_PLATFORM=offscreen
        XDG_CONFIG_HOME=${home}.config
        XDG_CONFIG_DIRS=${home}.config_dirs
        XDG_DATA_HOME=${home}.data
        # the program's own data folder, which Windows honours too
        AVREL_DATA_DIR=${home}.data/avrel_obj_list)
    # A build without the simulator's source-tree fallback (a package build)
    # points the in-process simulators at the demo data in the sources.
    if(NOT AVREL_SIM_SOURCE_DATA)
        list(APPEND environment AVREL_SIM_DATA_DIR=${PROJECT_SOURCE_DIR}/sim/data)
    endif()
    if(AVREL_SANITIZE)
        # Reports go to files, since many tests catch standard error; ./test
        # prints them when a test fails.
        set(logs "${CMAKE_BINARY_DIR}/sanitizer-logs/${name}")
        list(APPEND environment
            ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:log_path=${logs}
            UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:log_path=${logs}
            LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0)
    endif()
    set(${out} "${environment}" PARENT_SCOPE)
endfunction()

# avrel_add_ctest(NAME COMMAND program [args...] [LABELS label...]
#                 [TIMEOUT seconds] [ENVIRONMENT VAR=value...])
# One ctest entry in the environment above. The sanitizer's slowdown is
# met by a longer timeout rather than by leaving tests out.
function(avrel_add_ctest name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "COMMAND;LABELS;ENVIRONMENT" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 60)
    endif()
    if(AVREL_SANITIZE)
        math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 3")
    endif()
    avrel_test_environment(environment ${name})
    add_test(NAME ${name} COMMAND ${ARG_COMMAND})
    set_tests_properties(${name} PROPERTIES
        LABELS "${ARG_LABELS}"
        TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "${environment};${ARG_ENVIRONMENT}")
endfunction()

# avrel_run_beside_app_files(TARGET DIR)
# Builds TARGET into DIR and copies there what the installed program finds
# beside itself (the translation, the manuals, the icons), so that it runs
# as the installed program does.
function(avrel_run_beside_app_files target dir)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${dir}")
    add_dependencies(${target} avrel_translations avrel_app_files)
    foreach(app_file avrel_obj_list_ru_RU.qm avrel_obj_list_en_US.html avrel_obj_list_ru_RU.html
                     avrel_obj_list.png avrel_obj_list_icon.png)
        add_custom_command(TARGET ${target} POST_BUILD
            COMMAND ${CMAKE_COMMAND} -E copy_if_different
                    "${AVREL_APP_DIR}/${app_file}" "${dir}/${app_file}")
    endforeach()
endfunction()
