# SPDX-License-Identifier: GPL-3.0-or-later
# Where the installed program's files go. The program looks for its
# translation, manuals and icons beside its own executable. On Linux those
# files do not depend on the architecture, so they are installed under
# share/ and the program's folder holds relative symbolic links to them;
# on Windows everything lies in the program's folder itself.
set(AVREL_INSTALL_SHARE_DIR "${CMAKE_INSTALL_DATADIR}/avrel_obj_list")

# avrel_install_app_files(FILE...): installs files the program reads beside
# its executable.
function(avrel_install_app_files)
    if(WIN32)
        install(FILES ${ARGN} DESTINATION "${AVREL_INSTALL_APP_DIR}")
        return()
    endif()
    install(FILES ${ARGN} DESTINATION "${AVREL_INSTALL_SHARE_DIR}")
    file(RELATIVE_PATH app_to_share "/prefix/${AVREL_INSTALL_APP_DIR}" "/prefix/${AVREL_INSTALL_SHARE_DIR}")
    foreach(path IN LISTS ARGN)
        get_filename_component(name "${path}" NAME)
        avrel_install_link("${app_to_share}/${name}" "${AVREL_INSTALL_APP_DIR}/${name}")
    endforeach()
endfunction()

# avrel_install_link(TARGET LINK): a relative symbolic link LINK (a path
# under the prefix) pointing at TARGET, made at install time under DESTDIR.
function(avrel_install_link target link)
    install(CODE "
        set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${link}\")
        get_filename_component(folder \"\${link}\" DIRECTORY)
        file(MAKE_DIRECTORY \"\${folder}\")
        file(REMOVE \"\${link}\")
        message(STATUS \"Installing link: \${link} -> ${target}\")
        file(CREATE_LINK \"${target}\" \"\${link}\" SYMBOLIC)
    ")
endfunction()
