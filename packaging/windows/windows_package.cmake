# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows packages, made by cpack in a cross build folder (see
# tools/windows/build.sh): a ZIP that runs where it is unpacked, and a
# 64-bit NSIS installer. bin/ holds the two programs with what they need
# to run: the Qt and mingw DLLs, the plugins, Qt's translations and a
# qt.conf, without which Qt would look for its plugins where it was built.

foreach(module Core Gui Widgets Network)
    install(FILES "$<TARGET_FILE:Qt5::${module}>" DESTINATION "${CMAKE_INSTALL_BINDIR}")
endforeach()
install(FILES "$<TARGET_FILE:Qt5::QWindowsIntegrationPlugin>"
    DESTINATION "${CMAKE_INSTALL_BINDIR}/platforms")
if(TARGET Qt5::QWindowsVistaStylePlugin)
    install(FILES "$<TARGET_FILE:Qt5::QWindowsVistaStylePlugin>"
        DESTINATION "${CMAKE_INSTALL_BINDIR}/styles")
endif()
install(FILES "${CMAKE_CURRENT_SOURCE_DIR}/windows/qt.conf" DESTINATION "${CMAKE_INSTALL_BINDIR}")

# The compiler's runtime, where the compiler itself finds it.
foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=${runtime}
        OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${runtime_path}" OR NOT EXISTS "${runtime_path}")
        find_file(runtime_path ${runtime} PATHS /usr/x86_64-w64-mingw32/lib NO_CACHE NO_DEFAULT_PATH)
    endif()
    if(NOT runtime_path)
        message(FATAL_ERROR "${runtime} not found beside ${CMAKE_CXX_COMPILER}")
    endif()
    install(FILES "${runtime_path}" DESTINATION "${CMAKE_INSTALL_BINDIR}")
    unset(runtime_path)
endforeach()

# Qt's own texts (file dialogs, message boxes) in the languages shipped.
get_target_property(AVREL_WINDOWS_QMAKE Qt5::qmake IMPORTED_LOCATION)
execute_process(COMMAND "${AVREL_WINDOWS_QMAKE}" -query QT_INSTALL_TRANSLATIONS
    OUTPUT_VARIABLE AVREL_WINDOWS_QT_TRANSLATIONS OUTPUT_STRIP_TRAILING_WHITESPACE)
file(GLOB AVREL_WINDOWS_QT_QM "${AVREL_WINDOWS_QT_TRANSLATIONS}/qt_ru.qm"
    "${AVREL_WINDOWS_QT_TRANSLATIONS}/qtbase_ru.qm" "${AVREL_WINDOWS_QT_TRANSLATIONS}/qtbase_en.qm")
install(FILES ${AVREL_WINDOWS_QT_QM} DESTINATION "${CMAKE_INSTALL_BINDIR}/translations")

set(CPACK_GENERATOR "ZIP;NSIS")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_FILE_NAME "${AVREL_PACKAGE_NAME}-${PROJECT_VERSION}-win64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Avrel_Obj_List")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Avrel_Obj_List")
set(CPACK_NSIS_PACKAGE_NAME "Avrel_Obj_List ${PROJECT_VERSION}")
set(CPACK_NSIS_DISPLAY_NAME "Avrel_Obj_List ${PROJECT_VERSION}")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
# Debian's default NSIS stub is 32-bit; the template writes this near its
# top.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\\\avrel_obj_list.exe")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MODIFY_PATH OFF)
set(CPACK_PACKAGE_EXECUTABLES avrel_obj_list "Avrel_Obj_List")
set(CPACK_NSIS_MENU_LINKS "bin/avrel_tcs_sim.exe" "TCS simulator")
