/*
 * Turns each keyring request into an asynchronous QtKeychain job. The three methods build it
 * through one template, connect its finished signal and start it; the signal later maps the job's
 * error to a Stan and passes that to the caller's callback. The lambda holds its own copy of the
 * callback, and error text goes along with Stan::Blad alone.
 */
#include "magazyn_hasel_systemu.h"

#include <qt6keychain/keychain.h>

namespace kt {

namespace {

const QString kUsluga = QStringLiteral("Kalendarz & Terminolik");

// A missing entry and a missing keyring get states of their own; any other code, such as a denied
// access, becomes Blad.
MagazynHasel::Stan stan(const QKeychain::Job* j) {
    switch (j->error()) {
    case QKeychain::NoError:
        return MagazynHasel::Stan::Gotowe;
    case QKeychain::EntryNotFound:
        return MagazynHasel::Stan::Brak;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return MagazynHasel::Stan::BrakMagazynu;
    default:
        return MagazynHasel::Stan::Blad;
    }
}

template <typename Zadanie> Zadanie* zadanie(const QString& klucz) {
    auto* z = new Zadanie(kUsluga);
    // The job deletes itself after finished, so no one has to keep the raw pointer, and the
    // lambdas may use j only while they run.
    z->setAutoDelete(true);
    z->setInsecureFallback(false);
    z->setKey(klucz);
    return z;
}

} // namespace

void MagazynHaselSystemu::czytaj(const QString& klucz, GotowyOdczyt gotowe) {
    auto* z = zadanie<QKeychain::ReadPasswordJob>(klucz);
    QObject::connect(z, &QKeychain::Job::finished, [gotowe](QKeychain::Job* j) {
        auto* odczyt = static_cast<QKeychain::ReadPasswordJob*>(j);
        const Stan s = stan(j);
        gotowe({s, s == Stan::Gotowe ? odczyt->textData() : QString(),
                s == Stan::Blad ? j->errorString() : QString()});
    });
    z->start();
}

void MagazynHaselSystemu::zapisz(const QString& klucz, const QString& haslo, Gotowe gotowe) {
    auto* z = zadanie<QKeychain::WritePasswordJob>(klucz);
    z->setTextData(haslo);
    QObject::connect(z, &QKeychain::Job::finished, [gotowe](QKeychain::Job* j) {
        gotowe(stan(j), stan(j) == Stan::Blad ? j->errorString() : QString());
    });
    z->start();
}

void MagazynHaselSystemu::usun(const QString& klucz, Gotowe gotowe) {
    auto* z = zadanie<QKeychain::DeletePasswordJob>(klucz);
    QObject::connect(z, &QKeychain::Job::finished, [gotowe](QKeychain::Job* j) {
        gotowe(stan(j), stan(j) == Stan::Blad ? j->errorString() : QString());
    });
    z->start();
}

} // namespace kt
