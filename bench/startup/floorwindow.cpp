// SPDX-License-Identifier: MIT
// The floor the calculator's start-up is compared against: a plain Qt Widgets
// window of the same client size, position and background, holding the same
// kinds of widgets, with no logic of its own. Whatever the calculator costs
// above this is ours to explain.
#include <QApplication>
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPolygon>
#include <QPushButton>
#include <QRect>
#include <QWidget>

namespace {

// Drawn in code so that the floor reads no file and no resource at start-up.
QPixmap drawTriangle()
{
    QPixmap pixmap(160, 120);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::darkBlue, 2));
    painter.setBrush(QColor(255, 255, 200));
    painter.drawPolygon(QPolygon({QPoint(12, 108), QPoint(148, 108), QPoint(12, 12)}));
    painter.drawRect(12, 96, 12, 12);
    return pixmap;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Floor"));
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(166, 202, 240));
    window.setPalette(palette);
    window.setAutoFillBackground(true);

    // Laid out like the calculator, so that the probe's sample points in the
    // margins fall on bare background in both windows.
    const struct {
        const char* text;
        QRect geometry;
        int pixelSize;
        bool bold;
    } labels[] = {
        {"1. Odvesna", {8, 119, 76, 20}, 16, true},
        {"2. Odvesna", {8, 159, 76, 20}, 16, true},
        {"Prepona", {8, 195, 56, 20}, 16, true},
        {"Výsledok", {8, 272, 64, 20}, 16, true},
        {"Pytagorova Veta", {104, 8, 264, 43}, 37, true},
        {"Do poľa, ktoré chcete vypočítať zadajte nulu a do ostatných polí vaše čisla.", {8, 72, 456, 20}, 16, false},
    };
    for (const auto& label : labels) {
        auto* widget = new QLabel(QString::fromUtf8(label.text), &window);
        QFont face(QStringLiteral("Times New Roman"));
        face.setPixelSize(label.pixelSize);
        face.setBold(label.bold);
        widget->setFont(face);
        widget->setGeometry(label.geometry);
    }
    auto* picture = new QLabel(&window);
    picture->setPixmap(drawTriangle());
    picture->setGeometry(250, 150, 160, 120);

    for (const int y : {119, 159, 200}) {
        auto* edit = new QLineEdit(&window);
        edit->setGeometry(96, y, 80, 23);
    }
    auto* compute = new QPushButton(QStringLiteral("Prepočítať"), &window);
    compute->setGeometry(96, 232, 80, 25);
    auto* clear = new QPushButton(QStringLiteral("Znovu"), &window);
    clear->setGeometry(96, 312, 80, 24);

    // move() on a top-level widget places its outer frame, as the calculator's does.
    window.move(371, 116);
    window.resize(480, 353);
    window.show();
    return application.exec();
}
