#pragma once
// The desktop's keyring through QtKeychain (the Secret Service of GNOME, KDE and others). Never
// QtKeychain's fallback into a plain file: without a keyring the answer is BrakMagazynu, and the
// program asks for the password instead of keeping it.
#include "sync/magazyn_hasel.h"

namespace kt {

class MagazynHaselSystemu : public MagazynHasel {
public:
    void czytaj(const QString& klucz, GotowyOdczyt gotowe) override;
    void zapisz(const QString& klucz, const QString& haslo, Gotowe gotowe) override;
    void usun(const QString& klucz, Gotowe gotowe) override;
};

} // namespace kt
