#pragma once
// Where the CalDAV password is kept: the desktop's keyring (QtKeychain over the Secret Service,
// in platform/), never a file of the program. Behind this interface the tests put a store of
// their own in memory. Every operation answers later, through its callback.
#include <QHash>
#include <QString>

#include <functional>

namespace kt {

class MagazynHasel {
public:
    enum class Stan {
        Gotowe,       // read or written
        Brak,         // nothing kept under the key
        BrakMagazynu, // the desktop has no keyring the program can use
        Blad,         // the keyring refused (access denied, locked, failed)
    };
    struct Odczyt {
        Stan stan = Stan::Brak;
        QString haslo;
        QString blad; // the keyring's own words for Blad
    };
    using GotowyOdczyt = std::function<void(const Odczyt&)>;
    using Gotowe = std::function<void(Stan stan, const QString& blad)>;

    virtual ~MagazynHasel() = default;
    virtual void czytaj(const QString& klucz, GotowyOdczyt gotowe) = 0;
    virtual void zapisz(const QString& klucz, const QString& haslo, Gotowe gotowe) = 0;
    virtual void usun(const QString& klucz, Gotowe gotowe) = 0;

    // The key of a user's password on a server: "caldav:jan@dav.example.org".
    static QString klucz(const QString& uzytkownik, const QString& host) {
        return QStringLiteral("caldav:") + uzytkownik + QLatin1Char('@') + host.toLower();
    }
};

// A keyring in memory, answering at once: for tests, and as a description of the contract.
class MagazynHaselWPamieci : public MagazynHasel {
public:
    explicit MagazynHaselWPamieci(bool dostepny = true) : m_dostepny(dostepny) {}
    // Every operation fails with the keyring's own words, as one without a session bus does.
    void ustawAwarie(const QString& blad) { m_awaria = blad; }

    void czytaj(const QString& klucz, GotowyOdczyt gotowe) override {
        if (!m_awaria.isEmpty()) return gotowe({Stan::Blad, {}, m_awaria});
        if (!m_dostepny) return gotowe({Stan::BrakMagazynu, {}, {}});
        if (!m_hasla.contains(klucz)) return gotowe({Stan::Brak, {}, {}});
        gotowe({Stan::Gotowe, m_hasla.value(klucz), {}});
    }
    void zapisz(const QString& klucz, const QString& haslo, Gotowe gotowe) override {
        if (!m_awaria.isEmpty()) return gotowe(Stan::Blad, m_awaria);
        if (!m_dostepny) return gotowe(Stan::BrakMagazynu, {});
        m_hasla.insert(klucz, haslo);
        gotowe(Stan::Gotowe, {});
    }
    void usun(const QString& klucz, Gotowe gotowe) override {
        if (!m_awaria.isEmpty()) return gotowe(Stan::Blad, m_awaria);
        if (!m_dostepny) return gotowe(Stan::BrakMagazynu, {});
        gotowe(m_hasla.remove(klucz) ? Stan::Gotowe : Stan::Brak, {});
    }

    const QHash<QString, QString>& hasla() const { return m_hasla; }

private:
    bool m_dostepny;
    QString m_awaria;
    QHash<QString, QString> m_hasla;
};

} // namespace kt
