// Draws the program's pictures into the program folder at build time: logo.ico, lupa.png, ok.png,
// plus.png, gora.png, dol.png and the pictures of the side buttons; on request the logo alone at
// any size.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

// A new QImage holds uninitialised pixels, so the fill is needed before anything is painted over
// it.
QImage plotno(int r) {
    QImage img(r, r, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// The shapes are given on a 32-unit grid and scaled to the size asked for: with r = 64 the scale
// is 2, and the sheet from x = 3 to 29 covers pixels 6 to 58.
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
    // Squares off the lower corners of the header, which drawRoundedRect has just rounded. The
    // strip is inset by 0.6, half the pen width, so that the side outlines stay visible.
    p.fillRect(QRectF(3.6, 10, 24.8, 3), QColor("#598CCA"));
    p.setPen(QPen(QColor("#2B4F81"), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 3), QPointF(10, 8));
    p.drawLine(QPointF(22, 3), QPointF(22, 8));
    // day marks: birthday yellow, holiday red, reminder blue
    const QColor kolory[] = {QColor("#FFFF00"), QColor("#FF8080"), QColor("#A6CAF0"), QColor("#00FF00")};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        p.setBrush(kolory[i]);
        // i % 2 picks the column and i / 2 the row: i = 3 gives x = 6 + 11 = 17 and y = 15 + 6.5 =
        // 21.5.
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
    // The handle begins about 7.1 units from the centre of the lens, inside the ring's stroke,
    // which reaches 7.75, so no gap shows between them.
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
    // No brush is set, so the open path is only stroked and the area inside the tick stays
    // transparent.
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
    // The arrow below is drawn pointing up; for the downward one these two steps map y to 24 - y,
    // so the tip at y = 4 lands at 20. They must come before the drawing, and translate before
    // scale.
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

// Side-button pictures: white line drawings on a dark blue rounded tile, drawn on a 32 grid.
const QColor kGranat("#2B4F81");

// Starts the caller's painter and leaves it active, with the 32-unit scale, a white round-capped
// pen and no brush, which the icon functions rely on. Each caller declares the painter after the
// image, so it is destroyed first and never outlives what it paints on.
void kafelek(QImage& img, QPainter& p, int r) {
    p.begin(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(r / 32.0, r / 32.0);
    p.setPen(Qt::NoPen);
    p.setBrush(kGranat);
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
}

QImage ikonaKalendarz(int r) {
    QImage img = plotno(r);
    QPainter p;
    kafelek(img, p, r);
    p.drawRoundedRect(QRectF(7, 8, 18, 17), 2, 2);
    p.drawLine(QPointF(7, 13), QPointF(25, 13));
    p.drawLine(QPointF(12, 6), QPointF(12, 10));
    p.drawLine(QPointF(20, 6), QPointF(20, 10));
    // Without a pen the three marks are plain filled blocks; the tile's white pen would otherwise
    // outline them.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#FFFF00"));
    p.drawRect(QRectF(10, 16, 4, 3));
    p.setBrush(QColor("#FF8080"));
    p.drawRect(QRectF(18, 16, 4, 3));
    p.setBrush(QColor("#A6CAF0"));
    p.drawRect(QRectF(10, 20.5, 4, 3));
    return img;
}

QImage ikonaLista(int r) {
    QImage img = plotno(r);
    QPainter p;
    kafelek(img, p, r);
    for (int i = 0; i < 3; ++i) {
        const qreal y = 10 + i * 6;
        // The round cap turns a point into a dot as wide as the pen, 2.2 units. The rows lie at y
        // = 10, 16 and 22.
        p.drawPoint(QPointF(9, y));
        p.drawLine(QPointF(13, y), QPointF(24, y));
    }
    return img;
}

QImage ikonaUstawienia(int r) {
    QImage img = plotno(r);
    QPainter p;
    kafelek(img, p, r);
    const QPointF s(16, 16);
    for (int i = 0; i < 8; ++i) {
        // Saving and restoring around each tooth keeps the rotations from adding up and brings
        // back the tile's pen for the two circles.
        p.save();
        p.translate(s);
        p.rotate(i * 45);
        p.setPen(QPen(Qt::white, 3.4, Qt::SolidLine, Qt::FlatCap));
        // With a flat cap the tooth spans exactly 7 to 10 units from the centre. The ring drawn
        // later reaches 7.6 with its stroke, so the teeth join it.
        p.drawLine(QPointF(0, -7), QPointF(0, -10));
        p.restore();
    }
    p.drawEllipse(s, 6.5, 6.5);
    p.drawEllipse(s, 2.5, 2.5);
    return img;
}

QImage ikonaImieniny(int r) {
    QImage img = plotno(r);
    QPainter p;
    kafelek(img, p, r);
    // a flower
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#00FFFF"));
    for (int i = 0; i < 5; ++i) {
        p.save();
        p.translate(16, 13);
        // Five petals 72 degrees apart make the full turn. Each reaches from 0.9 to 8.1 units from
        // the centre, and the yellow disc, painted afterwards, covers their inner ends.
        p.rotate(i * 72);
        p.drawEllipse(QPointF(0, -4.5), 2.8, 3.6);
        p.restore();
    }
    p.setBrush(QColor("#FFFF00"));
    p.drawEllipse(QPointF(16, 13), 2.6, 2.6);
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 19), QPointF(16, 27));
    p.drawLine(QPointF(16, 24), QPointF(20, 21));
    return img;
}

QImage ikonaKalkulator(int r) {
    QImage img = plotno(r);
    QPainter p;
    kafelek(img, p, r);
    p.drawRoundedRect(QRectF(9, 6, 14, 20), 2, 2);
    p.drawRect(QRectF(12, 9, 8, 4));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            p.drawRect(QRectF(12 + j * 5, 15.5 + i * 3.5, 3, 2.2));
    return img;
}

QImage ikonaKopia(int r) {
    QImage img = plotno(r);
    QPainter p;
    kafelek(img, p, r);
    // a floppy disk
    QPainterPath d;
    d.moveTo(8, 7);
    d.lineTo(21, 7);
    d.lineTo(25, 11);
    d.lineTo(25, 25);
    d.lineTo(8, 25);
    d.closeSubpath();
    p.drawPath(d);
    // The shutter shares the top edge at y = 7 and the label below shares the bottom edge at y =
    // 25. With no brush set, the body's outline stays visible under both.
    p.drawRect(QRectF(12, 7, 8, 5));
    p.drawRect(QRectF(11.5, 17, 10, 8));
    return img;
}

QImage ikonaInfo(int r) {
    QImage img = plotno(r);
    QPainter p;
    kafelek(img, p, r);
    p.drawEllipse(QPointF(16, 16), 10, 10);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 15), QPointF(16, 21));
    // The 3-unit pen makes this point the dot of the letter: it ends at y = 12, and the stem with
    // its round cap begins at 13.5.
    p.drawPoint(QPointF(16, 10.5));
    return img;
}

} // namespace

