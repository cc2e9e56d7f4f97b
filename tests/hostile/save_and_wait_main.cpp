// ferrolist_save_and_wait TARGET: begins a save to TARGET, writes some bytes,
// prints "writing" on standard output and waits to be ended, never
// committing. Tests end it from outside, as "End task" would.
#include <windows.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "error.h"
#include "files.h"
#include "program_arguments.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s TARGET\n", argv[0]);
        return 2;
    }
    try {
        // The narrow argv holds the code page's idea of the name, not UTF-8.
        ferrolist::os::TFileSave save(ferrolist::os::ProgramArguments(argc, argv)[0]);
        const std::vector<std::uint8_t> bytes(4096, 0x55);
        save.Write(bytes.data(), bytes.size());
        std::printf("writing\n");
        std::fflush(stdout);
        Sleep(INFINITE);
    } catch (const ferrolist::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
