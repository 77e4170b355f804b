// Draws the splash picture Quillbrook.bmp (451 x 325) that the login and about windows show. The
// windows put their texts on it: the company's name on the light top right, the login fields, the
// version and the status text on the dark band from y 192 to 262.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// Paints the picture layer by layer with one QPainter and writes it as a BMP to the path given as
// the first argument. The three background fills go first, then two sets of wave lines, the quill
// and the title; each layer covers the ones before it, so the drawing order in main decides what
// shows. Every step reads the same size and band constants, so moving the band bounds moves the
// area the windows write on.
constexpr int Width = 451;
constexpr int Height = 325;
constexpr int BandTop = 192;
constexpr int BandBottom = 262;

void DrawBackground(QPainter &p)
{
    QLinearGradient sky(0, 0, 0, BandTop);
    sky.setColorAt(0, QColor(0xf8, 0xfa, 0xfd));
    sky.setColorAt(1, QColor(0xd9, 0xe6, 0xf2));
    p.fillRect(0, 0, Width, BandTop, sky);

    // This gradient runs diagonally from (0, 192) to (451, 262), so the band darkens toward the
    // left edge and lightens toward the right; the sky and ground gradients are purely vertical.
    QLinearGradient band(0, BandTop, Width, BandBottom);
    band.setColorAt(0, QColor(0x1b, 0x34, 0x57));
    band.setColorAt(1, QColor(0x2c, 0x55, 0x80));
    p.fillRect(0, BandTop, Width, BandBottom - BandTop, band);

    QLinearGradient ground(0, BandBottom, 0, Height);
    ground.setColorAt(0, QColor(0xe4, 0xed, 0xf6));
    ground.setColorAt(1, QColor(0xf8, 0xfa, 0xfd));
    p.fillRect(0, BandBottom, Width, Height - BandBottom, ground);
}

// A few gentle waves: the brook.
void DrawWaves(QPainter &p, int top, int count, const QColor &color)
{
    // Each line starts at x -10 and adds 40-wide curves until x passes 490, so it runs past both
    // edges with no visible end. Lines lie 7 px apart, and the alpha drops by 45 per line: the
    // calls with 3 and 4 lines give 200, 155, 110 and 65.
    for (int i = 0; i < count; ++i) {
        QPainterPath wave;
        const int y = top + i * 7;
        wave.moveTo(-10, y);
        for (int x = -10; x < Width + 40; x += 40)
            wave.cubicTo(x + 10, y - 4, x + 30, y + 4, x + 40, y);
        QColor c = color;
        c.setAlpha(200 - i * 45);
        p.setPen(QPen(c, 1.6));
        p.drawPath(wave);
    }
}

// A feather pen leaning to the right, its nib on the brook.
void DrawQuill(QPainter &p)
{
    // Save and restore keep the move and the 24 degree clockwise turn to the quill alone; inside,
    // (0, 0) is the nib and the vane grows toward negative y.
    p.save();
    p.translate(54, 174);
    p.rotate(24);
    QPainterPath vane;
    vane.moveTo(0, 0);
    vane.cubicTo(-22, -40, -20, -100, 4, -140);
    vane.cubicTo(22, -100, 24, -40, 0, 0);
    QLinearGradient fill(-20, 0, 20, -140);
    fill.setColorAt(0, QColor(0x2c, 0x6e, 0x9e));
    fill.setColorAt(1, QColor(0x8f, 0xc4, 0xe4));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(vane);
    p.setPen(QPen(QColor(0xf4, 0xf8, 0xfc), 1.4));
    p.drawLine(QPointF(0, 4), QPointF(3, -136));
    // Eight pairs of barbs, 14 px apart up the shaft, lean up to the left and right and grow 0.6
    // px shorter on each step toward the tip.
    for (int i = 1; i < 9; ++i) {
        const double y = -14.0 * i;
        p.drawLine(QPointF(1, y), QPointF(-12 + i * 0.6, y - 10));
        p.drawLine(QPointF(1.5, y - 6), QPointF(13 - i * 0.6, y - 16));
    }
    p.setPen(QPen(QColor(0x1b, 0x34, 0x57), 2.2));
    p.drawLine(QPointF(0, 0), QPointF(-1, 14));
    p.restore();
}

void DrawTitle(QPainter &p)
{
    QFont title(QStringLiteral("NanumGothic"));
    title.setPixelSize(44);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(0x1b, 0x34, 0x57));
    p.drawText(QPointF(128, 128), QStringLiteral("Quillbrook"));

    QFont subtitle(QStringLiteral("NanumGothic"));
    subtitle.setPixelSize(14);
    p.setFont(subtitle);
    p.setPen(QColor(0x3f, 0x5f, 0x82));
    p.drawText(QPointF(132, 154), QStringLiteral("판매 · 구매 · 재고 장부"));
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        qCritical("usage: qb_makesplash <output.bmp>");
        return 2;
    }
    // Format_RGB32 has no alpha, which suits BMP. The three fills cover all 325 rows, so no
    // uninitialised pixel of the QImage is saved.
    QImage image(Width, Height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    DrawBackground(painter);
    DrawWaves(painter, 172, 3, QColor(0x5d, 0x9b, 0xc9));
    DrawWaves(painter, 282, 4, QColor(0xa9, 0xc6, 0xe0));
    DrawQuill(painter);
    DrawTitle(painter);
    painter.end();
    return image.save(QString::fromLocal8Bit(argv[1]), "BMP") ? 0 : 1;
}
