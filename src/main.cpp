#include "app/aplikacja.h"
#include "app/tform1.h"
#include "jedna_instancja.h"
#include "sygnaly.h"

int main(int argc, char** argv) {
    kt::Aplikacja app(argc, argv);

    // A new start replaces a running copy of the same user.
    kt::JednaInstancja instancja(
        kt::JednaInstancja::kluczDlaUzytkownika(QStringLiteral("Kalendarz & Terminolik")));
    instancja.przejmij();

    QStringList argumenty = app.arguments();
    argumenty.removeFirst();
    kt::Tform1 form1(kt::Foldery::dla(QCoreApplication::applicationDirPath()), argumenty);
    if (form1.FormCreate() == kt::Tform1::Start::Koniec) return 1;

    auto zakoncz = [&] {
        form1.MogeSkonczyc = true;
        QCoreApplication::quit();
    };
    QObject::connect(&instancja, &kt::JednaInstancja::koniecZadany, &app, zakoncz);
    QObject::connect(&form1, &kt::Tform1::koniecProgramu, &app, &QCoreApplication::quit);
    kt::przechwycSygnalyZakonczenia(zakoncz);

    if (!form1.ukrytyStart()) form1.show();
    return app.exec();
}
