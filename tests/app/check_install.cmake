# Installs the build into PREFIX and checks that the window program, its
# icons, the desktop entry and the MIME types land in the standard places.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
    RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(expected
    bin/ferrolist
    share/applications/ferrolist.desktop
    share/mime/packages/ferrolist.xml
)
foreach(size 16 24 32 48)
    list(APPEND expected share/icons/hicolor/${size}x${size}/apps/ferrolist.png)
endforeach()
foreach(path IN LISTS expected)
    if(NOT EXISTS ${PREFIX}/${path})
        message(FATAL_ERROR "not installed: ${path}")
    endif()
endforeach()

file(READ ${PREFIX}/share/applications/ferrolist.desktop entry)
foreach(line "Exec=ferrolist %F" "Icon=ferrolist"
        "MimeType=application/x-ferrolist-dat;application/x-ferrolist-tree;")
    string(FIND "${entry}" "${line}" at)
    if(at LESS 0)
        message(FATAL_ERROR "the desktop entry lacks: ${line}")
    endif()
endforeach()

file(READ ${PREFIX}/share/mime/packages/ferrolist.xml types)
foreach(part "type=\"application/x-ferrolist-dat\"" "pattern=\"*.dat\""
        "type=\"application/x-ferrolist-tree\"" "pattern=\"*.tree\"")
    string(FIND "${types}" "${part}" at)
    if(at LESS 0)
        message(FATAL_ERROR "the MIME types lack: ${part}")
    endif()
endforeach()

# Where the tool is at hand, the MIME database must take the file.
find_program(UPDATE_MIME update-mime-database)
if(UPDATE_MIME)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_DIRS=${PREFIX}/share
                ${UPDATE_MIME} ${PREFIX}/share/mime
        RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
    if(NOT result EQUAL 0 OR NOT errors STREQUAL "")
        message(FATAL_ERROR "update-mime-database refused the MIME types: ${errors}")
    endif()
    foreach(type x-ferrolist-dat x-ferrolist-tree)
        if(NOT EXISTS ${PREFIX}/share/mime/application/${type}.xml)
            message(FATAL_ERROR "the MIME database lacks application/${type}")
        endif()
    endforeach()
endif()
