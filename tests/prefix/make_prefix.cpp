// kwob_make_prefix PREFIX USER: makes PREFIX a Wine prefix as a Linux player's game has it
// (MakePlayersPrefix, with the fixture DLL as the system's libraries) and prints the game's
// installation folder and its documents folder, one a line. For scripts/run and the release
// tests, which build their prefixes with the same builder as the C++ tests.
#include <exception>
#include <iostream>

#include "prefix_builder.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: kwob_make_prefix PREFIX USER\n";
        return 2;
    }
    try {
        const PlayersPrefix made =
            MakePlayersPrefix(std::filesystem::u8path(argv[1]), argv[2], KWOB_FIXTURE_DLL);
        std::cout << made.installDir.u8string() << '\n' << made.docsDir.u8string() << '\n';
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "kwob_make_prefix: " << error.what() << '\n';
        return 1;
    }
}
