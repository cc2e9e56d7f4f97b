# Installs the build into PREFIX and checks that both programs, their man
# pages, the icons, the desktop entry, the MIME types, the AppStream metainfo
# and the copyright file land in the standard places, and that the
# validators at hand accept them.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
    RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(expected
    bin/ferrolist
    bin/ferrolist-cli
    share/applications/ferrolist.desktop
    share/mime/packages/ferrolist.xml
    share/metainfo/org.example.ferrolist.metainfo.xml
    share/icons/hicolor/scalable/apps/ferrolist.svg
    share/man/man1/ferrolist.1.gz
    share/man/man1/ferrolist-cli.1.gz
    share/doc/ferrolist/copyright
    share/doc/ferrolist/changelog.gz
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

# Each validator that is installed must accept its files.
function(validate tool)
    find_program(${tool}_path ${tool})
    if(NOT ${tool}_path)
        return()
    endif()
    execute_process(COMMAND ${${tool}_path} ${ARGN}
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${tool} refused ${ARGN}: ${output}")
    endif()
endfunction()
validate(desktop-file-validate ${PREFIX}/share/applications/ferrolist.desktop)
validate(appstreamcli validate --no-net --pedantic
    ${PREFIX}/share/metainfo/org.example.ferrolist.metainfo.xml)
validate(xmllint --noout ${PREFIX}/share/mime/packages/ferrolist.xml
    ${PREFIX}/share/icons/hicolor/scalable/apps/ferrolist.svg)
