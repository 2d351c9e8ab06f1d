// SPDX-License-Identifier: MIT
// What the main window looks like: where it and its controls sit, their texts
// and fonts, and the pixels it paints (background, instruction band, picture
// over the result line).
#include "unit1/qt/tform1.h"

#include "appshell/tapplication.h"

#include "unit1/tform1definition.h"

#include "patience.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QTest>

#include <map>
#include <string>

namespace {

const QColor skyBlue(166, 202, 240);
const QColor navy(0, 0, 128);

// Serves twice: as the expected text of Label6 and as the string whose measured size gives the
// navy band.
const QString instruction =
    QStringLiteral("Do poľa, ktoré chcete vypočítať zadajte nulu a do ostatných polí vaše čisla.");

// The label fonts as the window asks for them, built here on their own so a
// wrong font in the window shows as a wrong size.
QFont labelFont(int pixels, bool bold)
{
    // The size is set in pixels, not points, so the expected sizes do not shift with the screen's
    // resolution.
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// One line of text, measured as a label measures its caption, plus one.
QSize textSizePlusOne(const QFont& font, const QString& text)
{
    const QFontMetrics metrics(font);
    // TextExpandTabs makes a tab count as the space it takes up. For an empty text this gives a
    // width of 1 but still a full line's height, so the test of the empty caption states its own 1
    // by 1 instead of calling this.
    return {metrics.size(Qt::TextExpandTabs, text).width() + 1, metrics.height() + 1};
}

QString describe(QRgb pixel)
{
    // Comparing these strings instead of raw pixels makes a failure print its colours readably;
    // alpha is left out.
    return QStringLiteral("rgb(%1, %2, %3)").arg(qRed(pixel)).arg(qGreen(pixel)).arg(qBlue(pixel));
}

}  // namespace

// Test object around one shown window that its functions share. A test that changes a caption or
// the window's size takes its measurements, puts the old state back and only then compares,
// because a failing QCOMPARE or QVERIFY leaves the function at once and later tests expect the
// designed look.
class Form1Layout : public QObject {
    Q_OBJECT

public:
    explicit Form1Layout(TForm1* form) : m_form(form) {}

private:
    // Renders the window with its children but without the frame, so pixel (0, 0) is the client
    // area's top left corner. RGB32 has no transparency, which lets pixels be compared directly
    // with opaque colours.
    QImage grabClient() const { return m_form->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    QWidget* control(const QString& name) const { return m_form->findChild<QWidget*>(name); }

    TForm1* m_form;

private slots:
    void initTestCase()
    {
        m_form->show();
        // Exposure is enough here, as these tests look at geometry and painting and do not depend
        // on keyboard focus.
        QVERIFY(QTest::qWaitForWindowExposed(m_form, desktop::kPatienceMs));
    }

    void windowFrameSitsAtItsPlace()
    {
        // The window manager reports the frame after mapping the window.
        QTRY_COMPARE_WITH_TIMEOUT(m_form->frameGeometry().topLeft(), QPoint(371, 116), desktop::kPatienceMs);
        // The frame starts at (371, 116), so a client area starting further right or down shows
        // that the window really has a frame. size() in the next check leaves that frame out.
        QVERIFY(m_form->geometry().left() > 371 || m_form->geometry().top() > 116);
        QCOMPARE(m_form->size(), QSize(480, 353));
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Pytagorova Veta Dorvan"));
        QCOMPARE(m_form->windowState(), Qt::WindowNoState);
        QVERIFY(!(m_form->windowFlags() & Qt::WindowContextHelpButtonHint));
    }

    void controlsHaveTheirTextAndPlace_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("rect");

        const QFont bold16 = labelFont(16, true);
        // Labels take their size from their text, so a row gives the corner alone and measures the
        // rest with an independently built font.
        const auto label = [](const char* name, const QString& text, QPoint topLeft, const QFont& font) {
            QTest::newRow(name) << name << text << QRect(topLeft, textSizePlusOne(font, text));
        };
        label("Label1", QStringLiteral("1. Odvesna"), {8, 119}, bold16);
        label("Label2", QStringLiteral("2. Odvesna"), {8, 159}, bold16);
        label("Label3", QStringLiteral("Prepona"), {8, 195}, bold16);  // 5 above Edit3
        label("Label4", QStringLiteral("Výsledok"), {8, 272}, bold16);
        label("Label5", QStringLiteral("Pytagorova Veta"), {104, 8}, labelFont(37, true));
        label("Label6", instruction, {8, 72}, labelFont(16, false));

        // Fields take the height of "Fj" in their font plus 8; their width stays.
        const int fieldHeight = QFontMetrics(QApplication::font()).height() + 8;
        QTest::newRow("Edit1") << "Edit1" << QString() << QRect(96, 119, 80, fieldHeight);
        QTest::newRow("Edit2") << "Edit2" << QString() << QRect(96, 159, 80, fieldHeight);
        QTest::newRow("Edit3") << "Edit3" << QString() << QRect(96, 200, 80, fieldHeight);
        QTest::newRow("Button1") << "Button1" << QStringLiteral("Prepočítať") << QRect(96, 232, 80, 25);
        // Lower here means less tall: 24 pixels against the 25 of Button1. The row's title differs
        // from the control's name, which is why the name has a column of its own.
        QTest::newRow("Button2 is one pixel lower") << "Button2" << QStringLiteral("Znovu") << QRect(96, 312, 80, 24);
        QTest::newRow("Image1") << "Image1" << QString() << QRect(200, 119, 258, 210);
    }

