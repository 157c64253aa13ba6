// Every test program runs with a home and configuration folders of its own,
// inside the build folder: what the tests, Qt (the file dialogs' history),
// the window manager of the journeys and the programs they start write
// there never reaches the user's files. Set before anything else runs, so
// that no part of the program has read the user's yet.
#include <cstdlib>
#include <string>

#include <sys/stat.h>

namespace {

[[gnu::constructor(101)]] void UseTheTestsOwnHome()
{
    const std::string Home = SORVIK_TEST_HOME;
    ::mkdir(Home.c_str(), 0700);
    ::setenv("HOME", Home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (Home + "/.config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (Home + "/.local/share").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (Home + "/.cache").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (Home + "/.local/state").c_str(), 1);
}

} // namespace
