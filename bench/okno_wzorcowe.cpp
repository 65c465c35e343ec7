// The peer of the program's start: a bare Qt main window with one label, shown and rendered to a
// picture the way `datolik --zrzut plik.png` renders the main window, then the end.
// Usage: okno_wzorcowe --zrzut plik.png
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPixmap>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList argumenty = app.arguments();
    const qsizetype z = argumenty.indexOf(QStringLiteral("--zrzut"));
    const QString plik = z >= 0 ? argumenty.value(z + 1) : QString();

    QMainWindow okno;
    okno.setWindowTitle(QStringLiteral("Kalendarz & Terminolik"));
    auto* etykieta = new QLabel(QStringLiteral("Kalendarz & Terminolik"));
    etykieta->setAlignment(Qt::AlignCenter);
    okno.setCentralWidget(etykieta);
    okno.setFixedSize(986, 611);
    okno.show();
    QTimer::singleShot(0, &okno, [&] {
        okno.ensurePolished();
        const bool ok = plik.isEmpty() || okno.grab().save(plik);
        QCoreApplication::exit(ok ? 0 : 1);
    });
    return app.exec();
}
