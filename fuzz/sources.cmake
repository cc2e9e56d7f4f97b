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
)
# The seeds, made with the test builders.
set(FERROLIST_FUZZ_SEED_SOURCES
    ${FERROLIST_FUZZ_DIR}/seeds.cpp
    ${FERROLIST_FUZZ_DIR}/inputs.cpp
)
