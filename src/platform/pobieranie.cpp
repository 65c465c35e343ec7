#include "pobieranie.h"

#include "update/podpis.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QSslConfiguration>

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace kt {

namespace {

// Without data for this long a transfer is given up instead of waiting for ever.
constexpr int kCzasBezDanychMs = 60000;

QNetworkRequest zadanieTls(const QUrl& adres, const QList<QSslCertificate>& ca) {
    QNetworkRequest z(adres);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!ca.isEmpty()) tls.addCaCertificates(ca);
    z.setSslConfiguration(tls);
    z.setTransferTimeout(kCzasBezDanychMs);
    z.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    return z;
}

int kodHttp(QNetworkReply* r) {
    return r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// The length the server announces, or -1.
qint64 dlugoscZapowiedziana(QNetworkReply* r) {
    const QVariant d = r->header(QNetworkRequest::ContentLengthHeader);
    return d.isValid() ? d.toLongLong() : -1;
}

// A small answer read as it arrives. Qt reports progress at most every 100 ms, by which time a
// fast server has sent megabytes, so the limit is kept on every arrival: Qt buffers at most the
// limit, and an answer that announces or brings more is cut off at once.
struct MalyPlik {
    QByteArray tresc;
    bool zaDuzy = false;

    void czytaj(QNetworkReply* r) {
        if (zaDuzy) return;
        // The body of an error page is not the file.
        if (kodHttp(r) != 200) {
            r->skip(r->bytesAvailable());
            return;
        }
        if (dlugoscZapowiedziana(r) > kMaksMalegoPliku ||
            tresc.size() + r->bytesAvailable() > kMaksMalegoPliku) {
            zaDuzy = true;
            tresc.clear();
            r->abort();
            return;
        }
        tresc += r->readAll();
    }
};

std::shared_ptr<MalyPlik> czytajMalyPlik(QNetworkReply* r) {
    auto p = std::make_shared<MalyPlik>();
    r->setReadBufferSize(kMaksMalegoPliku + 1);
    QObject::connect(r, &QNetworkReply::metaDataChanged, r, [r, p] { p->czytaj(r); });
    QObject::connect(r, &QNetworkReply::readyRead, r, [r, p] { p->czytaj(r); });
    return p;
}

// Writes all of `dane` to `fd`; 0, or the system's error number.
int zapisz(int fd, const QByteArray& dane) {
    const char* p = dane.constData();
    qsizetype reszta = dane.size();
    while (reszta > 0) {
        const ssize_t n = ::write(fd, p, size_t(reszta));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        p += n;
        reszta -= n;
    }
    return 0;
}

} // namespace

// ---- version check ----------------------------------------------------------------------------

SprawdzanieAktualizacji::SprawdzanieAktualizacji(QObject* parent)
    : QObject(parent), m_siec(new QNetworkAccessManager(this)) {}

void SprawdzanieAktualizacji::sprawdz(const QString& plikWersji, const QUrl& adres) {
    QNetworkReply* r = m_siec->get(zadanieTls(adres, m_ca));
    const std::shared_ptr<MalyPlik> plik = czytajMalyPlik(r);
    connect(r, &QNetworkReply::finished, this, [this, r, plik, plikWersji] {
        r->deleteLater();
        plik->czytaj(r);
        if (plik->zaDuzy) {
            emit sprawdzono(wynikZaDuzegoPlikuWersji());
            return;
        }
        if (r->error() != QNetworkReply::NoError || kodHttp(r) != 200) {
            emit sprawdzono(wynikBrakuPolaczenia());
            return;
        }
        // Saved and read back, so the window always judges the file that is on disk.
        QSaveFile f(plikWersji);
        // Unbuffered: QSaveFile commits even when its final flush fails (a full disk).
        if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
            f.write(plik->tresc) != plik->tresc.size() || !f.commit()) {
            emit sprawdzono(wynikBrakuPolaczenia());
            return;
        }
        QFile zapisany(plikWersji);
        if (!zapisany.open(QIODevice::ReadOnly)) {
            emit sprawdzono(wynikBrakuPolaczenia());
            return;
        }
        emit sprawdzono(ocenPlikWersji(zapisany.read(kMaksMalegoPliku)));
    });
}

// ---- package download -------------------------------------------------------------------------

