#pragma once
// The network side of the update: the version-file check and the package download, both
// asynchronous so the windows repaint and the timers fire while they wait. Every text they
// report comes from core/update/aktualizacja.h; a window only shows it.
#include "update/aktualizacja.h"

#include <QCryptographicHash>
#include <QFile>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QUrl>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace kt {

// Fetches the version file, saves it as `plikWersji` (replacing the previous one) and reads it
// back. A file past kMaksMalegoPliku is cut off and refused, the previous one kept. Each call makes
// its own request; a second check while one runs is harmless.
class SprawdzanieAktualizacji : public QObject {
    Q_OBJECT
public:
    explicit SprawdzanieAktualizacji(QObject* parent = nullptr);

    // Certificate authorities trusted in addition to the system ones (tests, private mirrors).
    void ustawDodatkoweCA(const QList<QSslCertificate>& ca) { m_ca = ca; }

    void sprawdz(const QString& plikWersji, const QUrl& adres = adresPlikuWersji());

signals:
    void sprawdzono(const kt::WynikSprawdzenia& wynik);

private:
    QNetworkAccessManager* m_siec;
    QList<QSslCertificate> m_ca;
};

// Downloads the package over HTTPS (TLS 1.2 or newer, certificates verified). First comes the
// release description `<name>.wydanie` with its detached signature `<name>.wydanie.sig`, checked
// against the release key: a description not signed by it, or one whose version is not newer than
// this program's, ends the download before the package is asked for. The package is then written
// as `<name>.part`, at most kMaksPakietu bytes, and gets its name only when its SHA-256 is the one
// the description names; then it is handed to the opener. On any failure nothing is left behind.
class Pobieranie : public QObject {
    Q_OBJECT
public:
    // Range of `pasek` while the length is known.
    static constexpr int kSkalaPaska = 1000;

    // Opens the verified package; the default hands it to the desktop's handler for the file type
    // (never runs it as a program).
    using Otwieracz = std::function<bool(const QString& plik)>;

    explicit Pobieranie(QObject* parent = nullptr);
    ~Pobieranie() override;

    void ustawOtwieracz(Otwieracz o) { m_otwieracz = std::move(o); }
    void ustawKluczPubliczny(const QByteArray& pem) { m_klucz = pem; }
    void ustawDodatkoweCA(const QList<QSslCertificate>& ca) { m_ca = ca; }
    // The largest package taken (tests use a small one).
    void ustawLimitPakietu(qint64 bajty) { m_limitPakietu = bajty; }

    // Starts a download; false (and nothing started) while another one runs, as two downloads
    // into one file would mix their bytes.
    bool pobierz(const QUrl& adres, const QString& plik);
    // The package of the update server into folderPobierania().
    bool pobierzPakiet();
    bool trwa() const { return m_trwa; }

signals:
    // Text of the label under the bar: "Pobieranie...", "Pobieranie... 42%",
    // "Zakończono pobieranie", "Wystąpił błąd!".
    void etykieta(const QString& tekst);
    // Progress bar: range 0..maksimum and value; maksimum 0 is the moving indicator of an unknown
    // length (QProgressBar's busy state).
    void pasek(int maksimum, int wartosc);
    // Text of the message box after a failure: "Błąd pobierania:", a line break, the reason.
    void blad(const QString& tekst);
    // The verified package was handed to the opener.
    void otwarto(const QString& plik);
    void zakonczone(bool sukces);

private:
    // Fetches a small file of the server and goes on with its content; a failure is reported
    // through `wzorBledu`, whose "%1" is the reason.
    void pobierzMalyPlik(const QUrl& adres, const QString& wzorBledu,
                         void (Pobieranie::*dalej)(const QByteArray& tresc));
    void koniecOpisu(const QByteArray& tresc);
    void koniecPodpisu(const QByteArray& podpis);
    void pobierzWlasciwyPakiet();
    // Writes what has arrived of the package; the reason to stop, or empty.
    QString przyjmijPakiet(QNetworkReply* r);
    void postep(qint64 odebrane, qint64 calosc);
    void koniecPakietu();
    // Stops the running request, so that nothing it still reports reaches the window, and fails.
    void przerwij(const QString& powod);
    void niepowodzenie(const QString& powod);
    QNetworkRequest zadanie(const QUrl& adres) const;

    QNetworkAccessManager* m_siec;
    Otwieracz m_otwieracz;
    QByteArray m_klucz;
    QList<QSslCertificate> m_ca;
    qint64 m_limitPakietu = kMaksPakietu;
    bool m_trwa = false;
    QUrl m_adres;
    QString m_plik;
    QByteArray m_opis;
    QByteArray m_sha256;
    QFile m_czesc;
    qint64 m_zapisane = 0;
    std::unique_ptr<QCryptographicHash> m_suma;
    QPointer<QNetworkReply> m_odpowiedz;
};

} // namespace kt
