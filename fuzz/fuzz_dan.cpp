// The ".dan" lists of the data folder: the user's check hours ("list_godz.dan", "combo_godz.dan")
// and the quick descriptions ("opisy.dan"), in any encoding the reader accepts. What is loaded must
// come back the same after the program saves it.
#include "wspolne.h"

#include "app/foldery.h"
#include "entries/opisy.h"
#include "reminders/godziny_uzytkownika.h"
#include "store/pliki_tekstowe.h"

using namespace kt;

namespace {
// The hour lists are kept sorted; only what they hold counts.
QStringList zbior(QStringList l) {
    l.removeAll(QString());
    l.sort();
    return l;
}

Foldery foldery() {
    Foldery f;
    f.folderProgramu = fuzz::folder() + QStringLiteral("/program/");
    f.folderDanych = fuzz::folder() + QStringLiteral("/dane");
    return f;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::przygotuj(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dane, size_t rozmiar) {
    const Foldery f = foldery();
    const QByteArray tresc = fuzz::bajty(dane, rozmiar);
    // The two hour lists share the input: the part before the first NUL byte and the rest.
    const qsizetype nul = tresc.indexOf('\0');
    fuzz::zapisz(f.danych(kPlikGodzinWybranych), tresc.left(nul < 0 ? tresc.size() : nul));
    fuzz::zapisz(f.danych(kPlikGodzinWolnych), nul < 0 ? QByteArray() : tresc.mid(nul + 1));
    fuzz::zapisz(f.danych(kPlikOpisow), tresc);

    QStringList linie;
    KT_FUZZ_WYMAGA(czytajListe(f.danych(kPlikOpisow), &linie));
    for (const QString& l : linie)
        KT_FUZZ_WYMAGA(!l.contains(QLatin1Char('\n')) && !l.contains(QLatin1Char('\r')));
    // Saved and read back, a list is the same list.
    KT_FUZZ_WYMAGA(zapiszListe(f.danych(QStringLiteral("kopia.dan")), linie));
    QStringList znowu;
    KT_FUZZ_WYMAGA(czytajListe(f.danych(QStringLiteral("kopia.dan")), &znowu));
    KT_FUZZ_WYMAGA(znowu == linie);

    GodzinyUzytkownika g = GodzinyUzytkownika::wczytaj(f);
    const qsizetype razem = g.wybrane().size() + g.wolne().size();
    if (!g.wolne().isEmpty()) KT_FUZZ_WYMAGA(g.dodaj(g.wolne().first()));
    if (!g.wybrane().isEmpty()) KT_FUZZ_WYMAGA(g.usun(g.wybrane().last()));
    KT_FUZZ_WYMAGA(g.wybrane().size() + g.wolne().size() == razem);
    KT_FUZZ_WYMAGA(g.zapisz(f));
    const GodzinyUzytkownika g2 = GodzinyUzytkownika::wczytaj(f);
    KT_FUZZ_WYMAGA(zbior(g2.wybrane()) == zbior(g.wybrane()) && zbior(g2.wolne()) == zbior(g.wolne()));

    QStringList opisy;
    KT_FUZZ_WYMAGA(wczytajOpisy(f, &opisy));
    if (!opisy.isEmpty()) {
        const QString pierwszy = opisy.first();
        KT_FUZZ_WYMAGA(znajdzOpis(opisy, pierwszy) >= 0);
        wstawOpis(opisy, pierwszy);
    }
    KT_FUZZ_WYMAGA(zapiszOpisy(f, opisy));
    QStringList opisy2;
    KT_FUZZ_WYMAGA(wczytajOpisy(f, &opisy2));
    QStringList niepuste;
    for (const QString& o : opisy)
        if (!o.trimmed().isEmpty()) niepuste << o;
    KT_FUZZ_WYMAGA(zbior(opisy2) == zbior(niepuste));
    return 0;
}
