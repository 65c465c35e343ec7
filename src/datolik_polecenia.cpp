// The forms without a window (`datolik --przypomnienia`, `--help` ...), to which `datolik` hands
// them: they run here, on the core library alone, so a command loads no window system. A start
// that is no such form after all, and the forms that need the archive and calendar libraries,
// become the program with its windows, `datolik-okno` beside this file, in this same process.
#include "app/foldery.h"
#include "app/wiersz_polecen.h"
#include "blokada_instancji.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <malloc.h>
#include <optional>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

std::optional<int> polecenieBezOkna(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList argumenty = app.arguments();
    argumenty.removeFirst();
    kt::ustawArgumentyNatywne(argc, argv);
    QTextStream out(stdout), err(stderr);
    kt::czyProgramDziala() = [] { return kt::programDzialaAlboZajmij(); };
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

// The block that fills the unaligned start of the heap, held to the end.
void* zajete = nullptr;

// A command such as --przypomnienia fills some megabytes of heap within a few dozen milliseconds;
// where a page fault is dear (a virtual machine), faulting them in 4 KiB at a time costs more than
// the work. The heap is grown at once and offered to the kernel for transparent huge pages, and
// what is left of the first, unaligned 2 MiB is held back, so that allocations start on a huge
// page. The address space comes back at exit; a kernel without huge pages changes nothing, and
// nothing is written in the memory offered, which must hold no page yet to get a huge one.
void stertaNaDuzychStronach() {
    constexpr std::uintptr_t kStrona = 2u << 20;
    mallopt(M_TOP_PAD, 64 << 20);
    // Large blocks (SQLite's page cache) from the heap too, not from mappings of their own.
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
    // A block a little larger than the free end of the heap: the heap grows by the pad, and the
    // allocation writes nothing past the old end. Freed, it leaves the pad in place.
    void* volatile wzrost = std::malloc(mallinfo2().keepcost + 64);
    std::free(wzrost);
    const std::size_t sterta = mallinfo2().arena;
    char* koniec = static_cast<char*>(sbrk(0));
    char* poczatek = koniec - sterta;
    char* wyrownany =
        reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(poczatek) + kStrona - 1) & ~(kStrona - 1));
    if (sterta == 0 || wyrownany >= koniec) return;
    ::madvise(wyrownany, static_cast<std::size_t>(koniec - wyrownany), MADV_HUGEPAGE);
    char* volatile wolne = static_cast<char*>(std::malloc(16));
    // Never freed and never touched: only its header takes memory.
    if (wolne < wyrownany && wyrownany - wolne > 256)
        zajete = std::malloc(static_cast<std::size_t>(wyrownany - wolne - 256));
    std::free(wolne);
}

} // namespace

int main(int argc, char** argv) {
    stertaNaDuzychStronach();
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
