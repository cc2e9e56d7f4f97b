# Runs lupdate over the program's sources into a copy of the German
# translation: a text of the program that the translation lacks comes in
# unfinished, and a translated text the program no longer has is marked
# vanished. Either fails the test, and the build target
# update_translations brings the translation up to date for the translator.
#
#   cmake -DLUPDATE=... -DTS_FILE=... -DCOPY=... "-DSOURCES=a;b" "-DOPTIONS=x;y"
#         -P check_translations.cmake
file(COPY_FILE "${TS_FILE}" "${COPY}")
execute_process(COMMAND "${LUPDATE}" ${OPTIONS} ${SOURCES} -ts "${COPY}"
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "lupdate failed:\n${output}")
endif()
file(STRINGS "${COPY}" stale REGEX "type=\"(unfinished|vanished|obsolete)\"")
if(stale)
    file(READ "${COPY}" text)
    message(FATAL_ERROR "The translation ${TS_FILE} is behind the sources "
        "(build update_translations and translate what is unfinished):\n${text}")
endif()
