// SPDX-License-Identifier: MIT
// The window under colour schemes whose window text is light: the labels over
// the sky blue stay readable (the scheme's text colour where it contrasts
// with sky blue by 4.5:1, black otherwise), while the fields and buttons take
// the scheme's colours and the instruction line keeps its own.
#include "unit1/qt/tform1.h"

#include "appshell/tapplication.h"

#include "appcore/labelcolour.h"

#include "patience.h"

#include <QDir>
#include <QImage>
#include <QTest>

namespace {

const QColor skyBlue(166, 202, 240);
const QColor navy(0, 0, 128);
const char* const kSkyBlueLabels[] = {"Label1", "Label2", "Label3", "Label4", "Label5"};

// Fusion's colours for a dark scheme, with the window text given.
QPalette darkScheme(const QColor& windowText)
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(53, 53, 53));
    palette.setColor(QPalette::WindowText, windowText);
    palette.setColor(QPalette::Base, QColor(42, 42, 42));
    palette.setColor(QPalette::AlternateBase, QColor(66, 66, 66));
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Button, QColor(53, 53, 53));
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::Highlight, QColor(42, 130, 218));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, QColor(127, 127, 127));
    return palette;
}

appcore::Rgb rgbOf(QRgb pixel)
{
    return {static_cast<unsigned char>(qRed(pixel)), static_cast<unsigned char>(qGreen(pixel)),
            static_cast<unsigned char>(qBlue(pixel))};
}

QString describe(QRgb pixel)
{
    return QStringLiteral("rgb(%1, %2, %3)").arg(qRed(pixel)).arg(qGreen(pixel)).arg(qBlue(pixel));
}

// The label's ink: of the pixels its text covers, the one that stands out
// most from sky blue (a glyph's stem, which the text colour covers fully).
QRgb inkOf(const QImage& image, const QRect& label)
{
    QRgb ink = skyBlue.rgb();
    double strongest = 1;
    for (int y = label.top(); y <= label.bottom(); ++y)
        for (int x = label.left(); x <= label.right(); ++x)
            if (const double contrast = appcore::ContrastRatio(rgbOf(image.pixel(x, y)), appcore::clSkyBlue);
                contrast > strongest) {
                strongest = contrast;
                ink = image.pixel(x, y);
            }
    return ink;
}

double luminanceOf(const QImage& image, const QRect& area)
{
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            sum += qGray(image.pixel(x, y));
    return sum / (area.width() * area.height());
}

}  // namespace

class Form1DarkScheme : public QObject {
    Q_OBJECT

public:
    explicit Form1DarkScheme(TForm1* form) : m_form(form) {}

private:
    TForm1* m_form;
    QPalette m_systemPalette;

    QImage grabUnder(const QPalette& palette)
    {
        QApplication::setPalette(palette);
        QApplication::processEvents();
        return m_form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    QRect rectOf(const char* name) const { return m_form->findChild<QWidget*>(QLatin1String(name))->geometry(); }

    void keepPicture(const QImage& image, const QString& name) const
    {
        const QString folder = qEnvironmentVariable("PYTAGORAS_SHOT_DIR");
        if (!folder.isEmpty())
            image.save(QDir(folder).filePath(name));
    }

private slots:
    void initTestCase()
    {
        m_systemPalette = QApplication::palette();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form, desktop::kPatienceMs));
    }

    void cleanup() { QApplication::setPalette(m_systemPalette); }

    void labelsDrawInAReadableColour_data()
    {
        QTest::addColumn<QColor>("windowText");
        QTest::addColumn<QColor>("drawn");
        QTest::newRow("dark scheme's white: 1.7:1, black") << QColor(Qt::white) << QColor(Qt::black);
        QTest::newRow("dim scheme's grey: 2.4:1, black") << QColor(127, 127, 127) << QColor(Qt::black);
        QTest::newRow("navy text: 9.4:1, kept") << navy << navy;
        QTest::newRow("near-black text: 8.9:1, kept") << QColor(35, 38, 39) << QColor(35, 38, 39);
    }

    void labelsDrawInAReadableColour()
    {
        QFETCH(QColor, windowText);
        QFETCH(QColor, drawn);
        const QImage image = grabUnder(darkScheme(windowText));
        if (windowText == Qt::white)
            keepPicture(image, QStringLiteral("form1-dark.png"));
        for (const char* name : kSkyBlueLabels) {
            const QRgb ink = inkOf(image, rectOf(name));
            const double contrast = appcore::ContrastRatio(rgbOf(ink), appcore::clSkyBlue);
            const QString why = QStringLiteral("%1: ink %2, %3:1").arg(name, describe(ink)).arg(contrast, 0, 'f', 2);
            QVERIFY2(contrast >= 4.5, qPrintable(why));
            QCOMPARE(describe(ink), describe(drawn.rgb()));
        }
    }

    // Drawn in black for the scheme, the labels are the very pixels they are
    // under a scheme whose window text is black.
    void readableLabelsLookAsUnderBlackText()
    {
        const QImage black = grabUnder(darkScheme(Qt::black));
        const QImage white = grabUnder(darkScheme(Qt::white));
        for (const char* name : kSkyBlueLabels) {
            const QRect label = rectOf(name);
            QVERIFY2(black.copy(label) == white.copy(label), name);
        }
    }

    void fieldsAndButtonsFollowTheScheme()
    {
        const QImage light = grabUnder(m_systemPalette);
        const QImage dark = grabUnder(darkScheme(Qt::white));
        // Inside Edit1, clear of its frame and of the text cursor.
        const QRect edit1 = rectOf("Edit1");
        const QPoint inField(edit1.right() - 8, edit1.center().y());
        QCOMPARE(describe(dark.pixel(inField)), describe(qRgb(42, 42, 42)));
        QCOMPARE(describe(light.pixel(inField)), describe(m_systemPalette.color(QPalette::Base).rgb()));
        // Button1's face beside its caption.
        const QRect button1 = rectOf("Button1");
        const QRect face(button1.left() + 4, button1.top() + 4, 6, button1.height() - 8);
        QVERIFY2(luminanceOf(dark, face) < 90, "the button's face is dark");
        QVERIFY2(luminanceOf(light, face) > 160, "the button's face is light");
        // The instruction line keeps its white on navy.
        QCOMPARE(describe(dark.pixel(rectOf("Label6").topLeft())), describe(navy.rgb()));
        // The window's background stays sky blue.
        QCOMPARE(describe(dark.pixel(0, 0)), describe(skyBlue.rgb()));
    }
};

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    Application->Initialize();
    Application->CreateForm(Form1);
    Form1DarkScheme test(Form1);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_form1darkscheme.moc"
