// The program's entry, `datolik`: it only chooses, by the first argument, which program this start
// is, and becomes it in the same process. A start with the windows goes straight to `datolik-okno`
// and a form without a window (an option beginning with "--") to `datolik-polecenia`, both beside
// this file. Neither Qt nor any other library is loaded here, so a start with the windows pays
// nothing for the choice.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// The forms that are starts with the windows although they begin with "--": the picture of the
// window and anything holding "ukryj" (the autostart entry). Every other option is a form without a
// window or a mistake that the command line reports; any other first argument (none, "/pid:…",
// Qt's own "-platform") starts the windows. A start sent the wrong way still works, only slower:
// each program hands on what is not its own.
bool zOknem(int argc, char** argv) {
    if (argc < 2) return true;
    const char* pierwszy = argv[1];
    if (std::strncmp(pierwszy, "--", 2) != 0) return true;
    return std::strcmp(pierwszy, "--zrzut") == 0 || std::strstr(pierwszy, "ukryj") != nullptr;
}

} // namespace

int main(int argc, char** argv) {
    // The folder of this executable as the system knows it (a link in <prefix>/bin resolved).
    char sciezka[PATH_MAX + 32];
    const ssize_t n = ::readlink("/proc/self/exe", sciezka, PATH_MAX);
    size_t koniec = 1;
    if (n > 0) {
        sciezka[n] = '\0';
        const char* ukosnik = std::strrchr(sciezka, '/');
        koniec = ukosnik ? static_cast<size_t>(ukosnik - sciezka) : 1;
    }
    if (n <= 0) sciezka[0] = '.';
    std::snprintf(sciezka + koniec, sizeof sciezka - koniec, "/%s",
                  zOknem(argc, argv) ? "datolik-okno" : "datolik-polecenia");
    ::execv(sciezka, argv);
    std::fprintf(stderr, "datolik: nie można uruchomić %s: %s\n", sciezka, std::strerror(errno));
    return 1;
}