Pobieranie::Pobieranie(QObject* parent)
    : QObject(parent), m_siec(new QNetworkAccessManager(this)), m_klucz(kluczPublicznyAktualizacji()) {
    m_otwieracz = [](const QString& plik) { return QDesktopServices::openUrl(QUrl::fromLocalFile(plik)); };
}

Pobieranie::~Pobieranie() {
    if (m_odpowiedz) {
        m_odpowiedz->disconnect(this);
        m_odpowiedz->abort();
    }
    if (m_czesc.isOpen()) m_czesc.remove();
}

QNetworkRequest Pobieranie::zadanie(const QUrl& adres) const {
    return zadanieTls(adres, m_ca);
}

bool Pobieranie::pobierzPakiet() {
    return pobierz(adresPakietu(), folderPobierania() + QLatin1Char('/') + kNazwaPakietu);
}

bool Pobieranie::pobierz(const QUrl& adres, const QString& plik) {
    if (m_trwa) return false;
    m_trwa = true;
    m_adres = adres;
    m_plik = plik;
    m_opis.clear();
    m_sha256.clear();
    m_czesc.setFileName(plik + QStringLiteral(".part"));
    emit etykieta(kPobieranie);
    emit pasek(kSkalaPaska, 0);
    // A package of an earlier download is replaced by this one whatever its outcome.
    QFile::remove(plik);

    if (adres.scheme() != QLatin1String("https")) {
        niepowodzenie(kTylkoHttps.arg(adres.toDisplayString()));
        return true;
    }
    QUrl opis = m_adres;
    opis.setPath(m_adres.path() + kRozszerzenieOpisuWydania);
    // A failure here is the server's or the connection's, reported in its own words.
    pobierzMalyPlik(opis, QStringLiteral("%1"), &Pobieranie::koniecOpisu);
    return true;
}

void Pobieranie::pobierzMalyPlik(const QUrl& adres, const QString& wzorBledu,
                                 void (Pobieranie::*dalej)(const QByteArray& tresc)) {
    QNetworkReply* r = m_siec->get(zadanie(adres));
    m_odpowiedz = r;
    const std::shared_ptr<MalyPlik> plik = czytajMalyPlik(r);
    connect(r, &QNetworkReply::finished, this, [this, r, plik, adres, wzorBledu, dalej] {
        r->deleteLater();
        m_odpowiedz = nullptr;
        plik->czytaj(r);
        const int kod = kodHttp(r);
        if (plik->zaDuzy) return niepowodzenie(wzorBledu.arg(tekstZaDuzegoMalegoPliku(adres.fileName())));
        if (kod != 0 && kod != 200) return niepowodzenie(wzorBledu.arg(tekstKoduHttp(kod)));
        if (r->error() != QNetworkReply::NoError) return niepowodzenie(wzorBledu.arg(r->errorString()));
        (this->*dalej)(plik->tresc);
    });
}

void Pobieranie::koniecOpisu(const QByteArray& tresc) {
    m_opis = tresc;
    QUrl podpis = m_adres;
    podpis.setPath(m_adres.path() + kRozszerzenieOpisuWydania + kRozszerzeniePodpisu);
    pobierzMalyPlik(podpis, kBrakPodpisu, &Pobieranie::koniecPodpisu);
}

void Pobieranie::koniecPodpisu(const QByteArray& podpis) {
    if (!podpisPoprawny(m_opis, podpis, m_klucz)) return niepowodzenie(kPodpisNieprawidlowy);
    const std::optional<OpisWydania> opis = czytajOpisWydania(m_opis);
    if (!opis) return niepowodzenie(kNieczytelnyOpisWydania);
    // A validly signed package of this or an older version is an old release offered again.
    if (porownajWersje(opis->wersja, kWlasnaWersja) <= 0) {
        const auto polski = [](QString w) { return w.replace(QLatin1Char('.'), QLatin1Char(',')); };
        return niepowodzenie(kWersjaNieNowsza.arg(polski(opis->wersja), polski(kWlasnaWersja)));
    }
    m_sha256 = opis->sha256;
    pobierzWlasciwyPakiet();
}

