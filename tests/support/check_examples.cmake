# Makes the README's example lists with MAKER (make-sample-lists --examples)
# in OUT and checks that the ones committed in EXAMPLES are the same bytes.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${MAKER} --examples ${OUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "make-sample-lists --examples failed: ${result}")
endif()
foreach(name list.dat list.tree)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${EXAMPLES}/${name} ${OUT}/${name}
        RESULT_VARIABLE differ)
    if(NOT differ EQUAL 0)
        message(FATAL_ERROR "examples/${name} is not what the maker makes; make them again "
            "from the repository's root with: build/tests/make-sample-lists --examples examples")
    endif()
endforeach()
