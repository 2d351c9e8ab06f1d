// SPDX-License-Identifier: MIT
// The real program on a desktop that scales: at 125 %, 150 % and 200 % the
// window must be the window at 100 %, enlarged. The test looks at what the
// X server shows: the window's size, its picture shrunk back to 100 % beside
// the picture at 100 % (text drawn at the wrong size, a control clipped or
// two controls overlapping change it), and at 200 % the theorem drawn from
// its twice-size rendering, not enlarged from the small one.
#include "desktopdriver.h"
#include "windowpicture.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QTest>

namespace {

const QString kProgram = QStringLiteral(PYTAGORAS_PATH);
const QString kWindowTitle = QStringLiteral("Pytagorova Veta Dorvan");
const QSize kClientSize(480, 353);
const QRgb kSkyBlue = qRgb(166, 202, 240);

// The desktop's resolution as an X desktop publishes it: the resource
// Xft.dpi on the root window, as xrdb -merge leaves it. 0 removes it.
bool setXftDpi(int dpi)
{
    QStringList arguments{"-root"};
    if (dpi > 0)
        arguments << "-format"
                  << "RESOURCE_MANAGER"
                  << "8s"
                  << "-set"
                  << "RESOURCE_MANAGER" << QStringLiteral("Xft.dpi:\t%1\n").arg(dpi);
    else
        arguments << "-remove"
                  << "RESOURCE_MANAGER";
    return QProcess::execute(QStringLiteral("xprop"), arguments) == 0;
}

// This test's environment without the settings that scale a Qt program, plus
// the given ones ("NAME=value").
QProcessEnvironment environmentWith(const QStringList& settings)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_ENABLE_HIGHDPI_SCALING", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
                             "QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_FONT_DPI", "QT_USE_PHYSICAL_DPI"})
        environment.remove(QString::fromLatin1(name));
    for (const QString& setting : settings)
        environment.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
    return environment;
}

// The client area of the program's window once the server shows it and it
// has painted, in the server's pixels; null, and *missing says what did not
// come in time, otherwise.
QImage shownWindow(const QProcessEnvironment& environment, QString* missing)
{
    desktop::RunningProgram program(kProgram, {}, environment);
    const QString window = desktop::waitForWindow(kWindowTitle);
    if (window.isEmpty()) {
        *missing = QStringLiteral("the window is not mapped");
        return {};
    }
    // Qt hands the server the whole window at once: when the bottom right
    // corner shows the background, everything is there. The same picture
    // twice in a row shows that the window has its size and stays so.
    QImage previous;
    const QImage picture = desktop::waitForPicture(window, [&previous](const QImage& shown) {
        const bool steady = shown == previous;
        previous = shown;
        return steady && shown.pixel(shown.width() - 2, shown.height() - 2) == kSkyBlue;
    });
    if (picture.isNull())
        *missing = QStringLiteral("the window is mapped but does not show its painted background steadily");
    return picture;
}

// Keeps a picture where whoever reads the test's output can look at it.
QString keep(const QImage& picture, const QString& name)
{
    const QString path = QDir::temp().filePath(QStringLiteral("tst_form1scaling-%1.png").arg(name));
    picture.save(path);
    return path;
}

int channelDistance(QRgb a, QRgb b)
{
    return qMax(qMax(qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b))), qAbs(qBlue(a) - qBlue(b)));
}

// The parts of the window at 100 %, each with the controls it holds.
const struct {
    const char* name;
    QRect area;
} kParts[] = {
    {"title line", {104, 8, 272, 48}},   {"instruction line", {8, 72, 472, 24}}, {"captions", {8, 116, 80, 104}},
    {"fields", {96, 116, 80, 112}},      {"compute button", {96, 232, 80, 28}},  {"result line", {8, 272, 80, 24}},
    {"clear button", {96, 312, 80, 28}}, {"picture", {200, 116, 220, 184}},
};

// Each part compared at a quarter of the resolution, where text and lines
// drawn at another size and shrunk back differ little (the mean colour
// distance of well-scaled windows stays below 8 of 255), while a control or
// glyph where the window at 100 % shows none differs a lot (above 18).
QStringList partsThatDiffer(const QImage& reference, const QImage& shrunk)
{
    constexpr double kMostMeanDistance = 12;
    const QSize coarseSize = reference.size() / 4;
    const QImage a = reference.scaled(coarseSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage b = shrunk.scaled(coarseSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QStringList differing;
    for (const auto& part : kParts) {
        const QRect area(part.area.topLeft() / 4, part.area.size() / 4);
        double sum = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                sum += (qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q))) / 3.0;
            }
        const double mean = sum / (area.width() * area.height());
        if (mean > kMostMeanDistance)
            differing << QStringLiteral("%1 (mean distance %2)").arg(QLatin1String(part.name)).arg(mean, 0, 'f', 1);
    }
    return differing;
}

