// Draws the program's pictures into the program folder at build time: logo.ico, lupa.png, ok.png,
// plus.png, gora.png, dol.png.
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QDir>
#include <cstdio>

namespace {

QImage plotno(int r) {
    QImage img(r, r, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

QImage logo(int r) {
    QImage img = plotno(r);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = r / 32.0;
    p.scale(s, s);
    p.setPen(QPen(QColor("#2B4F81"), 1.2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(3, 5, 26, 24), 3, 3);
    p.setBrush(QColor("#598CCA"));
    p.drawRoundedRect(QRectF(3, 5, 26, 8), 3, 3);
    p.fillRect(QRectF(3.6, 10, 24.8, 3), QColor("#598CCA"));
    p.setPen(QPen(QColor("#2B4F81"), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 3), QPointF(10, 8));
    p.drawLine(QPointF(22, 3), QPointF(22, 8));
    // day marks: birthday yellow, holiday red, reminder blue
    const QColor kolory[] = {QColor("#FFFF00"), QColor("#FF8080"), QColor("#A6CAF0"), QColor("#00FF00")};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        p.setBrush(kolory[i]);
        p.drawRect(QRectF(6 + (i % 2) * 11, 15 + (i / 2) * 6.5, 9, 5));
    }
    return img;
}

QImage lupa(int r) {
    QImage img = plotno(r);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(r / 24.0, r / 24.0);
    p.setPen(QPen(QColor("#2B4F81"), 2.5));
    p.setBrush(QColor(200, 225, 255, 160));
    p.drawEllipse(QPointF(10, 10), 6.5, 6.5);
    p.setPen(QPen(QColor("#2B4F81"), 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(15, 15), QPointF(21, 21));
    return img;
}

QImage ok(int r) {
    QImage img = plotno(r);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(r / 24.0, r / 24.0);
    p.setPen(QPen(QColor("#2E8B3A"), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    path.moveTo(4, 13);
    path.lineTo(10, 19);
    path.lineTo(20, 5);
    p.drawPath(path);
    return img;
}

QImage plus(int r) {
    QImage img = plotno(r);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(r / 24.0, r / 24.0);
    p.setPen(QPen(QColor("#2E8B3A"), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12, 4), QPointF(12, 20));
    p.drawLine(QPointF(4, 12), QPointF(20, 12));
    return img;
}

QImage strzalka(int r, bool wGore) {
    QImage img = plotno(r);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(r / 24.0, r / 24.0);
    if (!wGore) {
        p.translate(0, 24);
        p.scale(1, -1);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#2B4F81"));
    QPainterPath path;
    path.moveTo(12, 4);
    path.lineTo(21, 14);
    path.lineTo(15, 14);
    path.lineTo(15, 20);
    path.lineTo(9, 20);
    path.lineTo(9, 14);
    path.lineTo(3, 14);
    path.closeSubpath();
    p.drawPath(path);
    return img;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: rysuj_ikony <folder>\n");
        return 2;
    }
    QDir dir(QString::fromLocal8Bit(argv[1]));
    dir.mkpath(".");
    bool ok1 = logo(32).save(dir.filePath("logo.ico"), "ICO") && logo(64).save(dir.filePath("logo.png"), "PNG") &&
               lupa(24).save(dir.filePath("lupa.png"), "PNG") && ok(24).save(dir.filePath("ok.png"), "PNG") &&
               plus(24).save(dir.filePath("plus.png"), "PNG") &&
               strzalka(24, true).save(dir.filePath("gora.png"), "PNG") &&
               strzalka(24, false).save(dir.filePath("dol.png"), "PNG");
    return ok1 ? 0 : 1;
}
