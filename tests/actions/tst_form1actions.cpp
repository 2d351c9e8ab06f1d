// SPDX-License-Identifier: MIT
// The solve and clear actions, driven through the real window as a person
// drives it: text typed into the fields, the buttons pressed by a mouse click,
// by Enter or by Space, the error box answered with OK. Every case runs under
// a locale with a decimal comma and under one with a decimal point.
#include "unit1/qt/tform1.h"

#include "appshell/tapplication.h"

#include "numtext/numtext.h"

#include "errorboxcheck.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <cstdlib>

namespace {

enum class Press { MouseClick, Enter, Space };

}  // namespace

Q_DECLARE_METATYPE(Press)

namespace {

// A text of the table below in a locale's own separators. The table writes the
// decimal comma and '_' for the thousands separator: sk_SK's narrow no-break
// space, en_US's comma (with the decimal point).
QString inLocale(QString text, bool point)
{
    if (point) {
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        return text.replace(QLatin1Char('_'), QLatin1Char(','));
    }
    return text.replace(QLatin1Char('_'), QChar(0x202F));
}

// Loads the separators of a real locale, as the program does at start-up.
void useLocale(const char* name)
{
    setenv("LC_ALL", name, 1);
    numtext::GetFormatSettings();
}

const QString kBoxTail =
    QStringLiteral("\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.");

}  // namespace

class Form1Actions : public QObject {
    Q_OBJECT

    QString caption() const { return QString::fromStdString(Form1->Label4->Caption()); }

    // Replaces a field's text by typing, after a click into it and Ctrl+A.
    void type(TEdit* field, const QString& text)
    {
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
        QCOMPARE(field->text(), text);
    }

    void press(TButton* button, Press how)
    {
        switch (how) {
        case Press::MouseClick:
            QTest::mouseClick(button, Qt::LeftButton);
            break;
        case Press::Enter:
            button->setFocus();
            QTest::keyClick(button, Qt::Key_Return);
            break;
        case Press::Space:
            button->setFocus();
            QTest::keyClick(button, Qt::Key_Space);
            break;
        }
    }

    // Presses the button; when the error box comes up, waits until it shows
    // on the screen, reads its text as a screen reader reads it and answers
    // OK. Returns the box's text, empty when no box appeared. A box that
    // never showed is reported after the test function (cleanup()).
    QString pressAndAnswerAnyBox(TButton* button, Press how)
    {
        m_sincePress.start();
        QString boxText;
        bool watching = true;
        std::function<void()> watch = [&] {
            if (!watching)
                return;
            if (QDialog* box = errorbox::openBox()) {
                if (QTest::qWaitForWindowExposed(box, desktop::kPatienceMs))
                    m_boxUpAfterMs = m_sincePress.elapsed();
                else
                    m_boxNotShown = true;
                boxText = errorbox::textForScreenReader(box);
                QTest::keyClick(box, Qt::Key_Return);
                return;
            }
            QTimer::singleShot(10, watch);
        };
        QTimer::singleShot(0, watch);
        press(button, how);
        watching = false;
        QApplication::processEvents();
        return boxText;
    }

    QElapsedTimer m_sincePress;
    qint64 m_boxUpAfterMs = -1;
    bool m_boxNotShown = false;

    // Waits for the box, looks at it on the screen and clicks OK with the
    // mouse; presses Enter if that click did not close it.
    void answerByMouse(QString* notShown, QString* text, bool* clicked)
    {
        QDialog* box = errorbox::openBox();
        if (!box) {
            QTimer::singleShot(20, [=, this] { answerByMouse(notShown, text, clicked); });
            return;
        }
        QPointer<QDialog> guard(box);
        QImage shown;
        *notShown = errorbox::waitUntilShown(box, {"ErrorIcon", "ErrorText", "OkButton", "CancelButton"}, &shown);
        errorbox::keepPicture(shown, QStringLiteral("errorbox-typed"));
        *text = errorbox::textForScreenReader(box);
        const QString notClicked = errorbox::clickWithTheMouse(errorbox::part(box, "OkButton"));
        if (!notClicked.isEmpty())
            qWarning("%s", qPrintable(notClicked));
        *clicked = notClicked.isEmpty() &&
                   QTest::qWaitFor([guard] { return !guard || !guard->isVisible(); }, desktop::kPatienceMs);
        if (guard && guard->isVisible())
            QTest::keyClick(box, Qt::Key_Return);
    }

private slots:
    void initTestCase()
    {
        Form1->show();
        QVERIFY(QTest::qWaitForWindowActive(Form1, desktop::kPatienceMs));
    }

    void init() { m_boxNotShown = false; }
    void cleanup() { QVERIFY2(!m_boxNotShown, "an error box showed on the screen before it was answered"); }

    void cleanupTestCase() { unsetenv("LC_ALL"); }

