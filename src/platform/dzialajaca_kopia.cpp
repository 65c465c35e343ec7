#include "dzialajaca_kopia.h"

#include "jedna_instancja.h"

#include <QLocalSocket>

namespace kt {

bool kopiaDziala(const QString& klucz, int czekajMs) {
    QLocalSocket s;
    s.connectToServer(klucz);
    // A socket file left by a copy that crashed refuses the connection: nothing runs then.
    if (!s.waitForConnected(czekajMs)) return false;
    s.disconnectFromServer();
    return true;
}

bool kopiaProgramuDziala() {
    return kopiaDziala(JednaInstancja::kluczDlaUzytkownika(QStringLiteral("Kalendarz & Terminolik")));
}

} // namespace kt
