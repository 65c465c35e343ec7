// The program's entry: the forms without a window run here, on the core library alone, so a
// command such as `datolik --przypomnienia` loads no window system; every other start becomes the
// program with its windows, `datolik-okno` beside this file, in this same process.
#include "app/foldery.h"
#include "app/wiersz_polecen.h"
#include "gniazdo.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

std::optional<int> polecenieBezOkna(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList argumenty = app.arguments();
    argumenty.removeFirst();
    QTextStream out(stdout), err(stderr);
    kt::czyProgramDziala() = [] { return kt::kopiaSlucha(kt::sciezkaGniazda()); };
    return kt::wykonajPolecenie(argumenty, kt::Foldery::dla(QCoreApplication::applicationDirPath()), out,
                                err);
}

// The folder of this executable as the system knows it (a link in <prefix>/bin resolved).
std::string folderProgramu() {
    char sciezka[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", sciezka, sizeof sciezka - 1);
    if (n <= 0) return ".";
    sciezka[n] = '\0';
    std::string s(sciezka);
    const auto ukosnik = s.rfind('/');
    return ukosnik == std::string::npos ? std::string(".") : s.substr(0, ukosnik);
}

} // namespace

int main(int argc, char** argv) {
    try {
        if (const std::optional<int> status = polecenieBezOkna(argc, argv)) return *status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "datolik: %s\n", e.what());
        return 1;
    }
    const std::string okno = folderProgramu() + "/datolik-okno";
    ::execv(okno.c_str(), argv);
    std::fprintf(stderr, "datolik: nie można uruchomić %s: %s\n", okno.c_str(), std::strerror(errno));
    return 1;
}