    void solvesTheSideTypedAsZero_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<Press>("press");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("result");  // empty: the caption stays as it was
        QTest::addColumn<QString>("error");   // the first line of the error box, if any

        struct Row {
            const char* name;
            QStringList fields;
            QString result;
            QString error;
        };
        const Row rows[] = {
            {"hypotenuse", {"3", "4", "0"}, "Prepona je dlhá: 5,00", ""},
            {"first leg", {"0", "4", "5"}, "1. Odvesna je dlhá: 3,00", ""},
            {"second leg", {"3", "0", "5"}, "2. Odvesna je dlhá: 4,00", ""},
            {"square root of two", {"1", "1", "0"}, "Prepona je dlhá: 1,41", ""},
            {"no zero: nothing written", {"3", "4", "5"}, "", ""},
            {"second then first leg", {"0", "0", "5"}, "1. Odvesna je dlhá: 5,00", ""},
            {"all three cases", {"0", "0", "0"}, "1. Odvesna je dlhá: 0,00", ""},
            // The second-leg case reads the hypotenuse field again (0) and fails;
            // the hypotenuse written before stays.
            {"hypotenuse, then failure", {"3", "0", "0"}, "Prepona je dlhá: 3,00", "Invalid floating point operation."},
            {"hypotenuse, then first leg fails",
             {"0", "4", "0"},
             "Prepona je dlhá: 4,00",
             "Invalid floating point operation."},
            {"leg longer than hypotenuse", {"6", "0", "5"}, "", "Invalid floating point operation."},
            {"legs equal to hypotenuse", {"5", "0", "5"}, "2. Odvesna je dlhá: 0,00", ""},
            {"negative legs", {"-3", "-4", "0"}, "Prepona je dlhá: 5,00", ""},
            {"empty field", {"", "4", "5"}, "", "\"\" is an invalid float."},
            {"no number", {"3", "x", "0"}, "", "\"x\" is an invalid float."},
            {"decimals", {"1,5", "2", "0"}, "Prepona je dlhá: 2,50", ""},
            {"blanks around", {" 3 ", "4", "0"}, "Prepona je dlhá: 5,00", ""},
            // Zero only after rounding to double still counts as zero.
            {"too small for a double", {"1e-400", "4", "5"}, "1. Odvesna je dlhá: 3,00", ""},
            {"beyond the double range", {"1e400", "4", "0"}, "", "Floating point overflow."},
            // The squares leave the double range but not the extended one.
            {"large legs", {"1e200", "1e200", "0"}, "Prepona je dlhá: 1,41421356237310E+200", ""},
            {"root beyond the double range", {"1,7e308", "1,7e308", "0"}, "", "Floating point overflow."},
            {"large result grouped",
             {"1234567", "0", "0"},
             "Prepona je dlhá: 1_234_567,00",
             "Invalid floating point operation."},
        };
        const Press presses[] = {Press::MouseClick, Press::Enter, Press::Space};
        int i = 0;
        for (const char* locale : {"sk_SK.UTF-8", "en_US.UTF-8"}) {
            const bool point = QByteArray(locale) == "en_US.UTF-8";
            for (const Row& row : rows) {
                QStringList fields = row.fields;
                for (QString& field : fields)
                    field = inLocale(field, point);
                const QString result = inLocale(row.result, point);
                const QString error = inLocale(row.error, point);
                QTest::addRow("%s, %s", locale, row.name)
                    << QByteArray(locale) << presses[i++ % 3] << fields << result << error;
            }
        }
    }

    void solvesTheSideTypedAsZero()
    {
        QFETCH(QByteArray, locale);
        QFETCH(Press, press);
        QFETCH(QStringList, fields);
        QFETCH(QString, result);
        QFETCH(QString, error);

        useLocale(locale.constData());
        Form1->Label4->SetCaption("before this run");
        type(Form1->Edit1, fields[0]);
        type(Form1->Edit2, fields[1]);
        type(Form1->Edit3, fields[2]);

        const QString boxText = pressAndAnswerAnyBox(Form1->Button1, press);
        QCOMPARE(boxText, error.isEmpty() ? QString() : error + kBoxTail);
        QCOMPARE(caption(), result.isEmpty() ? QStringLiteral("before this run") : result);
        // The fields are read, never changed.
        QCOMPARE(Form1->Edit1->text(), fields[0]);
        QCOMPARE(Form1->Edit3->text(), fields[2]);
    }

    void aCorrectInputAfterAnErrorGivesTheResult()
    {
        useLocale("sk_SK.UTF-8");
        type(Form1->Edit1, QStringLiteral("6"));
        type(Form1->Edit2, QStringLiteral("0"));
        type(Form1->Edit3, QStringLiteral("5"));
        QCOMPARE(pressAndAnswerAnyBox(Form1->Button1, Press::MouseClick),
                 "Invalid floating point operation." + kBoxTail);
        QCOMPARE(pressAndAnswerAnyBox(Form1->Button1, Press::MouseClick),
                 "Invalid floating point operation." + kBoxTail);
        type(Form1->Edit3, QStringLiteral("10"));
        QCOMPARE(pressAndAnswerAnyBox(Form1->Button1, Press::MouseClick), QString());
        QCOMPARE(caption(), QStringLiteral("2. Odvesna je dlhá: 8,00"));
        // The window manager gives the window back its activation after the box;
        // the focus follows once it has.
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget*>(Form1->Button1),
                                  desktop::kPatienceMs);
    }

    // A field has no length limit, and the conversion error quotes its text
    // whole: a megabyte of it still comes back in the box, all of it.
    void quotesAMegabyteOfFieldTextWhole()
    {
        useLocale("sk_SK.UTF-8");
        const QString huge = QString(1 << 20, QLatin1Char('7')) + QLatin1Char('x');
        Form1->Edit1->setText(huge);
        QCOMPARE(Form1->Edit1->text().size(), huge.size());
        type(Form1->Edit2, QStringLiteral("4"));
        type(Form1->Edit3, QStringLiteral("0"));
        QApplication::processEvents();  // the window shows the text before the press, as a user sees it
        QElapsedTimer timer;
        timer.start();
        const QString boxText = pressAndAnswerAnyBox(Form1->Button1, Press::MouseClick);
        qInfo("press to box on the screen: %lld ms, to answered box: %lld ms", m_boxUpAfterMs, timer.elapsed());
        QVERIFY(boxText == "\"" + huge + "\" is an invalid float." + kBoxTail);  // QCOMPARE would print a megabyte
    }

    // 256 characters typed into the first field give a box of 279 characters
    // of text: all of it shows, and OK is clicked where it is drawn.
    void aLongFieldTextGivesACompleteBox()
    {
        useLocale("sk_SK.UTF-8");
        const QString typed = QString(255, QLatin1Char('0')) + QLatin1Char('7');
        type(Form1->Edit1, typed);
        type(Form1->Edit2, QStringLiteral("4"));
        type(Form1->Edit3, QStringLiteral("0"));
        QString notShown = QStringLiteral("no box");
        QString text;
        bool clicked = false;
        QTimer::singleShot(0, [&] { answerByMouse(&notShown, &text, &clicked); });
        press(Form1->Button1, Press::MouseClick);
        QVERIFY2(notShown.isEmpty(), qPrintable(notShown));
        QCOMPARE(text, "\"" + typed + "\" is an invalid float." + kBoxTail);
        QVERIFY(clicked);
        QVERIFY(!Application->Terminated());
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget*>(Form1->Button1),
                                  desktop::kPatienceMs);
    }

    void clearEmptiesTheFieldsAndKeepsTheResult_data()
    {
        QTest::addColumn<Press>("press");
        QTest::newRow("mouse click") << Press::MouseClick;
        QTest::newRow("Enter") << Press::Enter;
        QTest::newRow("Space") << Press::Space;
    }

    void clearEmptiesTheFieldsAndKeepsTheResult()
    {
        QFETCH(Press, press);
        useLocale("sk_SK.UTF-8");
        type(Form1->Edit1, QStringLiteral("3"));
        type(Form1->Edit2, QStringLiteral("4"));
        type(Form1->Edit3, QStringLiteral("0"));
        QCOMPARE(pressAndAnswerAnyBox(Form1->Button1, Press::MouseClick), QString());
        QCOMPARE(caption(), QStringLiteral("Prepona je dlhá: 5,00"));

        QCOMPARE(pressAndAnswerAnyBox(Form1->Button2, press), QString());
        QCOMPARE(Form1->Edit1->text(), QString());
        QCOMPARE(Form1->Edit2->text(), QString());
        QCOMPARE(Form1->Edit3->text(), QString());
        QCOMPARE(caption(), QStringLiteral("Prepona je dlhá: 5,00"));

        // Solving empty fields fails at the first reading.
        QCOMPARE(pressAndAnswerAnyBox(Form1->Button1, Press::MouseClick), "\"\" is an invalid float." + kBoxTail);
    }

    // Emptying a field sets its text, which leaves nothing to undo: Ctrl+Z in
    // a cleared field brings no earlier text back.
    void clearLeavesNothingToUndo()
    {
        useLocale("sk_SK.UTF-8");
        TEdit* const fields[] = {Form1->Edit1, Form1->Edit2, Form1->Edit3};
        for (TEdit* field : fields)
            type(field, QStringLiteral("12"));
        QCOMPARE(pressAndAnswerAnyBox(Form1->Button2, Press::MouseClick), QString());
        for (TEdit* field : fields) {
            QTest::mouseClick(field, Qt::LeftButton);
            QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(field->text(), QString());
        }
    }
};

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    Application->Initialize();
    Application->CreateForm(Form1);
    Form1Actions test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_form1actions.moc"
