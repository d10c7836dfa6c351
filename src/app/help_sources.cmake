# The Help and About windows and the language switch of the main window.
target_sources(avrel_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/avrel_about.cpp ${CMAKE_CURRENT_LIST_DIR}/avrel_about.h
    ${CMAKE_CURRENT_LIST_DIR}/avrel_help.cpp ${CMAKE_CURRENT_LIST_DIR}/avrel_help.h
    ${CMAKE_CURRENT_LIST_DIR}/language_switch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/help_actions.cpp)