int main(int argc, char** argv) {
    // The core application is enough here: the painting goes to QImage and draws no text, so no
    // fonts or windows are needed.
    QCoreApplication app(argc, argv);
    // "--logo <size> <file.png>": the logo alone, for the desktop's icon theme.
    if (argc == 4 && qstrcmp(argv[1], "--logo") == 0) {
        // toInt() returns 0 for text that is not a number, so the r > 0 test below turns that into
        // exit code 1 before any drawing.
        const int r = QByteArray(argv[2]).toInt();
        const QString plik = QString::fromLocal8Bit(argv[3]);
        // Saving does not create folders, so the parent of the target is made first.
        QDir().mkpath(QFileInfo(plik).path());
        return r > 0 && logo(r).save(plik, "PNG") ? 0 : 1;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: rysuj_ikony <folder> | rysuj_ikony --logo <size> <file.png>\n");
        return 2;
    }
    QDir dir(QString::fromLocal8Bit(argv[1]));
    dir.mkpath(".");
    // The && chain stops at the first picture that cannot be saved: later ones are then not
    // written, and the exit code 1 reports it.
    bool ok1 = logo(32).save(dir.filePath("logo.ico"), "ICO") &&
               logo(64).save(dir.filePath("logo.png"), "PNG") &&
               lupa(24).save(dir.filePath("lupa.png"), "PNG") && ok(24).save(dir.filePath("ok.png"), "PNG") &&
               plus(24).save(dir.filePath("plus.png"), "PNG") &&
               strzalka(24, true).save(dir.filePath("gora.png"), "PNG") &&
               strzalka(24, false).save(dir.filePath("dol.png"), "PNG") &&
               ikonaKalendarz(32).save(dir.filePath("kalendarz.png"), "PNG") &&
               ikonaLista(32).save(dir.filePath("lista.png"), "PNG") &&
               ikonaUstawienia(32).save(dir.filePath("ustawienia.png"), "PNG") &&
               ikonaImieniny(32).save(dir.filePath("imieniny.png"), "PNG") &&
               ikonaKalkulator(32).save(dir.filePath("kalkulator.png"), "PNG") &&
               ikonaKopia(32).save(dir.filePath("kopia.png"), "PNG") &&
               ikonaInfo(32).save(dir.filePath("info.png"), "PNG");
    return ok1 ? 0 : 1;
}