void Pobieranie::pobierzWlasciwyPakiet() {
    const QString folder = QFileInfo(m_plik).absolutePath();
    if (!QDir().mkpath(folder))
        return niepowodzenie(QStringLiteral("Nie można utworzyć folderu %1.").arg(folder));
    if (!m_czesc.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return niepowodzenie(
            QStringLiteral("Nie można utworzyć pliku %1: %2").arg(m_czesc.fileName(), m_czesc.errorString()));
    m_zapisane = 0;
    m_suma = std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256);

    QNetworkReply* r = m_siec->get(zadanie(m_adres));
    m_odpowiedz = r;
    // Qt holds no more than this between two arrivals, however fast the server sends.
    r->setReadBufferSize(1024 * 1024);
    const auto przyjmij = [this, r] {
        if (const QString powod = przyjmijPakiet(r); !powod.isEmpty()) przerwij(powod);
    };
    connect(r, &QNetworkReply::metaDataChanged, this, przyjmij);
    connect(r, &QNetworkReply::readyRead, this, przyjmij);
    connect(r, &QNetworkReply::downloadProgress, this, [this, r](qint64 odebrane, qint64 calosc) {
        // Qt reports the received size as the total at the end of a body without a length; the
        // bar stays a moving indicator until the end all the same.
        if (kodHttp(r) != 200) return;
        postep(odebrane, dlugoscZapowiedziana(r) >= 0 ? calosc : -1);
    });
    connect(r, &QNetworkReply::finished, this, &Pobieranie::koniecPakietu);
}

QString Pobieranie::przyjmijPakiet(QNetworkReply* r) {
    // The body of an error page is not the package.
    if (kodHttp(r) != 200) {
        r->skip(r->bytesAvailable());
        return {};
    }
    if (dlugoscZapowiedziana(r) > m_limitPakietu || m_zapisane + r->bytesAvailable() > m_limitPakietu)
        return tekstZaDuzegoPakietu(m_limitPakietu);
    const QByteArray dane = r->readAll();
    if (const int blad = zapisz(m_czesc.handle(), dane); blad != 0)
        return tekstBleduZapisu(m_czesc.fileName(), blad);
    m_zapisane += dane.size();
    m_suma->addData(dane);
    return {};
}

void Pobieranie::postep(qint64 odebrane, qint64 calosc) {
    emit etykieta(tekstPostepu(odebrane, calosc));
    if (calosc <= 0)
        emit pasek(0, 0);
    else
        emit pasek(kSkalaPaska, int(std::clamp<qint64>(odebrane * kSkalaPaska / calosc, 0, kSkalaPaska)));
}

void Pobieranie::koniecPakietu() {
    QNetworkReply* r = m_odpowiedz;
    r->deleteLater();
    m_odpowiedz = nullptr;
    r->disconnect(this);
    const int kod = kodHttp(r);
    if (kod != 0 && kod != 200) return niepowodzenie(tekstKoduHttp(kod));
    if (r->error() != QNetworkReply::NoError) return niepowodzenie(r->errorString());
    // Whatever is left after the last arrival, under the same limit.
    if (const QString powod = przyjmijPakiet(r); !powod.isEmpty()) return niepowodzenie(powod);
    // A full disk may show only now, when the file system places what it has taken.
    if (::fsync(m_czesc.handle()) != 0) return niepowodzenie(tekstBleduZapisu(m_czesc.fileName(), errno));
    m_czesc.close();
    emit pasek(kSkalaPaska, kSkalaPaska);
    emit etykieta(kZakonczonoPobieranie);

    if (m_suma->result() != m_sha256) return niepowodzenie(kSumaNiezgodna);
    if (!m_czesc.rename(m_plik))
        return niepowodzenie(
            QStringLiteral("Nie można zapisać pliku %1: %2").arg(m_plik, m_czesc.errorString()));
    m_trwa = false;
    if (!m_otwieracz(m_plik)) {
        emit blad(
            komunikatBleduPobierania(QStringLiteral("Nie można otworzyć pobranego pakietu %1.").arg(m_plik)));
        emit zakonczone(false);
        return;
    }
    emit otwarto(m_plik);
    emit zakonczone(true);
}

void Pobieranie::przerwij(const QString& powod) {
    if (QNetworkReply* r = m_odpowiedz) {
        m_odpowiedz = nullptr;
        r->disconnect(this);
        r->abort();
        r->deleteLater();
    }
    niepowodzenie(powod);
}

void Pobieranie::niepowodzenie(const QString& powod) {
    if (m_czesc.isOpen()) m_czesc.close();
    if (!m_czesc.fileName().isEmpty()) m_czesc.remove();
    m_suma.reset();
    m_trwa = false;
    emit etykieta(kBladEtykiety);
    emit blad(komunikatBleduPobierania(powod));
    emit zakonczone(false);
}

} // namespace kt
