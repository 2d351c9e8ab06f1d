// SPDX-License-Identifier: MIT
// The theorem follows the pixel ratio of the screen its window is on: moved
// from a screen at ratio 1 to one at ratio 2 the window draws the twice-size
// rendering, pixel for pixel, and moved back the natural one. An X server
// cannot give two screens different ratios, so this runs on Qt's offscreen
// platform with two screens configured that way.
#include "unit1/qt/controls/timage.h"
#include "unit1/qt/tform1.h"

#include "appshell/tapplication.h"

#include <QImage>
#include <QScreen>
#include <QTemporaryFile>
#include <QTest>
#include <QWindow>

namespace {

const QRgb kSkyBlue = qRgb(166, 202, 240);

QScreen* screenNamed(const QString& name)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == name)
            return screen;
    return nullptr;
}

// The share of the picture's pixels that the window does not show as the
// given rendering laid over the background.
double differingShare(const QImage& window, const QString& rendering, qreal ratio)
{
    const QImage picture = QImage(rendering).convertToFormat(QImage::Format_ARGB32);
    const QPoint origin = QPoint(200, 119) * ratio;
    if (picture.isNull() || !window.rect().contains(QRect(origin, picture.size())))
        return 1;
    int differing = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb source = picture.pixel(x, y);
            const QRgb shown = window.pixel(origin + QPoint(x, y));
            const double alpha = qAlpha(source) / 255.0;
            const auto off = [alpha](int top, int bottom, int seen) {
                return qAbs(qRound(top * alpha + bottom * (1 - alpha)) - seen);
            };
            differing += qMax(qMax(off(qRed(source), qRed(kSkyBlue), qRed(shown)),
                                   off(qGreen(source), qGreen(kSkyBlue), qGreen(shown))),
                              off(qBlue(source), qBlue(kSkyBlue), qBlue(shown))) > 8;
        }
    return double(differing) / (picture.width() * picture.height());
}

}  // namespace

class Form1Picture : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(screenNamed("normal") && screenNamed("dense"));
        QCOMPARE(screenNamed("normal")->devicePixelRatio(), 1.0);
        QCOMPARE(screenNamed("dense")->devicePixelRatio(), 2.0);
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
    }

    void followsTheScreensPixelRatio_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QString>("rendering");
        // In this order, each row moving the window on from where the last
        // left it.
        QTest::newRow("to ratio 1") << "normal" << 1.0 << ":/theorem.png";
        QTest::newRow("to ratio 2") << "dense" << 2.0 << ":/theorem@2x.png";
        QTest::newRow("back to ratio 1") << "normal" << 1.0 << ":/theorem.png";
    }

    void followsTheScreensPixelRatio()
    {
        QFETCH(QString, screen);
        QFETCH(qreal, ratio);
        QFETCH(QString, rendering);
        Form1->windowHandle()->setScreen(screenNamed(screen));
        QTRY_COMPARE(Form1->devicePixelRatioF(), ratio);

        QCOMPARE(Form1->Image1->shownRatio(), ratio);
        const QPixmap held = Form1->Image1->pixmap();
        QCOMPARE(held.devicePixelRatio(), ratio);
        QCOMPARE(held.size(), QSize(220, 178) * ratio);
        const QImage window = Form1->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(window.size(), QSize(480, 353) * ratio);
        const double share = differingShare(window, rendering, ratio);
        QVERIFY2(share < 0.005, qPrintable(QStringLiteral("%1 % of the picture differs").arg(share * 100)));
    }

    // The picture is read for the screen the window is on when the picture
    // is set; a window first shown elsewhere shows the rendering for where it
    // is shown.
    void firstShownOnAnotherScreen_data()
    {
        QTest::addColumn<QString>("setOn");
        QTest::addColumn<QString>("shownOn");
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("set at ratio 1, shown at 2") << "normal"
                                                    << "dense" << 2.0;
        QTest::newRow("set at ratio 2, shown at 1") << "dense"
                                                    << "normal" << 1.0;
    }

    void firstShownOnAnotherScreen()
    {
        QFETCH(QString, setOn);
        QFETCH(QString, shownOn);
        QFETCH(qreal, ratio);
        QWidget window;
        window.setScreen(screenNamed(setOn));
        window.resize(240, 200);
        auto* image = new TImage(&window);
        image->setGeometry(0, 0, 220, 178);
        image->setPicture(QStringLiteral(":/theorem.png"));
        QCOMPARE(window.devicePixelRatioF(), 3 - ratio);  // read for the first screen

        window.setScreen(screenNamed(shownOn));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.devicePixelRatioF(), ratio);
        QCOMPARE(image->shownRatio(), ratio);
        QCOMPARE(image->pixmap().devicePixelRatio(), ratio);
        QCOMPARE(image->pixmap().size(), QSize(220, 178) * ratio);
    }
};

int main(int argc, char** argv)
{
    // Two screens side by side, the second at twice the pixel density.
    QTemporaryFile screens;
    if (!screens.open())
        return 1;
    screens.write(R"({"screens": [
        {"name": "normal", "width": 1280, "height": 1024, "logicalDpi": 96, "dpr": 1},
        {"name": "dense", "width": 2560, "height": 1600, "logicalDpi": 96, "dpr": 2}]})");
    screens.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());

    TApplication application(argc, argv);
    Application->Initialize();
    Application->CreateForm(Form1);
    Form1Picture test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_form1picture.moc"