// Whether the theorem in a window at 200 % is its twice-size rendering laid
// over the background pixel for pixel. The small rendering enlarged differs
// strongly at every edge (about 7 % of the pixels).
bool pictureIsSharp(const QImage& window)
{
    const QImage picture = QImage(QStringLiteral(":/theorem@2x.png")).convertToFormat(QImage::Format_ARGB32);
    const QPoint origin(400, 238);  // the picture's corner at (200, 119), doubled
    if (picture.isNull() || !window.rect().contains(QRect(origin, picture.size())))
        return false;
    int differing = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb source = picture.pixel(x, y);
            const double alpha = qAlpha(source) / 255.0;
            const auto over = [alpha](int top, int bottom) { return qRound(top * alpha + bottom * (1 - alpha)); };
            const QRgb expected = qRgb(over(qRed(source), qRed(kSkyBlue)), over(qGreen(source), qGreen(kSkyBlue)),
                                       over(qBlue(source), qBlue(kSkyBlue)));
            differing += channelDistance(expected, window.pixel(origin + QPoint(x, y))) > 8;
        }
    return differing <= picture.width() * picture.height() / 200;
}

}  // namespace

class Form1Scaling : public QObject {
    Q_OBJECT

    QImage m_reference;

private slots:
    void initTestCase()
    {
        QVERIFY(setXftDpi(0));
        QString missing;
        m_reference = shownWindow(environmentWith({}), &missing);
        QVERIFY2(!m_reference.isNull(), qPrintable("at 100 %: " + missing));
        QCOMPARE(m_reference.size(), kClientSize);
    }

    void cleanup() { setXftDpi(0); }

    // The last rows are faults the comparison must see: the program as it was
    // with Qt's scaling switched off, and a window whose fields and buttons
    // take a font scaled once by the desktop and once more by Qt.
    void windowIsTheWindowAt100Enlarged_data()
    {
        QTest::addColumn<int>("xftDpi");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("enlargedWell");
        QTest::newRow("X desktop at 125 %") << 120 << QStringList() << 1.25 << true;
        QTest::newRow("X desktop at 150 %") << 144 << QStringList() << 1.5 << true;
        QTest::newRow("X desktop at 200 %") << 192 << QStringList() << 2.0 << true;
        QTest::newRow("QT_SCALE_FACTOR=2") << 0 << QStringList{"QT_SCALE_FACTOR=2"} << 2.0 << true;
        QTest::newRow("fault: 200 %, scaling switched off")
            << 192 << QStringList{"QT_ENABLE_HIGHDPI_SCALING=0"} << 2.0 << false;
        QTest::newRow("fault: 200 %, fonts of fields and buttons scaled twice")
            << 192 << QStringList{"QT_ENABLE_HIGHDPI_SCALING=0", "QT_SCALE_FACTOR=2"} << 2.0 << false;
    }

    void windowIsTheWindowAt100Enlarged()
    {
        QFETCH(int, xftDpi);
        QFETCH(QStringList, environment);
        QFETCH(double, scale);
        QFETCH(bool, enlargedWell);
        QVERIFY(setXftDpi(xftDpi));
        QString missing;
        const QImage picture = shownWindow(environmentWith(environment), &missing);
        QVERIFY2(!picture.isNull(), qPrintable(missing));

        QStringList faults;
        const QSize expected(qRound(kClientSize.width() * scale), qRound(kClientSize.height() * scale));
        if (qAbs(picture.width() - expected.width()) > 2 || qAbs(picture.height() - expected.height()) > 2)
            faults << QStringLiteral("client area %1 x %2, not %3 x %4")
                          .arg(picture.width())
                          .arg(picture.height())
                          .arg(expected.width())
                          .arg(expected.height());
        const QImage shrunk = picture.scaled(kClientSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        faults << partsThatDiffer(m_reference, shrunk);
        if (scale == 2 && !pictureIsSharp(picture))
            faults << QStringLiteral("the theorem is not its twice-size rendering");

        if (enlargedWell && !faults.isEmpty()) {
            const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("\\W+"), "-");
            QFAIL(qPrintable(faults.join("; ") + "; pictures: " + keep(m_reference, "100") + ", " +
                             keep(picture, name) + ", " + keep(shrunk, name + "-shrunk")));
        }
        QVERIFY2(enlargedWell || !faults.isEmpty(), "the faulty window is told apart");
    }
};

int main(int argc, char** argv)
{
    // This process only looks: its pictures are in the server's pixels.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QGuiApplication application(argc, argv);
    Form1Scaling test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_form1scaling.moc"
