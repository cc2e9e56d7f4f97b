# The fuzz target bodies, shared by the libFuzzer build (fuzz/CMakeLists.txt)
# and the regression test of the normal build (tests/hostile).
set(FERROLIST_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
set(FERROLIST_FUZZ_BODY_SOURCES
    ${FERROLIST_FUZZ_DIR}/checks.cpp
    ${FERROLIST_FUZZ_DIR}/inputs.cpp
    ${FERROLIST_FUZZ_DIR}/loads.cpp
    ${FERROLIST_FUZZ_DIR}/dat_reader_target.cpp
    ${FERROLIST_FUZZ_DIR}/tree_reader_target.cpp
    ${FERROLIST_FUZZ_DIR}/conversion_target.cpp
    ${FERROLIST_FUZZ_DIR}/edits_target.cpp
    ${FERROLIST_FUZZ_DIR}/round_trips.cpp
    ${FERROLIST_FUZZ_DIR}/tree_writer_target.cpp
    ${FERROLIST_FUZZ_DIR}/tree_json_target.cpp
)
# The command line's JSON of the tree, which two targets read and write.
set(FERROLIST_FUZZ_CLI_DIR ${CMAKE_CURRENT_LIST_DIR}/../cli)
set(FERROLIST_FUZZ_CLI_SOURCES
    ${FERROLIST_FUZZ_CLI_DIR}/json.cpp
    ${FERROLIST_FUZZ_CLI_DIR}/json_reader.cpp
    ${FERROLIST_FUZZ_CLI_DIR}/show.cpp
    ${FERROLIST_FUZZ_CLI_DIR}/text.cpp
    ${FERROLIST_FUZZ_CLI_DIR}/tree_json.cpp
)
# The seeds, made with the test builders.
set(FERROLIST_FUZZ_SEED_SOURCES
    ${FERROLIST_FUZZ_DIR}/seeds.cpp
    ${FERROLIST_FUZZ_DIR}/inputs.cpp
)