    void controlsHaveTheirTextAndPlace()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QRect, rect);
        QWidget* widget = control(name);
        // Stops the row here if the name finds nothing, before the pointer is used.
        QVERIFY(widget);
        QCOMPARE(widget->geometry(), rect);
        // Reading the text as a property works alike for labels, fields and buttons. A widget
        // without such a property gives an invalid value, which turns into an empty string and so
        // matches the picture's row.
        QCOMPARE(widget->property("text").toString(), text);
    }

    // The data every other front end builds its window from is the window
    // this one shows: each control where the definition puts it, the fixed
    // sizes as given, the texts, fonts and tab order.
    void matchesTheSharedDefinition()
    {
        const auto& definition = unit1::TForm1Definition;
        QCOMPARE(QString::fromUtf8(definition.window.caption), m_form->windowTitle());
        QCOMPARE(QSize(definition.window.clientWidth, definition.window.clientHeight), m_form->size());
        QTRY_COMPARE_WITH_TIMEOUT(m_form->frameGeometry().topLeft(),
                                  QPoint(definition.window.left, definition.window.top), desktop::kPatienceMs);
        QWidget* previous = nullptr;
        for (const unit1::ControlDefinition& control : definition.controls) {
            const QString name = QString::fromUtf8(control.name);
            // this-> is needed because the loop variable control hides the member function.
            QWidget* widget = this->control(name);
            QVERIFY2(widget, qPrintable(name));
            const unit1::Rect& r = control.bounds;
            QCOMPARE(widget->pos(), QPoint(r.left, r.top));
            // A field's height follows the application font, so its width alone is compared with
            // the definition. Buttons and the picture are compared in full, and labels, sized by
            // their text, by position only.
            if (control.kind == unit1::ControlKind::Edit)
                QCOMPARE(widget->width(), r.width);
            if (control.kind == unit1::ControlKind::Button || control.kind == unit1::ControlKind::Image)
                QCOMPARE(widget->size(), QSize(r.width, r.height));
            if (control.kind != unit1::ControlKind::Edit && control.kind != unit1::ControlKind::Image)
                QCOMPARE(widget->property("text").toString(), QString::fromUtf8(control.text));
            if (control.kind == unit1::ControlKind::Label) {
                QCOMPARE(widget->font().family(), QString::fromUtf8(control.fontFamily));
                // The requested height is read from the label's own property, apart from the size
                // the font system finally picks, which labelFonts checks.
                QCOMPARE(widget->property("fontHeight").toInt(), control.fontHeight);
                QCOMPARE(widget->font().bold(), control.bold);
            }
            // Children are stacked in the definition's order, which is the
            // order in which the drawn ones paint.
            if (previous)
                QVERIFY2(m_form->children().indexOf(previous) < m_form->children().indexOf(widget), qPrintable(name));
            previous = widget;
        }
        // Tab order as the definition numbers it.
        std::map<int, QString> tabOrder;
        // The map sorts the controls by their tab number, whatever their order in the definition.
        // A negative number marks a control that is no tab stop.
        for (const unit1::ControlDefinition& control : definition.controls)
            if (control.tabOrder >= 0)
                tabOrder[control.tabOrder] = QString::fromUtf8(control.name);
        QWidget* widget = control(tabOrder.begin()->second);
        // Qt's focus chain also holds widgets that take no focus, so stepping one widget at a time
        // passes only if the tab stops follow one another directly. The step after the last stop
        // is taken but not checked, so the wrap is not covered here.
        for (const auto& [position, name] : tabOrder) {
            QCOMPARE(widget->objectName(), name);
            widget = widget->nextInFocusChain();
        }
    }

    void labelFonts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("bold");
        QTest::newRow("Label1") << "Label1" << 16 << true;
        QTest::newRow("Label4") << "Label4" << 16 << true;
        QTest::newRow("Label5") << "Label5" << 37 << true;
        QTest::newRow("Label6") << "Label6" << 16 << false;
    }

    void labelFonts()
    {
        QFETCH(QString, name);
        QFETCH(int, pixels);
        QFETCH(bool, bold);
        // QFontInfo describes the font actually found, where the widget's own font() would just
        // repeat what was asked for.
        const QFontInfo font(control(name)->font());
        QCOMPARE(font.pixelSize(), pixels);
        QCOMPARE(font.bold(), bold);
        QVERIFY(!font.italic() && !font.underline() && !font.strikeOut());
        // Without Times New Roman, fontconfig's metric-compatible serif stands in.
        QVERIFY2(QStringList({"Times New Roman", "Liberation Serif"}).contains(font.family()),
                 qPrintable(font.family()));
    }

    void backgroundIsSkyBlue_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::newRow("top left corner") << QPoint(0, 0);
        // The last pixel of a client area of 480 by 353.
        QTest::newRow("bottom right corner") << QPoint(479, 352);
        // Image1 spans columns 200 to 457, but the picture is 220 wide and ends at 419, so 440 is
        // in the control and beside the picture. Likewise the picture's 178 rows end at 296, above
        // the next row's 320.
        QTest::newRow("Image1, right of the picture") << QPoint(440, 200);
        QTest::newRow("Image1, below the picture") << QPoint(300, 320);
        QTest::newRow("inside the picture's triangle") << QPoint(200 + 122, 119 + 110);
        QTest::newRow("inside Label1, before the text") << QPoint(8, 119);
    }

    void backgroundIsSkyBlue()
    {
        QFETCH(QPoint, point);
        const QRgb pixel = grabClient().pixel(point);
        QCOMPARE(describe(pixel), describe(skyBlue.rgb()));
    }

    void instructionBandIsExactlyTextSized()
    {
        const QSize band = textSizePlusOne(labelFont(16, false), instruction);
        const QImage image = grabClient();
        // With a substitute face the line may run past the client area's
        // right edge, where it is cut off.
        const QRect inside = QRect(QPoint(8, 72), band) & image.rect();
        for (const QPoint corner : {inside.topLeft(), inside.topRight(), inside.bottomLeft(), inside.bottomRight()})
            QCOMPARE(describe(image.pixel(corner)), describe(navy.rgb()));
        // One pixel larger than the band on each side: it starts at (7, 71) instead of (8, 72),
        // and its size grows by two. Sky blue here and navy just inside fix the band's edges to
        // the pixel.
        const QRect outside = QRect(QPoint(7, 71), band + QSize(2, 2));
        for (const QPoint point :
             {outside.topLeft(), outside.topRight(), outside.bottomLeft(), outside.bottomRight(),
              QPoint(outside.left(), 80), QPoint(100, outside.bottom()), QPoint(outside.right(), 80)})
            if (image.rect().contains(point))
                QCOMPARE(describe(image.pixel(point)), describe(skyBlue.rgb()));

        int white = 0;
        // Counts pure white pixels only; the blended ones at the edges of the letters are left
        // out.
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                white += image.pixel(x, y) == qRgb(255, 255, 255);
        QVERIFY2(white > 100, "the instruction's text is white on the band");
    }

    // Sample points of the picture, by what they show, and the window pixel
    // they must give: the picture over sky blue, source-over.
    void pictureIsCompositedOverTheBackground_data()
    {
        QTest::addColumn<QPoint>("inPicture");
        QTest::newRow("small square's fill") << QPoint(100, 145);
        QTest::newRow("pink square's fill") << QPoint(160, 70);
        QTest::newRow("lilac square's fill") << QPoint(40, 60);
        QTest::newRow("inside the triangle") << QPoint(122, 110);
        QTest::newRow("left of the small square") << QPoint(40, 160);

        const QImage picture(QStringLiteral(":/theorem.png"));
        QPoint edge(-1, -1);
        // Takes the first half-transparent pixel, row by row, with alpha from 61 to 199. Both
        // loops stop once edge is set. If none is found, edge stays at (-1, -1) and the test's
        // check that the point lies in the picture fails.
        for (int y = 0; y < 130 && edge.x() < 0; ++y)
            for (int x = 0; x < picture.width() && edge.x() < 0; ++x)
                if (const int alpha = qAlpha(picture.pixel(x, y)); alpha > 60 && alpha < 200)
                    edge = QPoint(x, y);
        QTest::newRow("a smoothed edge") << edge;
    }

    void pictureIsCompositedOverTheBackground()
    {
        QFETCH(QPoint, inPicture);
        // In ARGB32 the colour channels are not premultiplied by alpha, which is what the formula
        // below expects.
        const QImage picture = QImage(QStringLiteral(":/theorem.png")).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(picture.size(), QSize(220, 178));
        QVERIFY(picture.rect().contains(inPicture));
        const QRgb source = picture.pixel(inPicture);
        const double alpha = qAlpha(source) / 255.0;
        // Alpha 0 gives the background and 1 the picture. In between, a channel of 100 at alpha
        // 0.5 over sky blue's green of 202 gives 50 + 101 = 151.
        const auto over = [alpha](int picture, int background) { return picture * alpha + background * (1 - alpha); };

        // The picture is drawn unscaled from Image1's corner, so picture point (100, 145) is
        // window pixel (300, 264).
        const QRgb shown = grabClient().pixel(QPoint(200, 119) + inPicture);
        const QString why =
            describe(shown) + " for " + describe(source) + QStringLiteral(" at alpha %1").arg(qAlpha(source));
        // A difference of up to 2 per channel leaves room for rounding while blending.
        QVERIFY2(qAbs(qRed(shown) - over(qRed(source), skyBlue.red())) <= 2, qPrintable(why));
        QVERIFY2(qAbs(qGreen(shown) - over(qGreen(source), skyBlue.green())) <= 2, qPrintable(why));
        QVERIFY2(qAbs(qBlue(shown) - over(qBlue(source), skyBlue.blue())) <= 2, qPrintable(why));
    }

    void longResultRunsUnderThePicture()
    {
        const std::string shortText = m_form->Label4->Caption();
        const QImage before = grabClient();
        std::string digits;
        for (int i = 0; i < 6; ++i)
            digits += "1234567890";
        m_form->Label4->SetCaption("Prepona je dlhá: " + digits + ",00");
        const QImage after = grabClient();
        const QRect label = m_form->Label4->geometry();
        // Restored before the first check, so a failure below does not leave the long text to
        // later tests.
        m_form->Label4->SetCaption(shortText);

        QCOMPARE(label.topLeft(), QPoint(8, 272));
        QVERIFY2(label.right() > 479, "the result line runs past the client area");

        // Columns of the result line that show text after and not before.
        const auto changedIn = [&](int left, int right) {
            // The two grabs differ in Label4's text alone, so a changed pixel is text that shows.
            // Callers keep the columns within 0 to 479, the width of the grabs.
            int changed = 0;
            for (int y = label.top(); y <= label.bottom(); ++y)
                for (int x = left; x <= right; ++x)
                    changed += before.pixel(x, y) != after.pixel(x, y);
            return changed;
        };
        // The small square's opaque columns; 289 and 331 are its smoothed edges.
        QCOMPARE(changedIn(290, 330), 0);
        // Left and right of the opaque square the picture lets the text through. 419 is the
        // picture's last column, and 420 to 479 lie beyond it, up to the window's edge.
        QVERIFY(changedIn(200, 288) > 0);
        QVERIFY(changedIn(334, 419) > 0);
        QVERIFY(changedIn(420, 479) > 0);
    }

    void captionSetsTheLabelsSize_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::newRow("result") << QStringLiteral("Prepona je dlhá: 5,00");
        QTest::newRow("single character") << QStringLiteral("W");
        QTest::newRow("tab is expanded") << QStringLiteral("a\tb");
    }

    void captionSetsTheLabelsSize()
    {
        QFETCH(QString, caption);
        TLabel* label = m_form->Label4;
        const std::string shortText = label->Caption();
        label->SetCaption(caption.toStdString());
        const QRect rect = label->geometry();
        const QString shown = label->text();
        const std::string back = label->Caption();
        label->SetCaption(shortText);

        QCOMPARE(shown, caption);
        QCOMPARE(back, caption.toStdString());
        QCOMPARE(rect, QRect(QPoint(8, 272), textSizePlusOne(labelFont(16, true), caption)));
    }

    void sameCaptionChangesNothing()
    {
        TLabel* label = m_form->Label4;
        const QSize designed = label->size();
        // A size the label would not choose for itself. If setting the same caption measured the
        // text again, the label would go back to its designed size and the trick would show.
        label->resize(5, 5);
        label->SetCaption(label->Caption());
        const QSize afterSame = label->size();
        label->resize(designed);
        QCOMPARE(afterSame, QSize(5, 5));
    }

    void emptyCaptionLeavesOnePixelShowingNothing()
    {
        TLabel* label = m_form->Label4;
        const std::string shortText = label->Caption();
        // Remembered before the caption is emptied: the whole of this old area is searched
        // afterwards, so leftovers of the former text would be found.
        const QRect shortRect = label->geometry();
        label->SetCaption("");
        const QRect emptyRect = label->geometry();
        const QImage image = grabClient();
        label->SetCaption(shortText);

        QCOMPARE(emptyRect, QRect(8, 272, 1, 1));
        for (int y = shortRect.top(); y <= shortRect.bottom(); ++y)
            for (int x = shortRect.left(); x <= shortRect.right(); ++x)
                QCOMPARE(image.pixel(x, y), skyBlue.rgb());
    }

    void resizingKeepsControlsInPlace_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("background");
        // In the smaller window (60, 105) is free background, between the instruction band and
        // Label1. In the larger one the point is the new bottom right pixel, which shows that the
        // background grows along.
        QTest::newRow("smaller") << QSize(150, 130) << QPoint(60, 105);
        QTest::newRow("larger") << QSize(800, 600) << QPoint(799, 599);
    }

    void resizingKeepsControlsInPlace()
    {
        QFETCH(QSize, size);
        QFETCH(QPoint, background);
        const auto controls = m_form->findChildren<QWidget*>();
        QList<QRect> places;
        for (const QWidget* widget : controls)
            places << widget->geometry();

        m_form->resize(size);
        // The window system may apply a new size late, so the test waits for it before it grabs.
        QTRY_COMPARE_WITH_TIMEOUT(m_form->size(), size, desktop::kPatienceMs);
        const QImage image = grabClient();
        QList<QRect> placesAfter;
        for (const QWidget* widget : controls)
            placesAfter << widget->geometry();
        m_form->resize(480, 353);
        QTRY_COMPARE_WITH_TIMEOUT(m_form->size(), QSize(480, 353), desktop::kPatienceMs);

        // Both lists come from the same list of widgets, so equal positions in them mean the same
        // control.
        QCOMPARE(placesAfter, places);
        QCOMPARE(image.size(), size);
        QCOMPARE(describe(image.pixel(background)), describe(skyBlue.rgb()));
    }

    void maximisingKeepsControlsInPlace()
    {
        const QRect edit3 = m_form->Edit3->geometry();
        m_form->showMaximized();
        // Both dimensions must have grown before anything is measured, otherwise the old layout
        // could be read.
        QTRY_VERIFY_WITH_TIMEOUT(m_form->width() > 480 && m_form->height() > 353, desktop::kPatienceMs);
        const QRect edit3Maximised = m_form->Edit3->geometry();
        const QImage image = grabClient();
        m_form->showNormal();
        QTRY_COMPARE_WITH_TIMEOUT(m_form->size(), QSize(480, 353), desktop::kPatienceMs);

        QCOMPARE(edit3Maximised, edit3);
        QCOMPARE(image.pixel(image.width() - 1, image.height() - 1), skyBlue.rgb());
        // Leaving the maximised state has to bring back the frame's position as well as the size.
        QTRY_COMPARE_WITH_TIMEOUT(m_form->frameGeometry().topLeft(), QPoint(371, 116), desktop::kPatienceMs);
    }
};

int main(int argc, char** argv)
{
    // As the program starts: the application object creates the main window, hidden.
    TApplication application(argc, argv);
    Application->Initialize();
    Application->CreateForm(Form1);
    // Form1 is read after CreateForm, so the test object gets an existing window. The pointer is
    // borrowed and not deleted here.
    Form1Layout test(Form1);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_form1layout.moc"
