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

namespace kt {

namespace {

// Without data for this long a transfer is given up instead of waiting for ever.
constexpr int kCzasBezDanychMs = 60000;
// A version file or a signature is a few bytes; anything much larger is not one.
constexpr qint64 kMaksMalegoPliku = 64 * 1024;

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

// Reads a small answer whole, refusing one that grows past the limit.
void ograniczRozmiar(QNetworkReply* r) {
    QObject::connect(r, &QNetworkReply::downloadProgress, r, [r](qint64 odebrane, qint64 calosc) {
        if (odebrane > kMaksMalegoPliku || calosc > kMaksMalegoPliku) r->abort();
    });
}

} // namespace

// ---- version check ----------------------------------------------------------------------------

SprawdzanieAktualizacji::SprawdzanieAktualizacji(QObject* parent)
    : QObject(parent), m_siec(new QNetworkAccessManager(this)) {}

void SprawdzanieAktualizacji::sprawdz(const QString& plikWersji, const QUrl& adres) {
    QNetworkReply* r = m_siec->get(zadanieTls(adres, m_ca));
    ograniczRozmiar(r);
    connect(r, &QNetworkReply::finished, this, [this, r, plikWersji] {
        r->deleteLater();
        if (r->error() != QNetworkReply::NoError || kodHttp(r) != 200) {
            emit sprawdzono(wynikBrakuPolaczenia());
            return;
        }
        const QByteArray tresc = r->readAll();
        // Saved and read back, so the window always judges the file that is on disk.
        QSaveFile f(plikWersji);
        // Unbuffered: QSaveFile commits even when its final flush fails (a full disk).
        if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || f.write(tresc) != tresc.size() ||
            !f.commit()) {
            emit sprawdzono(wynikBrakuPolaczenia());
            return;
        }
        QFile zapisany(plikWersji);
        if (!zapisany.open(QIODevice::ReadOnly)) {
            emit sprawdzono(wynikBrakuPolaczenia());
            return;
        }
        emit sprawdzono(ocenPlikWersji(zapisany.readAll()));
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
    m_bladZapisu.clear();
    m_czesc.setFileName(plik + QStringLiteral(".part"));
    emit etykieta(kPobieranie);
    emit pasek(kSkalaPaska, 0);
    // A package of an earlier download is replaced by this one whatever its outcome.
    QFile::remove(plik);

    if (adres.scheme() != QLatin1String("https")) {
        niepowodzenie(kTylkoHttps.arg(adres.toDisplayString()));
        return true;
    }
    const QString folder = QFileInfo(plik).absolutePath();
    if (!QDir().mkpath(folder)) {
        niepowodzenie(QStringLiteral("Nie można utworzyć folderu %1.").arg(folder));
        return true;
    }
    if (!m_czesc.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        niepowodzenie(
            QStringLiteral("Nie można utworzyć pliku %1: %2").arg(m_czesc.fileName(), m_czesc.errorString()));
        return true;
    }

    QNetworkReply* r = m_siec->get(zadanie(adres));
    m_odpowiedz = r;
    connect(r, &QNetworkReply::readyRead, this, [this, r] {
        // The body of an error page is not the package.
        if (kodHttp(r) != 200) return;
        const QByteArray dane = r->readAll();
        if (m_bladZapisu.isEmpty() && m_czesc.write(dane) != dane.size()) {
            m_bladZapisu = QStringLiteral("Nie można zapisać pliku %1: %2")
                               .arg(m_czesc.fileName(), m_czesc.errorString());
            r->abort();
        }
    });
    connect(r, &QNetworkReply::downloadProgress, this, [this, r](qint64 odebrane, qint64 calosc) {
        // Qt reports the received size as the total at the end of a body without a length; the
        // bar stays a moving indicator until the end all the same.
        if (kodHttp(r) != 200) return;
        postep(odebrane, r->header(QNetworkRequest::ContentLengthHeader).isValid() ? calosc : -1);
    });
    connect(r, &QNetworkReply::finished, this, &Pobieranie::koniecPakietu);
    return true;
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
    if (!m_bladZapisu.isEmpty()) return niepowodzenie(m_bladZapisu);
    const int kod = kodHttp(r);
    if (kod != 0 && kod != 200) return niepowodzenie(tekstKoduHttp(kod));
    if (r->error() != QNetworkReply::NoError) return niepowodzenie(r->errorString());
    const QByteArray reszta = r->readAll();
    if (m_czesc.write(reszta) != reszta.size() || !m_czesc.flush())
        return niepowodzenie(
            QStringLiteral("Nie można zapisać pliku %1: %2").arg(m_czesc.fileName(), m_czesc.errorString()));
    m_czesc.close();
    emit pasek(kSkalaPaska, kSkalaPaska);
    emit etykieta(kZakonczonoPobieranie);

    QUrl podpis = m_adres;
    podpis.setPath(m_adres.path() + kRozszerzeniePodpisu);
    QNetworkReply* rp = m_siec->get(zadanie(podpis));
    m_odpowiedz = rp;
    ograniczRozmiar(rp);
    connect(rp, &QNetworkReply::finished, this, &Pobieranie::koniecPodpisu);
}

void Pobieranie::koniecPodpisu() {
    QNetworkReply* r = m_odpowiedz;
    r->deleteLater();
    m_odpowiedz = nullptr;
    const int kod = kodHttp(r);
    if (kod != 200 || r->error() != QNetworkReply::NoError)
        return niepowodzenie(
            kBrakPodpisu.arg(kod != 0 && kod != 200 ? tekstKoduHttp(kod) : r->errorString()));
    if (!podpisPlikuPoprawny(m_czesc.fileName(), r->readAll(), m_klucz))
        return niepowodzenie(kPodpisNieprawidlowy);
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

void Pobieranie::niepowodzenie(const QString& powod) {
    if (m_czesc.isOpen()) m_czesc.close();
    if (!m_czesc.fileName().isEmpty()) m_czesc.remove();
    m_trwa = false;
    emit etykieta(kBladEtykiety);
    emit blad(komunikatBleduPobierania(powod));
    emit zakonczone(false);
}

} // namespace kt
